/*
 * Converts a unit's name between UTF-8 and the record's 8-bit text; on the way in, conversion runs
 * first so that the NUL and length checks see the bytes that would be stored.
 */
#include "hardware/UnitName.h"

#include <algorithm>

#include "platform/AnsiText.h"

namespace Calyxon::Hardware {

UnitNameCheck CheckUnitName(std::string_view name) {
  Platform::AnsiConversion conversion = Platform::Utf8ToAnsi(name);
  if (!conversion.Ok()) return {{}, Platform::AnsiRefusalText(conversion)};
  // The record ends the name at its first NUL: one inside would cut it there.
  if (conversion.ansi.find('\0') != std::string::npos) {
    return {{}, "a unit name cannot hold a NUL character"};
  }
  // A letter that takes two bytes in UTF-8 counts once here.
  if (conversion.ansi.size() > kMaxUnitNameLength) {
    return {{},
            "a unit name holds at most " + std::to_string(kMaxUnitNameLength) +
                " characters, not " + std::to_string(conversion.ansi.size())};
  }
  return {std::move(conversion.ansi), {}};
}

std::string UnitNameFromRecord(std::span<const uint8_t> field) {
  // Without a NUL the whole field is the name.
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  return Platform::AnsiToUtf8(std::string(field.begin(), end));
}

}  // namespace Calyxon::Hardware
