#include "gui/widgets/Slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gui/widgets/GainTables.h"
#include "gui/widgets/SkinBitmapCache.h"

namespace Calyxon::GUI {
namespace {
// Decibel steps of the gain faders are this many pixels apart.
constexpr int kPixelsPerStep = 3;
}  // namespace

Slider::Slider(QWidget* parent, int controlId) : Window(parent, controlId) {}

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
  StoreValue(Clamp(value));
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
}

void Slider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint pos = e->position().toPoint();
  if (!track_ || !thumb_.contains(pos)) return;
  dragging_ = true;
  grabOffset_ = pos.y() - thumb_.top();
  // The press holds the pointer for the widget until the release (Qt's implicit grab).
  captured_ = true;
  repaint();
}

void Slider::mouseMoveEvent(QMouseEvent* e) {
  if (!dragging_) return;
  const int p = std::clamp(e->position().toPoint().y() - grabOffset_, 0, std::max(travel_ - 1, 0));
  thumb_.moveTop(p);
  const std::int32_t v = Clamp(ValueFromPosition(p));
  if (v != GetValue()) {
    StoreValue(v);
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

// The second press of a double click starts no drag.
void Slider::mouseDoubleClickEvent(QMouseEvent*) {}

void Slider::Report(std::uint16_t code) {
  SendToParent(WM_VSCROLL, MakeWParam(code, static_cast<std::uint32_t>(GetValue())), Handle());
}

int MicSlider::PositionFromValue(std::int32_t value) const {
  return Travel() - 1 - kPixelsPerStep * (value - GetMinimum());
}

std::int32_t MicSlider::ValueFromPosition(int position) const {
  return GetMinimum() + (Travel() - 1 - position) / kPixelsPerStep;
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

}  // namespace Calyxon::GUI
