// The FireWire driver over the system's calls and udev.
#include "firewire/Install.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "firewire/FirewireDriver.h"
#include "firewire/UdevWatcher.h"

namespace Calyxon::FireWire {
namespace {

// Decides whether FireWire becomes the process's driver and answers later questions about it.
// Installing joins a udev watcher and the hint reporter into a driver, hands it to the platform
// and remembers it here. The two queries read that remembered state, so both return empty strings
// before an installation.
std::mutex hintMutex;
std::string lastHint;                     // guarded by hintMutex
// Weak, so this global does not prolong the driver's life.
std::weak_ptr<FirewireDriver> installed;  // guarded by hintMutex

void ReportHint(const std::string& hint) {
  std::fprintf(stderr, "%s\n", hint.c_str());
  std::lock_guard lock(hintMutex);
  lastHint = hint;
}

}  // namespace

std::string PermissionProblem() {
  std::lock_guard lock(hintMutex);
  return lastHint;
}

std::shared_ptr<FirewireDriver> InstallFirewireDriver() {
  std::shared_ptr<UnitWatcher> units = CreateUdevWatcher(CALYXON_VENDOR_COMPANY_ID);
  if (!units) return nullptr;
  DriverSetup setup;
  setup.units = std::move(units);
  setup.report = ReportHint;
  std::shared_ptr<FirewireDriver> driver = FirewireDriver::Create(std::move(setup));
  Calyxon::Platform::InstallDriver(driver);
  std::lock_guard lock(hintMutex);
  installed = driver;
  return driver;
}

std::string AudioServerInUse() {
  std::shared_ptr<FirewireDriver> driver;
  {
    // The lock covers only taking a strong reference; the driver call below runs unlocked, so it
    // cannot hold up ReportHint.
    std::lock_guard lock(hintMutex);
    driver = installed.lock();
  }
  return driver ? driver->AudioServerName() : std::string();
}

Choice InstallFromEnvironment() {
  const char* variable = std::getenv("CALYXON_DRIVER");
  const std::string_view choice = variable != nullptr ? variable : "";
  if (choice == "firewire") {
    const std::shared_ptr<FirewireDriver> driver = InstallFirewireDriver();
    // NoUnit also covers a null driver, when no watcher could be created.
    return driver && driver->PresentUnitCount() > 0 ? Choice::Installed : Choice::NoUnit;
  }
  if (!choice.empty()) return Choice::NotChosen;
  // This watcher only probes for units; installation creates its own.
  std::shared_ptr<UnitWatcher> units = CreateUdevWatcher(CALYXON_VENDOR_COMPANY_ID);
  if (!units || units->Units().empty()) return Choice::NotChosen;
  return InstallFirewireDriver() ? Choice::Installed : Choice::NotChosen;
}

}  // namespace Calyxon::FireWire
