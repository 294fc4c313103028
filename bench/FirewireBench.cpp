// The FireWire transport's whole command frame against the scripted kernel's floor in the
// same run. FirewireTransportFrame sends a frame through the host's channel (CBcoCtrl)
// over the scripted bus, the simulated unit's frame handler answering; ScriptedBusPolledFrame
// times the scripted kernel's calls and the unit's answer alone, in the sequence the
// transport makes them: the command's block write, then for each of the two events a poll
// and a read, then releasing the incoming request. The poll is the kernel's work too: a
// firewire-cdev read cannot be given a time limit (it waits for an event whatever the
// descriptor's flags), so a client that must time out polls before every read. The
// program ends with the ratio of the two, repetition by repetition (target: at most 1.3).
// ScriptedBusAloneFrame leaves the polls out; SimulatedDriverFrame and
// SimulatedUnitHandlerAlone show the simulated driver's own cost for comparison.
#include <benchmark/benchmark.h>
#include <linux/firewire-cdev.h>
#include <linux/firewire-constants.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>

#include "bench/RatioReport.h"
#include "firewire/FirewireDriver.h"
#include "hardware/BcoCtrl.h"
#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"
#include "sim/SimDriver.h"
#include "tests/firewire/FakeBus.h"

namespace {

using namespace Calyxon::Hardware;

const Frame kMute = VendorControl(Cmd::kMasterMute, std::array<uint8_t, 1>{0});

// The simulated driver's whole frame, and its unit's handler alone: the difference is
// the driver's per-frame overhead.
// Sends the same command frame through a channel of the installed driver's first unit for
// as long as the benchmark runs, then removes the driver.
void SendFrames(benchmark::State& state, Calyxon::Platform::Driver& driver) {
  uint32_t error = 0;
  auto set = driver.GetClassDevs(kUnitInterfaceClass, &error);
  CBcoCtrl channel;
  (void)channel.Open(set.get(), 0);
  std::array<uint8_t, 512> response{};
  uint32_t length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        channel.SendFrame(kMute.bytes.data(), kMute.length, 200, response.data(), 512, &length));
  }
  channel.Close();
  Calyxon::Platform::InstallDriver(nullptr);
}

void SimulatedDriverFrame(benchmark::State& state) {
  Calyxon::Sim::Options options;
  options.signals = Calyxon::Sim::SignalMode::Off;
  auto driver = Calyxon::Sim::SimDriver::Create(options);
  driver->SetLogging(false);
  Calyxon::Platform::InstallDriver(driver);
  SendFrames(state, *driver);
}
BENCHMARK(SimulatedDriverFrame);

void SimulatedUnitHandlerAlone(benchmark::State& state) {
  Calyxon::Sim::SimUnit unit(0, Calyxon::Sim::UnitSetup{});
  std::array<uint8_t, 512> response{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        unit.HandleFrame(std::span(kMute.bytes).first(kMute.length), response));
  }
}
BENCHMARK(SimulatedUnitHandlerAlone);

// The transport's whole frame over the scripted bus, through the same channel.
void FirewireTransportFrame(benchmark::State& state) {
  auto bus = std::make_shared<Calyxon::FireWire::Test::FakeBus>();
  (void)bus->Plug(0x0019A75A00000001);
  bus->SetRecording(false);
  bus->Simulator().SetLogging(false);
  Calyxon::FireWire::DriverSetup setup;
  setup.calls = bus;
  setup.units = bus;
  setup.findAudioServer = Calyxon::FireWire::NoAudioServer;  // not this machine's server
  setup.namesFile = "/nonexistent/firewire-units";
  auto driver = Calyxon::FireWire::FirewireDriver::Create(std::move(setup));
  Calyxon::Platform::InstallDriver(driver);
  SendFrames(state, *driver);
}
BENCHMARK(FirewireTransportFrame);

// The scripted kernel's and unit's share of that frame, driven directly: the command's
// block write (which builds the firmware's answer and queues both events), reading the
// two events (each after a poll when polled) and releasing the incoming request.
void ScriptedBusFrame(benchmark::State& state, bool polled) {
  auto bus = std::make_shared<Calyxon::FireWire::Test::FakeBus>();
  const std::string devnode = bus->Plug(0x0019A75A00000001);
  bus->SetRecording(false);
  bus->Simulator().SetLogging(false);
  const int fd = bus->Open(devnode.c_str(), 0);
  fw_cdev_get_info info{};
  (void)bus->Ioctl(fd, FW_CDEV_IOC_GET_INFO, &info);
  fw_cdev_allocate region{};
  region.offset = 0xFFFFF0000D00;
  region.length = 0x200;
  (void)bus->Ioctl(fd, FW_CDEV_IOC_ALLOCATE, &region);
  alignas(uint64_t) std::array<uint8_t, 8192> event;
  const auto take = [&] {
    if (polled) {
      pollfd ready{fd, POLLIN, 0};
      benchmark::DoNotOptimize(bus->Poll(&ready, 1, 0));
    }
    benchmark::DoNotOptimize(bus->Read(fd, event.data(), event.size()));
  };
  for (auto _ : state) {
    fw_cdev_send_request request{};
    request.tcode = TCODE_WRITE_BLOCK_REQUEST;
    request.length = kMute.length;
    request.offset = 0xFFFFF0000B00;
    request.data = reinterpret_cast<uintptr_t>(kMute.bytes.data());
    request.generation = bus->Generation();
    (void)bus->Ioctl(fd, FW_CDEV_IOC_SEND_REQUEST, &request);
    take();
    take();
    fw_cdev_event_request2 incoming;
    std::memcpy(&incoming, event.data(), sizeof incoming);
    fw_cdev_send_response answer{};
    answer.handle = incoming.handle;
    (void)bus->Ioctl(fd, FW_CDEV_IOC_SEND_RESPONSE, &answer);
  }
  (void)bus->Close(fd);
}

void ScriptedBusPolledFrame(benchmark::State& state) { ScriptedBusFrame(state, true); }
BENCHMARK(ScriptedBusPolledFrame);

void ScriptedBusAloneFrame(benchmark::State& state) { ScriptedBusFrame(state, false); }
BENCHMARK(ScriptedBusAloneFrame);

}  // namespace

int main(int argc, char** argv) {
  Calyxon::Bench::RatioReporter reporter;
  Calyxon::Bench::RunWithRepetitions(argc, argv, reporter);
  (void)reporter.PrintRatio("firewire frame", "FirewireTransportFrame", "ScriptedBusPolledFrame",
                            1.3);
  return 0;
}
