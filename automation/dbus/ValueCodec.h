// Automation values to and from QtDBus arguments, by the member table's type codes.
#pragma once

#include <QVariant>
#include <optional>

#include "automation/Value.h"

namespace Calyxon::Automation {

// The QVariant that QtDBus marshals with the value's own D-Bus type.
[[nodiscard]] QVariant ToVariant(const Value& value);
// The value of an argument when it holds exactly the D-Bus type of code; none otherwise
// (no conversions: a string is never taken for a number).
[[nodiscard]] std::optional<Value> FromVariant(const QVariant& variant, char code);

}  // namespace Calyxon::Automation
