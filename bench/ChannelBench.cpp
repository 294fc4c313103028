// The driver channel's cost: a command frame and a 204-byte level block through CBcoCtrl
// and the simulated driver, each beside its floor, the simulated unit answering the same
// request directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "hardware/BcoCtrl.h"
#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon::Hardware;

struct Rig {
  Rig() {
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Off;
    driver = Calyxon::Sim::SimDriver::Create(options);
    driver->SetLogging(false);  // the request log is a test aid, not part of the driver's work
    Calyxon::Platform::InstallDriver(driver);
    uint32_t error = 0;
    set = driver->GetClassDevs(kUnitInterfaceClass, &error);
    (void)channel.Open(set.get(), 0);
    unit = driver->Unit(0);
  }
  ~Rig() {
    channel.Close();
    Calyxon::Platform::InstallDriver(nullptr);
  }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  CBcoCtrl channel;
  std::shared_ptr<Calyxon::Sim::SimUnit> unit;
};

const Frame kMute = VendorControl(Cmd::kMasterMute, std::array<uint8_t, 1>{0});

void SendFrameThroughChannel(benchmark::State& state) {
  Rig rig;
  std::array<uint8_t, 512> response{};
  uint32_t length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.channel.SendFrame(kMute.bytes.data(), kMute.length, 200,
                                                   response.data(), 512, &length));
  }
}
BENCHMARK(SendFrameThroughChannel);

// The floor: the simulated unit answers the same 520-byte request itself.
void SendFrameFloorUnitHandler(benchmark::State& state) {
  Rig rig;
  std::array<uint8_t, kFrameRequestSize> request{};
  request[0] = 200;
  request[4] = static_cast<uint8_t>(kMute.length);
  std::copy_n(kMute.bytes.begin(), kMute.length, request.begin() + 8);
  std::array<uint8_t, kFrameReplySize> reply{};
  uint32_t bytes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.unit->Request(UnitIoctl::kSendFrame, request, reply, &bytes));
  }
}
BENCHMARK(SendFrameFloorUnitHandler);

// The unit's frame handler alone, without the request record around it.
void SendFrameFloorFrameHandler(benchmark::State& state) {
  Rig rig;
  std::array<uint8_t, 512> response{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        rig.unit->HandleFrame(std::span(kMute.bytes).first(kMute.length), response));
  }
}
BENCHMARK(SendFrameFloorFrameHandler);

void ReadBlockThroughChannel(benchmark::State& state) {
  Rig rig;
  const std::array<uint8_t, 16> request{0x20, 0x04, 0x60, 0x00, 0xC7, 0xFF, 0x00, 0x00};
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  uint32_t read = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        rig.channel.ReadBlock(request.data(), block.data(), kBlockSizeWithStatus, &read));
  }
}
BENCHMARK(ReadBlockThroughChannel);

void ReadBlockFloorUnitHandler(benchmark::State& state) {
  Rig rig;
  const std::array<uint8_t, 16> request{0x20, 0x04, 0x60, 0x00, 0xC7, 0xFF, 0x00, 0x00};
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  uint32_t read = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.unit->Request(UnitIoctl::kReadBlock, request, block, &read));
  }
}
BENCHMARK(ReadBlockFloorUnitHandler);

}  // namespace
