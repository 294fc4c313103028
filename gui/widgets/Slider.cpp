#include "gui/widgets/Slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "gui/widgets/GainTables.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {
namespace {
// Decibel steps of the gain faders are this many pixels apart.
constexpr int kPixelsPerStep = 3;
// A coarse step on a gain: six decibels (the mixer counts in 1/256 dB).
constexpr int kCoarseDb = 6;
constexpr int kMixDb = 256;
// One wheel notch, in the eighths of a degree Qt reports.
constexpr int kWheelNotch = 120;
// Ctrl or Shift held while dragging: the thumb follows a quarter of the pointer's movement.
constexpr double kFineDragRatio = 0.25;

bool IsFineModifier(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
}

}  // namespace

Slider::Slider(QWidget* parent, int controlId) : Window(parent, controlId) {
  setFocusPolicy(Qt::StrongFocus);
}

bool Slider::Load(int thumbStripId) {
  SkinBitmapCache& cache = SkinBitmapCache::Instance();
  thumbImage_ = cache.LoadSkinBitmap(thumbStripId);
  if (!thumbImage_) return false;
  track_ = cache.LoadSkinBitmap(kTrackStripId);
  if (!track_) return false;
  thumb_ = QRect((track_->width() - thumbImage_->width()) / 2, 0, thumbImage_->width(),
                 thumbImage_->height());
  travel_ = track_->height() - thumbImage_->height();
  update();
  return true;
}

bool Slider::SetValue(std::int32_t value) {
  // A refresh from the unit must not pull the thumb away from the pointer.
  if (dragging_) return false;
  Store(Clamp(value));
  // Also puts back a thumb that was dropped between two value positions.
  const int top = PositionFromValue(GetValue());
  if (top != thumb_.top()) {
    thumb_.moveTop(top);
    update();
  }
  return true;
}

void Slider::paintEvent(QPaintEvent*) {
  if (!track_) return;
  QPainter p(this);
  track_->Draw(p, QPoint(0, 0), QRect(QPoint(0, 0), track_->size()));
  if (thumbImage_) thumbImage_->Draw(p, thumb_.topLeft(), QRect(QPoint(0, 0), thumbImage_->size()));
  PaintFocusRing(p);
}

void Slider::Store(std::int32_t value) {
  if (value == GetValue()) return;
  StoreValue(value);
  AnnounceValueChange();
}

void Slider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  if (!track_ || !thumb_.contains(pos)) return;
  dragging_ = true;
  grabOffset_ = pos.y() - thumb_.top();
  fineTop_ = thumb_.top();
  lastPointerY_ = pos.y();
  // The press holds the pointer for the widget until the release (Qt's implicit grab).
  captured_ = true;
  repaint();
}

void Slider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const int y = e->position().toPoint().y();
  const int bottom = std::max(travel_ - 1, 0);
  int p = 0;
  if (IsFineModifier(e->modifiers())) {
    fineTop_ = std::clamp(fineTop_ + kFineDragRatio * (y - lastPointerY_), 0.0,
                          static_cast<double>(bottom));
    p = static_cast<int>(fineTop_);
    // Letting go of the modifier carries on from here, not from the grab point.
    grabOffset_ = y - p;
  } else {
    p = std::clamp(y - grabOffset_, 0, bottom);
    fineTop_ = p;
  }
  lastPointerY_ = y;
  thumb_.moveTop(p);
  const std::int32_t v = Clamp(ValueFromPosition(p));
  if (v != GetValue()) {
    Store(v);
    Report(SB_THUMBTRACK);
  }
  repaint();
}

void Slider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  dragging_ = false;
  captured_ = false;
  Report(SB_THUMBPOSITION);
  repaint();
}

// The second press of a double click starts no drag; it puts the fader back to its reset
// point, where it has one.
void Slider::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !track_) return;
  if (const auto reset = ResetValue()) MoveTo(*reset);
}

void Slider::keyPressEvent(QKeyEvent* e) {
  // Ctrl and Alt chords belong to the view (Ctrl+PageDown is the next page).
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    Window::keyPressEvent(e);
    return;
  }
  const bool fine = (e->modifiers() & Qt::ShiftModifier) != 0;
  const StepSize step = fine ? StepSize::Fine : StepSize::Normal;
  const auto stepped = [this](std::int32_t value, int steps, StepSize size) {
    return Stepped(value, steps, size);
  };
  if (const auto target =
          KeyTarget(e->key(), GetValue(), GetMinimum(), GetMaximum(), step, stepped)) {
    MoveTo(*target);
    return;
  }
  Window::keyPressEvent(e);
}

void Slider::wheelEvent(QWheelEvent* e) {
  if (dragging_ || !track_) return;
  wheelAngle_ += e->angleDelta().y();
  const int notches = wheelAngle_ / kWheelNotch;
  if (notches == 0) return;
  wheelAngle_ -= notches * kWheelNotch;
  const bool fine = (e->modifiers() & Qt::ShiftModifier) != 0;
  MoveTo(Stepped(GetValue(), notches, fine ? StepSize::Fine : StepSize::Normal));
}

void Slider::MoveTo(std::int32_t value) {
  // A drag in progress owns the thumb.
  if (dragging_) return;
  const std::int32_t before = GetValue();
  (void)SetValue(value);
  if (GetValue() != before) Report(SB_THUMBPOSITION);
}

void Slider::Report(std::uint16_t code) {
  SendToParent(WM_VSCROLL, MakeWParam(code, static_cast<std::uint32_t>(GetValue())), Handle());
}

int MicSlider::PositionFromValue(std::int32_t value) const {
  return Travel() - 1 - kPixelsPerStep * (value - GetMinimum());
}

std::int32_t MicSlider::ValueFromPosition(int position) const {
  return GetMinimum() + (Travel() - 1 - position) / kPixelsPerStep;
}

std::int32_t MicSlider::Stepped(std::int32_t value, int steps, StepSize size) const {
  const int db = size == StepSize::Coarse ? kCoarseDb : 1;
  return Clamp(value + steps * db);
}

int MixSlider::PositionFromValue(std::int32_t value) const {
  const auto& gains = MixFaderGains();
  for (int k = 0; k < kMixFaderPositions; ++k)
    if (gains[static_cast<size_t>(k)] <= value) return k;
  return kMixFaderPositions - 1;
}

std::int32_t MixSlider::ValueFromPosition(int position) const {
  const int k = std::clamp(position, 0, kMixFaderPositions - 1);
  return MixFaderGains()[static_cast<size_t>(k)];
}

std::int32_t MixSlider::Stepped(std::int32_t value, int steps, StepSize size) const {
  if (steps == 0) return value;
  const auto& gains = MixFaderGains();
  const int here = PositionFromValue(value);
  if (size == StepSize::Fine) {
    // Positions count downwards from 0 dB at the top.
    return Clamp(ValueFromPosition(std::clamp(here - steps, 0, kMixFaderPositions - 1)));
  }
  const int db = (size == StepSize::Coarse ? kCoarseDb : 1) * kMixDb;
  // Off counts as one position below the lowest gain of the table.
  const int from = here == kMixFaderPositions - 1 ? gains[kMixFaderPositions - 2] - db : value;
  const int target = from + steps * db;
  int k = PositionFromValue(static_cast<std::int32_t>(std::max(target, -32767)));
  if (steps > 0) {
    // The highest gain not above the target, but at least one position up.
    k = std::min(k, here - 1);
  } else {
    // The first gain at or below the target, but at least one position down.
    k = std::max(k, here + 1);
  }
  return Clamp(ValueFromPosition(std::clamp(k, 0, kMixFaderPositions - 1)));
}

}  // namespace Calyxon::GUI
