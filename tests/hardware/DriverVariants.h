// The drivers the unit-model suites run on. Each variant starts the simulated units of a
// test behind one kind of driver and installs it; the suites then run unchanged on every
// variant (TEST_P over DriverVariants()), so a driver that answers late or short meets
// the same expectations as the plain one.
//
// Adding a variant (a real transport over a fake kernel interface, say): write a start
// function that creates the simulator for the options, builds the driver under test on
// top of it, installs that driver with Calyxon::Platform::InstallDriver and returns the
// simulator (the suites read its units, log and faults). Register it from a source file
// of the test program with a static initialiser:
//     const bool registered = Calyxon::Testing::AddDriverVariant({"firewire", &StartOnFireWire});
// and list that file (and its library) in variantSources / variantLibs in
// tests/hardware/CMakeLists.txt. Names must be valid test-name suffixes.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hardware/DriverCodes.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"

namespace Calyxon::Testing {

struct DriverVariant {
  std::string name;
  std::shared_ptr<Calyxon::Sim::SimDriver> (*start)(const Calyxon::Sim::Options& options);
  // The driver keeps a unit's notification answers itself, so a fault injected into the
  // simulator's notification fetch never reaches the host.
  bool keepsNotifications = false;
};

inline void PrintTo(const DriverVariant& variant, std::ostream* os) { *os << variant.name; }

// How long the pending variant holds every command frame.
inline constexpr uint32_t kPendingFrameMs = 3;

inline std::shared_ptr<Calyxon::Sim::SimDriver> StartPlain(const Calyxon::Sim::Options& options) {
  std::shared_ptr<Calyxon::Sim::SimDriver> driver = Calyxon::Sim::SimDriver::Create(options);
  Calyxon::Platform::InstallDriver(driver);
  return driver;
}

// Every command frame completes later, from the driver's own thread.
inline std::shared_ptr<Calyxon::Sim::SimDriver> StartPending(const Calyxon::Sim::Options& options) {
  std::shared_ptr<Calyxon::Sim::SimDriver> driver = StartPlain(options);
  driver->PendRequest(Hardware::UnitIoctl::kSendFrame, kPendingFrameMs);
  return driver;
}

// Answers carry only what the unit must send.
inline std::shared_ptr<Calyxon::Sim::SimDriver> StartTruncating(
    const Calyxon::Sim::Options& options) {
  std::shared_ptr<Calyxon::Sim::SimDriver> driver = StartPlain(options);
  driver->SetTrimmedAnswers(true);
  return driver;
}

inline std::vector<DriverVariant>& DriverVariants() {
  static std::vector<DriverVariant> variants{
      {"plain", &StartPlain}, {"pending", &StartPending}, {"truncating", &StartTruncating}};
  return variants;
}

inline bool AddDriverVariant(DriverVariant variant) {
  DriverVariants().push_back(std::move(variant));
  return true;
}

inline const DriverVariant& PlainDriver() { return DriverVariants().front(); }

}  // namespace Calyxon::Testing
