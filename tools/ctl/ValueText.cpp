/*
 * Converts between command-line words and the typed values of automation members, and lays out the
 * lines of the member list. ParseValue picks a parser by type code; numbers pass through a 64-bit
 * integer first, and InRange then narrows them to the member's type or yields none. FormatValue
 * goes the other way, in a form that ParseValue reads back to the same value.
 */
#include "tools/ctl/ValueText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace Calyxon::Ctl {
namespace {

using Automation::Value;

// A whole number in decimal or with a 0x prefix, with an optional minus sign.
std::optional<int64_t> ParseNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // from_chars takes no 0x prefix, so it is cut off here, after the sign: "-0x10" gives -16. A
  // bare "0x" stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // With the magnitude held to the int64_t maximum, the negation below cannot overflow.
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
  const auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

// Values are built in place: a temporary moved into the optional makes GCC's sanitizer
// builds warn about the string alternative it never holds here.
template <typename T>
std::optional<Value> InRange(std::optional<int64_t> number) {
  std::optional<Value> value;
  // The range is tested before the cast, which would wrap: 65536 for a uint16_t gives none, not 0.
  if (number && *number >= std::numeric_limits<T>::min() &&
      *number <= std::numeric_limits<T>::max()) {
    value.emplace(std::in_place_type<T>, static_cast<T>(*number));
  }
  return value;
}

std::optional<Value> Flag(std::string_view text) {
  std::optional<Value> value;
  for (std::string_view word : {"true", "on", "yes", "1"}) {
    if (text == word) value.emplace(std::in_place_type<bool>, true);
  }
  for (std::string_view word : {"false", "off", "no", "0"}) {
    if (text == word) value.emplace(std::in_place_type<bool>, false);
  }
  return value;
}

}  // namespace

std::optional<Value> ParseValue(std::string_view text, char code) {
  switch (code) {
    case 'b':
      return Flag(text);
    case 'i':
      return InRange<int32_t>(ParseNumber(text));
    case 'u':
      return InRange<uint32_t>(ParseNumber(text));
    case 'q':
      return InRange<uint16_t>(ParseNumber(text));
    case 's': {
      std::optional<Value> value;
      value.emplace(std::in_place_type<std::string>, text);
      return value;
    }
    default:
      return std::nullopt;
  }
}

std::string FormatValue(const Value& value) {
  struct Visitor {
    // std::visit needs an overload for each type a Value can hold, so a new alternative must be
    // added here too.
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(int32_t v) const { return std::to_string(v); }
    std::string operator()(uint32_t v) const { return std::to_string(v); }
    std::string operator()(uint16_t v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return v; }
  };
  return std::visit(Visitor{}, value);
}

std::string ListLine(const Automation::Member& member) {
  std::string params = "(";
  std::string_view names = member.paramNames;
  for (size_t i = 0; i < member.params.size(); ++i) {
    // Walks the comma-separated names in step with the type codes: from "a,b" the first pass takes
    // "a" and leaves "b", and the second finds no comma and takes the rest.
    const size_t comma = names.find(',');
    if (i > 0) params += ", ";
    params += Automation::TypeName(member.params[i]);
    params += ' ';
    params += names.substr(0, comma);
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
  params += ')';
  const bool method = member.kind == Automation::Kind::Method;
  const std::string name(member.name);
  const std::string type(Automation::TypeName(member.type[0]));
  const std::string help(member.help);
  char line[200];
  // The widths pad short columns but do not cut long ones; snprintf ends the whole line at 199
  // characters.
  std::snprintf(line, sizeof line, "%-8s %-23s %-40s %-6s %2d  %s", method ? "method" : "property",
                name.c_str(), member.params.empty() ? "" : params.c_str(), type.c_str(), member.id,
                help.c_str());
  return line;
}

}  // namespace Calyxon::Ctl
