// The unit model's cost against its floors: ReadMeters for both firmware generations
// beside the bare ReadBlock it makes, a single-item setter beside a bare SendFrame of the
// same frame, and a whole-mix read.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "hardware/Device.h"
#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"
#include "sim/SimDriver.h"

// Counts heap allocations, to show that decoding a meter block allocates nothing. (gcc
// cannot see that the replaced new and delete belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace Calyxon::Hardware;

struct Rig {
  explicit Rig(uint8_t minor) {
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Steady;
    options.firmware = {Calyxon::Sim::FirmwareVersion{1, minor}};
    driver = Calyxon::Sim::SimDriver::Create(options);
    driver->SetLogging(false);  // the request log is a test aid, not part of the driver's work
    Calyxon::Platform::InstallDriver(driver);
    uint32_t error = 0;
    set = driver->GetClassDevs(kUnitInterfaceClass, &error);
    if (!device.Open(set.get(), 0)) open = false;
  }
  ~Rig() {
    device.Close();
    Calyxon::Platform::InstallDriver(nullptr);
  }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  Device device;
  bool open = true;
};

void ReadMeters(benchmark::State& state) {
  Rig rig(static_cast<uint8_t>(state.range(0)));
  if (!rig.open) state.SkipWithError("unit did not open");
  for (auto _ : state) benchmark::DoNotOptimize(rig.device.ReadMeters());
}
BENCHMARK(ReadMeters)->Arg(3)->Arg(2)->ArgName("firmware_1_");

// The decoding alone: what ReadMeters adds to its block read.
void DecodeMeterBlock(benchmark::State& state) {
  Rig rig(static_cast<uint8_t>(state.range(0)));
  const uint32_t length = state.range(0) >= 3 ? kBlockSizeWithStatus : kBlockSizeLevelsOnly;
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 37);
  const long before = allocations.load();
  for (auto _ : state) rig.device.TakeMeterBlock(std::span(block).first(length));
  state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(DecodeMeterBlock)->Arg(3)->Arg(2)->ArgName("firmware_1_");

void ReadMetersFloorBareReadBlock(benchmark::State& state) {
  Rig rig(static_cast<uint8_t>(state.range(0)));
  const uint32_t length = state.range(0) >= 3 ? kBlockSizeWithStatus : kBlockSizeLevelsOnly;
  const std::array<uint8_t, 16> request{0x20, 0x04, 0x60, 0x00, 0xC7, 0xFF, 0x00, 0x00};
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  uint32_t read = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        rig.device.Channel().ReadBlock(request.data(), block.data(), length, &read));
  }
}
BENCHMARK(ReadMetersFloorBareReadBlock)->Arg(3)->Arg(2)->ArgName("firmware_1_");

void SetChannelItemRoundTrip(benchmark::State& state) {
  Rig rig(4);
  int gain = 10;
  for (auto _ : state) {
    gain = gain == 10 ? 11 : 10;
    benchmark::DoNotOptimize(rig.device.SetChannelItem(0, ChannelItem::kMicGain, gain));
  }
}
BENCHMARK(SetChannelItemRoundTrip);

void SetChannelItemFloorBareSendFrame(benchmark::State& state) {
  Rig rig(4);
  const Frame frame = VendorControl(Cmd::kMicGain, std::array<uint8_t, 2>{0, 11});
  std::array<uint8_t, 512> response{};
  uint32_t length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.device.Channel().SendFrame(
        frame.bytes.data(), frame.length, 200, response.data(), frame.length, &length));
  }
}
BENCHMARK(SetChannelItemFloorBareSendFrame);

void WholeMixRead(benchmark::State& state) {
  Rig rig(4);
  for (auto _ : state) benchmark::DoNotOptimize(rig.device.GetMixItem(MixItem::kWholeMix, 2));
}
BENCHMARK(WholeMixRead);

}  // namespace
