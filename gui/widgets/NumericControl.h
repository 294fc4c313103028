// The value interface of every numeric widget (faders, knobs, meters, number displays):
// a value inside an inclusive range. The view drives the widgets through it.
#pragma once

#include <cstdint>

namespace Calyxon::GUI {

class NumericControl {
 public:
  virtual ~NumericControl() = default;

  std::int32_t GetValue() const { return value_; }
  std::int32_t GetMinimum() const { return minimum_; }
  std::int32_t GetMaximum() const { return maximum_; }
  std::int32_t GetSpan() const { return span_; }

  // Refused (false, nothing changed) when maximum < minimum. The current value is not
  // clamped into the new range here; widgets that need that do it in their override.
  [[nodiscard]] virtual bool SetRange(std::int32_t minimum, std::int32_t maximum);
  // Clamps to the range and stores; false when the stored value was already that. Never
  // reports to the parent.
  virtual bool SetValue(std::int32_t value);

 protected:
  std::int32_t Clamp(std::int32_t value) const;
  // Stores without any of the widget's side effects (used while a drag sets the value).
  void StoreValue(std::int32_t value) { value_ = value; }

 private:
  std::int32_t value_ = 0;
  std::int32_t minimum_ = 0;
  std::int32_t maximum_ = 100;
  std::int32_t span_ = 100;
};

}  // namespace Calyxon::GUI
