// UnitWatcher over libudev: the firewire subsystem's nodes, with a monitor thread for
// their arrival and removal.
#pragma once

#include <memory>

#include "firewire/UnitWatcher.h"

namespace Calyxon::FireWire {

// The AV/C unit directory's specifier id and version as the kernel lists a node's units.
inline constexpr const char* kAvcUnitDirectory = "0x00a02d:0x010001";

// Null when udev cannot be reached.
[[nodiscard]] std::shared_ptr<UnitWatcher> CreateUdevWatcher(uint32_t vendorCompanyId);

// The matching rule on a node's sysfs attributes (vendor, units), shared with the tests.
[[nodiscard]] bool NodeMatches(const char* vendor, const char* units, uint32_t vendorCompanyId);

}  // namespace Calyxon::FireWire
