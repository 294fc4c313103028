// A buffer change on the FireWire transport, applied on a real PipeWire daemon and read
// back, beside the same change made with PipeWire's own tool as processes.
//   PanelBufferChange: the host's SetBufferSize then GetBufferSize over the FireWire
//     adaptor (the server's quantum forced, its echo waited for, the value read back)
//   PwMetadataChange:  `pw-metadata -n settings 0 clock.force-quantum N`, then the same
//     without a value to read it back: what a script or a panel that runs the tool pays
// The daemon is the benchmark's own (a private runtime folder, no session manager).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "firewire/AudioServer.h"
#include "firewire/FirewireDriver.h"
#include "hardware/Devices.h"
#include "tests/firewire/AudioDaemons.h"
#include "tests/firewire/FakeBus.h"

namespace {

using Calyxon::FireWire::Test::FakeBus;
using Calyxon::FireWire::Test::PipeWireDaemon;
using Calyxon::FireWire::Test::RunProgram;

constexpr uint64_t kGuid = 0x0019A75A000000A1;
constexpr uint32_t kRate = 48000;
constexpr uint32_t kQuanta[2] = {256, 512};

struct Daemon {
  Daemon() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "calyxon-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    started = daemon.Start(folder + "/runtime");
  }
  ~Daemon() {
    daemon.Stop(SIGTERM);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  PipeWireDaemon daemon;
  bool started = false;
};

void PanelBufferChange(benchmark::State& state) {
  Daemon server;
  if (!server.started) {
    state.SkipWithError("pipewire did not start");
    return;
  }
  setenv("CALYXON_CONFIG_DIR", server.folder.c_str(), 1);
  auto bus = std::make_shared<FakeBus>();
  (void)bus->Plug(kGuid);
  Calyxon::FireWire::DriverSetup setup;
  setup.calls = bus;
  setup.units = bus;
  setup.namesFile = server.folder + "/firewire-units";
  auto driver = Calyxon::FireWire::FirewireDriver::Create(std::move(setup));
  Calyxon::Platform::InstallDriver(driver);
  auto& devices = Calyxon::Hardware::Devices::Instance();
  if (!devices.Rescan()) {
    state.SkipWithError("no unit");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    uint32_t value = Calyxon::FireWire::FramesToMicroseconds(kQuanta[i++ % 2], kRate);
    if (!devices.SetBufferSize(value) || devices.GetBufferSize() != value) {
      state.SkipWithError("the change did not take");
      break;
    }
  }
  devices.Close();
  Calyxon::Platform::InstallDriver(nullptr);
}
BENCHMARK(PanelBufferChange)->Unit(benchmark::kMicrosecond);

void PwMetadataChange(benchmark::State& state) {
  Daemon server;
  if (!server.started) {
    state.SkipWithError("pipewire did not start");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    const std::string frames = std::to_string(kQuanta[i++ % 2]);
    const bool set = server.daemon.SetSetting("clock.force-quantum", frames);
    if (!set || server.daemon.Setting("clock.force-quantum") != frames) {
      state.SkipWithError("the change did not take");
      break;
    }
  }
}
BENCHMARK(PwMetadataChange)->Unit(benchmark::kMillisecond);

}  // namespace
