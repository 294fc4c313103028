#include "app/DialogSK.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWindow>
#include <utility>

namespace Calyxon::App {

CDialogSK::CDialogSK(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  // The background covers the whole window, so nothing is erased beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

CDialogSK::~CDialogSK() = default;

bool CDialogSK::SetBackground(const QImage& background) {
  background_ = background;
  update();
  ApplyShape();
  return !background_.isNull();
}

void CDialogSK::SetBackgroundLayout(BackgroundLayout layout) {
  layout_ = layout;
  if (layout == BackgroundLayout::Sized && !background_.isNull()) resize(background_.size());
}

void CDialogSK::SetColourKey(QRgb colour) {
  colourKey_ = colour;
  ApplyShape();
}

void CDialogSK::ApplyShape() {
  if (!colourKey_ || background_.isNull()) {
    shape_ = QRegion();
    clearMask();
    return;
  }
  // The region made from the MaskInColor mask leaves out every pixel of the key colour.
  // It is built from the image itself: a pixmap's mask would copy the picture twice.
  const QBitmap mask = QBitmap::fromImage(
      background_.createMaskFromColor(QColor::fromRgb(*colourKey_).rgb(), Qt::MaskInColor));
  shape_ = QRegion(mask);
  setMask(shape_);
}

bool CDialogSK::IsOnShape(QPoint point) const {
  return shape_.isEmpty() ? rect().contains(point) : shape_.contains(point);
}

bool CDialogSK::IsDragArea(QPoint point) const { return IsOnShape(point); }

void CDialogSK::paintEvent(QPaintEvent*) {
  PaintBackground();
  if (!painted_) {
    painted_ = true;
    OnFirstPaint();
  }
}

void CDialogSK::OnFirstPaint() {
  if (onFirstPaint_) std::exchange(onFirstPaint_, {})();
}

void CDialogSK::PaintBackground() {
  QPainter painter(this);
  if (background_.isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  const QSize size = background_.size();
  switch (layout_) {
    case BackgroundLayout::TopLeft:
    case BackgroundLayout::Sized:
      painter.fillRect(rect(), palette().window());
      painter.drawImage(QPoint(0, 0), background_);
      break;
    case BackgroundLayout::Tiled:
      painter.drawTiledPixmap(rect(), QPixmap::fromImage(background_));
      break;
    case BackgroundLayout::Centred:
      painter.fillRect(rect(), palette().window());
      painter.drawImage(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                        background_);
      break;
    case BackgroundLayout::Stretched:
      painter.drawImage(rect(), background_);
      break;
  }
}

void CDialogSK::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!background_.isNull()) update();
}

void CDialogSK::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || !dragAnywhere_ || !IsDragArea(at)) {
    event->ignore();
    return;
  }
  event->accept();
  // The window manager's move keeps the window under its own control (snapping, edge
  // resistance); without one the window follows the pointer itself.
  QWindow* window = windowHandle();
  if (window != nullptr && window->startSystemMove()) return;
  manualMove_ = event->globalPosition().toPoint() - pos();
}

void CDialogSK::mouseMoveEvent(QMouseEvent* event) {
  if (!manualMove_ || !(event->buttons() & Qt::LeftButton)) {
    event->ignore();
    return;
  }
  move(event->globalPosition().toPoint() - *manualMove_);
  event->accept();
}

void CDialogSK::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && manualMove_) {
    manualMove_.reset();
    event->accept();
    return;
  }
  event->ignore();
}

}  // namespace Calyxon::App
