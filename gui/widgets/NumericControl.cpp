#include "gui/widgets/NumericControl.h"

namespace Calyxon::GUI {

bool NumericControl::SetRange(std::int32_t minimum, std::int32_t maximum) {
  if (maximum < minimum) return false;
  minimum_ = minimum;
  maximum_ = maximum;
  // Computed wide: a range over the whole int32 would overflow the subtraction.
  span_ = static_cast<std::int32_t>(static_cast<std::int64_t>(maximum) - minimum);
  return true;
}

std::int32_t NumericControl::Clamp(std::int32_t value) const {
  if (value < minimum_) return minimum_;
  if (value > maximum_) return maximum_;
  return value;
}

bool NumericControl::SetValue(std::int32_t value) {
  const std::int32_t v = Clamp(value);
  if (v == value_) return false;
  value_ = v;
  return true;
}

}  // namespace Calyxon::GUI
