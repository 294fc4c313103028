// Renaming a unit: the driver keeps the unit's name in its information record, and the
// unit keeps it with its settings.
#include <algorithm>

#include "sim/DriverCodes.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

void SimUnit::SetName(std::string_view name) {
  std::lock_guard lock(mutex_);
  SetNameLocked(name);
  SettingsChangedLocked();
}

void SimUnit::SetNameLocked(std::string_view name) {
  const size_t length = std::min(name.size(), kUnitInfoNameSize - 1);
  const auto field = info_.begin() + kUnitInfoNameOffset;
  std::fill_n(field, kUnitInfoNameSize, uint8_t{0});
  std::copy_n(name.begin(), length, field);
}

std::string SimUnit::Name() const {
  std::lock_guard lock(mutex_);
  const auto field = info_.begin() + kUnitInfoNameOffset;
  return std::string(field, std::find(field, field + kUnitInfoNameSize - 1, uint8_t{0}));
}

}  // namespace Calyxon::Sim
