// Values of automation members as command-line text: parsing an argument by its D-Bus
// type code and printing a value so that it can be given back to "set".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "automation/Members.h"
#include "automation/Value.h"

namespace Calyxon::Ctl {

// The value of text for type code b, i, u, q or s; none when the text is not one (a
// number out of the type's range, trailing characters, an unknown boolean word).
[[nodiscard]] std::optional<Automation::Value> ParseValue(std::string_view text, char code);
// true/false, decimal numbers, strings as they are.
[[nodiscard]] std::string FormatValue(const Automation::Value& value);
// One line of "calyxon-ctl list": kind, name, parameters, type, dispatch id, help.
[[nodiscard]] std::string ListLine(const Automation::Member& member);

}  // namespace Calyxon::Ctl
