// A value crossing the automation interface: an argument, a property value or a result,
// one alternative per D-Bus type code the member table uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace Calyxon::Automation {

using Value = std::variant<bool, int32_t, uint32_t, uint16_t, std::string>;

// Whether a value has the alternative of a D-Bus type code (b, i, u, q, s).
[[nodiscard]] constexpr bool HasType(const Value& value, char code) {
  switch (code) {
    case 'b':
      return std::holds_alternative<bool>(value);
    case 'i':
      return std::holds_alternative<int32_t>(value);
    case 'u':
      return std::holds_alternative<uint32_t>(value);
    case 'q':
      return std::holds_alternative<uint16_t>(value);
    case 's':
      return std::holds_alternative<std::string>(value);
    default:
      return false;
  }
}

// The value of a type code made from an integer (strings: empty).
[[nodiscard]] inline Value MakeValue(char code, int64_t number) {
  switch (code) {
    case 'b':
      return number != 0;
    case 'u':
      return static_cast<uint32_t>(number);
    case 'q':
      return static_cast<uint16_t>(number);
    case 's':
      return std::string();
    default:
      return static_cast<int32_t>(number);
  }
}

}  // namespace Calyxon::Automation
