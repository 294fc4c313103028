// Vertical level meters: a lit bar of 0 … 158 steps, 0.3 dB apart, the top one at digital
// full scale. Passive: they ignore the mouse, hold no peak and repaint only when the bar
// moves. MeterValueFromLevel turns the unit's raw reading into a bar height.
#pragma once

#include <array>
#include <cstdint>

#include "gui/widgets/NumericControl.h"
#include "gui/widgets/Window.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {

class SkinBitmap;

inline constexpr int kMeterSteps = 158;
inline constexpr int kMeterThresholds = 159;
using MeterThresholds = std::array<std::uint16_t, kMeterThresholds>;

// Thresholds of the 15-bit scale (scale flag 0) and of the 16-bit scale (flag not 0):
// T[i] = floor(full × 10^(−0.015 × (158 − i))) for i < 158, T[158] = full − 1.
const MeterThresholds& MeterTableA();
const MeterThresholds& MeterTableB();

// The bar height 0 … 158 of a reading: the number of thresholds T[0] … T[157] at or
// below the level, 0 for a level at or below T[0].
int MeterValueFromLevel(std::uint16_t level, std::uint8_t scale);

class Meter : public Window, public NumericControl {
 public:
  static constexpr int kStripId = Res::kBitmapMeter;

  explicit Meter(QWidget* parent = nullptr, int controlId = 0);

  // Takes the strip (left column unlit, right column lit) and places the bar for the
  // current value; false when the strip cannot be loaded or the bar was already there.
  [[nodiscard]] bool Load();
  // Clamps and stores; repaints and returns true only when the bar moved.
  bool SetValue(std::int32_t value) override;

  // First lit row from the top (158 − value); −1 before Load.
  int SplitRow() const { return split_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SkinBitmap* strip_ = nullptr;
  int split_ = -1;
  int height_ = 0;
  int columnWidth_ = 0;
};

}  // namespace Calyxon::GUI
