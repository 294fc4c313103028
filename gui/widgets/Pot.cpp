#include "gui/widgets/Pot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gui/widgets/GainTables.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {
namespace {
// A coarse step: ten steps, or six decibels (in 1/256 dB) on a gain.
constexpr int kCoarseSteps = 10;
constexpr int kCoarseGain = 6 * 256;
constexpr int kWheelNotch = 120;
constexpr double kFineDragRatio = 0.25;
}  // namespace

double PointerAngle(QPointF centre, QPointF pointer) {
  const double dx = pointer.x() - centre.x();
  const double dy = pointer.y() - centre.y();
  // Screen y grows downwards, so "up" is −dy; atan2 gives (−π, π].
  return std::atan2(dx, -dy) / std::numbers::pi;
}

Pot::Pot(QWidget* parent, int controlId) : Window(parent, controlId) {
  setFocusPolicy(Qt::StrongFocus);
}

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
  AnnounceValueChange();
  return true;
}

std::int32_t Pot::Stepped(std::int32_t value, int steps, StepSize size) const {
  const int step = size == StepSize::Coarse ? kCoarseSteps : 1;
  return Clamp(static_cast<std::int32_t>(std::clamp<std::int64_t>(
      static_cast<std::int64_t>(value) + static_cast<std::int64_t>(steps) * step, INT32_MIN,
      INT32_MAX)));
}

std::optional<std::int32_t> Pot::ResetValue() const {
  if (GetMinimum() < 0 && GetMaximum() > 0) return 0;
  return std::nullopt;
}

void Pot::MoveTo(std::int32_t value) {
  if (dragging_) return;
  if (SetValue(value)) Notify(SB_THUMBPOSITION);
}

void Pot::keyPressEvent(QKeyEvent* e) {
  // Ctrl and Alt chords belong to the view (Ctrl+PageDown is the next page).
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    Window::keyPressEvent(e);
    return;
  }
  const auto stepped = [this](std::int32_t value, int steps, StepSize size) {
    return Stepped(value, steps, size);
  };
  if (const auto target =
          KeyTarget(e->key(), GetValue(), GetMinimum(), GetMaximum(), StepSize::Normal, stepped)) {
    MoveTo(*target);
    return;
  }
  Window::keyPressEvent(e);
}

void Pot::wheelEvent(QWheelEvent* e) {
  if (dragging_ || !currentStrip_) return;
  wheelAngle_ += e->angleDelta().y();
  const int notches = wheelAngle_ / kWheelNotch;
  if (notches == 0) return;
  wheelAngle_ -= notches * kWheelNotch;
  MoveTo(Stepped(GetValue(), notches, StepSize::Normal));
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
  PaintFocusRing(p);
}

void Pot::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  // The middle third is dead: an angle taken that close to the centre jumps about.
  const QRect centreZone = rect().adjusted(width() / 3, height() / 3, -width() / 3, -height() / 3);
  if (centreZone.contains(pos)) return;
  lastAngle_ = PointerAngle(centre_, e->position());
  fineSteps_ = 0;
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
  const bool fine = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
  if (fine) d *= kFineDragRatio;
  const double steps = GetSpan() == 0 ? 0.0 : d / (sweep_ / GetSpan());
  const bool atStop = d > 0 ? GetValue() == GetMaximum() : GetValue() == GetMinimum();
  if (fine) {
    // The quarter turn keeps its fraction of a step for the next move, so that the slow
    // turn is a quarter of the plain one however finely the pointer moves.
    lastAngle_ = a;
    fineSteps_ = atStop ? 0.0 : fineSteps_ + steps;
    const double whole = std::trunc(fineSteps_);
    if (whole != 0 && SetValue(GetValue() + static_cast<std::int32_t>(whole))) fineSteps_ -= whole;
  } else if (atStop) {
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

// The second press of a double click starts no drag; it turns a pan back to its centre.
void Pot::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !currentStrip_) return;
  if (const auto reset = ResetValue()) MoveTo(*reset);
}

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
  AnnounceValueChange();
  return true;
}

std::int32_t MasterVolKnob::Stepped(std::int32_t value, int steps, StepSize size) const {
  if (size != StepSize::Coarse || steps == 0) return Pot::Stepped(value, steps, size);
  const auto& gains = MasterVolumeGains();
  const int here = std::clamp(value, 0, kMasterVolumePositions - 1);
  // Off counts as six decibels below the lowest gain.
  const int from = here == 0 ? gains[1] - kCoarseGain : gains[static_cast<size_t>(here)];
  const int target = from + steps * kCoarseGain;
  int k = here;
  if (steps > 0) {
    // The highest position whose gain is not above the target, at least one up.
    k = here + 1;
    while (k + 1 < kMasterVolumePositions && gains[static_cast<size_t>(k + 1)] <= target) ++k;
  } else {
    // The lowest position whose gain is not below the target, at least one down.
    k = here - 1;
    while (k - 1 >= 1 && gains[static_cast<size_t>(k - 1)] >= target) --k;
    if (target < gains[1]) k = std::min(k, 0);
  }
  return Clamp(std::clamp(k, 0, kMasterVolumePositions - 1));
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
