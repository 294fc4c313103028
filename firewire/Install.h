// Choosing the FireWire transport as the process's driver from CALYXON_DRIVER.
#pragma once

#include <memory>
#include <string>

namespace Calyxon::FireWire {

class FirewireDriver;

enum class Choice {
  NotChosen,  // CALYXON_DRIVER names another driver, or none and no unit is present
  Installed,  // the FireWire driver is the process's driver now
  NoUnit,     // CALYXON_DRIVER=firewire, but no matching unit is on the bus
};

// CALYXON_DRIVER=firewire installs the FireWire driver (NoUnit when it finds no unit,
// installed all the same so a unit plugged in later is seen). With CALYXON_DRIVER unset
// or empty it is installed only when a matching unit is present.
[[nodiscard]] Choice InstallFromEnvironment();

// Installs the FireWire driver over the real kernel interface and udev; null when udev
// cannot be reached (nothing installed then).
[[nodiscard]] std::shared_ptr<FirewireDriver> InstallFirewireDriver();

// The last unit that the installed driver could not open for lack of permission, as the
// hint a user reads (which udev rule to install); empty when there was none. The hint
// also goes to standard error when it arises.
[[nodiscard]] std::string PermissionProblem();

// The audio server the installed driver's streaming buffer comes from ("PipeWire",
// "JACK"); empty with none running or no FireWire driver installed.
[[nodiscard]] std::string AudioServerInUse();

}  // namespace Calyxon::FireWire
