/*
 * Turns raw level readings into bar heights and paints bars from a two-column strip. The threshold
 * tables are built once, on first use, for MeterValueFromLevel; Meter itself takes a ready step
 * count through SetValue. Load and SetValue reduce that to split_, the row where the lit part
 * begins, and paintEvent draws nothing until Load has found the strip.
 */
#include "gui/widgets/Meter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {
namespace {

// 0.3 dB per step: 10^(−0.3 / 20) = 10^(−0.015).
constexpr double kStepExponent = -0.015;

MeterThresholds BuildThresholds(double fullScale) {
  MeterThresholds t{};
  for (int i = 0; i < kMeterSteps; ++i)
    t[static_cast<size_t>(i)] = static_cast<std::uint16_t>(
        std::floor(fullScale * std::pow(10.0, kStepExponent * (kMeterSteps - i))));
  // One below full scale, since 65536 would not fit the 16-bit entry.
  t[kMeterSteps] = static_cast<std::uint16_t>(fullScale - 1);
  return t;
}

}  // namespace

const MeterThresholds& MeterTableA() {
  static const MeterThresholds table = BuildThresholds(32768.0);
  return table;
}

const MeterThresholds& MeterTableB() {
  static const MeterThresholds table = BuildThresholds(65536.0);
  return table;
}

int MeterValueFromLevel(std::uint16_t level, std::uint8_t scale) {
  const MeterThresholds& t = scale != 0 ? MeterTableB() : MeterTableA();
  // upper_bound would count T[0] for a level equal to it, so that case leaves here. On the 15-bit
  // scale T[0] is 139: level 139 gives 0 and 140 gives 1.
  if (level <= t[0]) return 0;
  // The top entry (full scale) takes no part: 158 thresholds give 0 … 158.
  const auto end = t.begin() + kMeterSteps;
  return static_cast<int>(std::upper_bound(t.begin(), end, level) - t.begin());
}

Meter::Meter(QWidget* parent, int controlId) : Window(parent, controlId) {}

bool Meter::Load() {
  strip_ = SkinBitmapCache::Instance().LoadSkinBitmap(kStripId);
  if (!strip_) return false;
  columnWidth_ = strip_->width() / 2;
  height_ = strip_->height();
  SetPaintsOpaquely(true);
  const int split = kMeterSteps - GetValue();
  if (split == split_) return false;
  split_ = split;
  update();
  return true;
}

bool Meter::SetValue(std::int32_t value) {
  if (!NumericControl::SetValue(value)) return false;
  const int split = kMeterSteps - GetValue();
  if (split == split_) return false;
  split_ = split;
  update();
  AnnounceValueChange();
  return true;
}

void Meter::paintEvent(QPaintEvent*) {
  if (!strip_) return;
  QPainter p(this);
  // Value 159 puts the split one above the strip: the whole column is lit, as at 158.
  const int split = std::clamp(split_, 0, height_);
  // A value of 100 gives split 58: rows 0 … 57 come from the unlit column, the rest from the lit
  // one.
  if (split > 0) strip_->Draw(p, QPoint(0, 0), QRect(0, 0, columnWidth_, split));
  if (split < height_)
    strip_->Draw(p, QPoint(0, split), QRect(columnWidth_, split, columnWidth_, height_ - split));
}

}  // namespace Calyxon::GUI
