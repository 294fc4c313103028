// A unit's name as the program holds it, UTF-8, and as the unit's information record holds
// it: 8-bit text (Windows-1252, the code page of the Windows panels the unit is shared
// with) of at most 39 characters before its NUL. The conversion between the two happens
// here and only here for names; the view, the bus and the tools see UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "hardware/DriverCodes.h"

namespace Calyxon::Hardware {

// The longest name: the record's field with room for its NUL, in 8-bit characters.
inline constexpr size_t kMaxUnitNameLength = kUnitNameCapacity - 1;

// Whether a name can go into the record, and in which form.
struct UnitNameCheck {
  std::string record;   // the name's 8-bit form, when accepted
  std::string refusal;  // why it is refused ("... has no Windows-1252 form"); empty if not
  [[nodiscard]] bool Ok() const { return refusal.empty(); }
};
[[nodiscard]] UnitNameCheck CheckUnitName(std::string_view name);

// The name in a record's name field (up to its first NUL), as UTF-8.
[[nodiscard]] std::string UnitNameFromRecord(std::span<const uint8_t> field);

}  // namespace Calyxon::Hardware
