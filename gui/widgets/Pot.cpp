#include "gui/widgets/Pot.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gui/widgets/GainTables.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {

double PointerAngle(QPointF centre, QPointF pointer) {
  const double dx = pointer.x() - centre.x();
  const double dy = pointer.y() - centre.y();
  // Screen y grows downwards, so "up" is −dy; atan2 gives (−π, π].
  return std::atan2(dx, -dy) / std::numbers::pi;
}

Pot::Pot(QWidget* parent, int controlId) : Window(parent, controlId) {}

bool Pot::Load() {
  const SkinBitmap* strip = SkinBitmapCache::Instance().LoadSkinBitmap(kStripId);
  if (!strip || strip->height() == 0) return false;
  currentStrip_ = strip;
  frameCount_ = strip->width() / strip->height();
  centre_ = QPointF(strip->height() / 2, strip->height() / 2);
  update();
  return true;
}

bool Pot::SetValue(std::int32_t value) {
  if (!NumericControl::SetValue(value)) return false;
  update();
  return true;
}

int Pot::FrameFromFraction(double fraction) {
  int f = static_cast<int>(frameCount_ * fraction);
  if (f == frameCount_) --f;
  return f;
}

int Pot::CurrentFrame() {
  const double fraction =
      GetSpan() < 1 ? 0.0 : static_cast<double>(GetValue() - GetMinimum()) / GetSpan();
  return FrameFromFraction(fraction);
}

void Pot::paintEvent(QPaintEvent*) {
  const int frame = CurrentFrame();
  if (!currentStrip_ || frame < 0) return;
  QPainter p(this);
  currentStrip_->Draw(p, QPoint(0, 0), QRect(QPoint(width() * frame, 0), size()));
}

void Pot::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  // The middle third is dead: an angle taken that close to the centre jumps about.
  const QRect centreZone = rect().adjusted(width() / 3, height() / 3, -width() / 3, -height() / 3);
  if (centreZone.contains(pos)) return;
  lastAngle_ = PointerAngle(centre_, e->position());
  captured_ = true;
  dragging_ = true;
}

void Pot::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const double a = PointerAngle(centre_, e->position());
  double d = a - lastAngle_;
  // Across straight down, between the two ends of the sweep, the shorter way counts.
  while (d > 1) d -= 2;
  while (d < -1) d += 2;
  const double steps = GetSpan() == 0 ? 0.0 : d / (sweep_ / GetSpan());
  const bool atStop = d > 0 ? GetValue() == GetMaximum() : GetValue() == GetMinimum();
  if (atStop) {
    // Turning on against an end stop is absorbed, not stored up.
    lastAngle_ = a;
  } else if (SetValue(GetValue() + static_cast<std::int32_t>(std::trunc(steps)))) {
    // A movement too small for a whole step keeps the old angle and adds to the next.
    lastAngle_ = a;
  }
  Notify(SB_THUMBTRACK);
  repaint();
}

void Pot::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  captured_ = false;
  dragging_ = false;
  Notify(SB_THUMBPOSITION);
}

// The second press of a double click starts no drag.
void Pot::mouseDoubleClickEvent(QMouseEvent*) {}

void Pot::Notify(std::uint16_t code) {
  SendToParent(WM_HSCROLL, MakeWParam(code, static_cast<std::uint32_t>(GetValue())), Handle());
}

bool BigKnob::Load() {
  SkinBitmapCache& cache = SkinBitmapCache::Instance();
  int total = 0;
  for (size_t i = 0; i < kStripIds.size(); ++i) {
    const SkinBitmap* strip = cache.LoadSkinBitmap(kStripIds[i]);
    if (!strip || strip->height() == 0) return false;
    strips_[i] = strip;
    counts_[i] = strip->width() / strip->height();
    total += counts_[i];
  }
  frameCount_ = total;
  currentStrip_ = strips_[0];
  centre_ = QRectF(rect()).center();
  update();
  return true;
}

int BigKnob::FrameFromFraction(double fraction) {
  int f = Pot::FrameFromFraction(fraction);
  size_t s = 0;
  while (s + 1 < strips_.size() && f >= counts_[s]) {
    f -= counts_[s];
    ++s;
  }
  currentStrip_ = strips_[s];
  return f;
}

bool MasterVolKnob::SetGain(std::int32_t gain) {
  const auto& gains = MasterVolumeGains();
  int position = kMasterVolumePositions;
  for (int k = 0; k < kMasterVolumePositions; ++k) {
    if (gains[static_cast<size_t>(k)] >= gain) {
      position = k;
      break;
    }
  }
  if (!NumericControl::SetValue(position)) return false;
  update();
  return true;
}

std::int16_t MasterVolKnob::Gain() const {
  // The view keeps the range at 0 … 29; any other position reads the nearest end.
  const int k = std::clamp(GetValue(), 0, kMasterVolumePositions - 1);
  return MasterVolumeGains()[static_cast<size_t>(k)];
}

void MasterVolKnob::Notify(std::uint16_t code) {
  SendToParent(WM_HSCROLL, MakeWParam(code, static_cast<std::uint16_t>(Gain())), Handle());
}

}  // namespace Calyxon::GUI
