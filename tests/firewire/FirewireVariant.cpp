// The unit-model suites also run over the FireWire transport: the simulated units sit on
// the scripted bus, and the host talks to them through the FireWire driver adaptor, the
// FCP transport and the fake kernel interface.
#include <memory>

#include "firewire/FirewireDriver.h"
#include "tests/firewire/FakeBus.h"
#include "tests/hardware/DriverVariants.h"

namespace {

std::shared_ptr<Calyxon::Sim::SimDriver> StartOnFireWire(const Calyxon::Sim::Options& options) {
  std::shared_ptr<Calyxon::Sim::SimDriver> simulator = Calyxon::Sim::SimDriver::Create(options);
  auto bus = std::make_shared<Calyxon::FireWire::Test::FakeBus>(simulator);
  Calyxon::FireWire::DriverSetup setup;
  setup.calls = bus;
  setup.units = bus;
  setup.findAudioServer = Calyxon::FireWire::NoAudioServer;  // not this machine's server
  Calyxon::Platform::InstallDriver(Calyxon::FireWire::FirewireDriver::Create(std::move(setup)));
  return simulator;
}

// The adaptor answers the host's notification fetch from what the transport handed it.
const bool registered =
    Calyxon::Testing::AddDriverVariant({"firewire", &StartOnFireWire, /*keepsNotifications=*/true});

}  // namespace
