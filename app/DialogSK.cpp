#include "app/DialogSK.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWindow>
#include <utility>

namespace Calyxon::App {

namespace {

// The pixels a window leaves out of a picture: those of the key colour and the
// transparent ones. A one-bit picture with a bit set for each of them (the layout of
// QImage::createMaskFromColor with Qt::MaskInColor); `keyShown` tells whether any pixel
// of the key colour would be drawn (is not transparent already).
QImage CutOutMask(const QImage& picture, std::optional<QRgb> key, bool& keyShown) {
  const QImage pixels = picture.format() == QImage::Format_RGB32 ||
                                picture.format() == QImage::Format_ARGB32_Premultiplied
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const bool hasAlpha = pixels.hasAlphaChannel();
  const QRgb keyPixel = key ? qRgb(qRed(*key), qGreen(*key), qBlue(*key)) : 0;
  QImage mask(pixels.size(), QImage::Format_MonoLSB);
  mask.fill(0);
  keyShown = false;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    uchar* bits = mask.scanLine(y);
    for (int x = 0; x < pixels.width(); ++x) {
      const bool keyed =
          key && (hasAlpha ? line[x] == keyPixel : (line[x] | 0xFF000000u) == keyPixel);
      const bool transparent = hasAlpha && qAlpha(line[x]) == 0;
      if (!keyed && !transparent) continue;
      keyShown = keyShown || keyed;
      bits[x >> 3] = static_cast<uchar>(bits[x >> 3] | (1u << (x & 7)));
    }
  }
  return mask;
}

// The picture with the key colour's pixels transparent.
QImage KeyedOut(const QImage& picture, QRgb key) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb keyPixel = qRgb(qRed(key), qGreen(key), qBlue(key));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == keyPixel) line[x] = 0;
    }
  }
  return image;
}

}  // namespace

CDialogSK::CDialogSK(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  // Nothing is drawn where the background is transparent or cut out: the window is
  // translucent, and what it paints starts out clear (so it cannot claim to paint
  // opaquely).
  setAttribute(Qt::WA_TranslucentBackground);
}

CDialogSK::~CDialogSK() = default;

bool CDialogSK::SetBackground(const QImage& background) {
  return SetBackground(GUI::SkinBitmap(background));
}

bool CDialogSK::SetBackground(const GUI::SkinBitmap& background) {
  background_ = background;
  update();
  ApplyShape();
  return !Background().isNull();
}

void CDialogSK::SetBackgroundLayout(BackgroundLayout layout) {
  layout_ = layout;
  if (layout == BackgroundLayout::Sized && !Background().isNull()) resize(background_.size());
}

void CDialogSK::SetColourKey(QRgb colour) {
  colourKey_ = colour;
  ApplyShape();
}

void CDialogSK::ApplyShape() {
  keyedBackground_ = QImage();
  if (!colourKey_ || Background().isNull()) {
    shape_ = QRegion();
    clearMask();
    return;
  }
  // The region made from the mask leaves out every pixel of the key colour and every
  // transparent one. It is built from the image itself: a pixmap's mask would copy the
  // picture twice. On X11 the mask shapes the window; on Wayland (where a mask does not
  // clip what a window draws) it becomes the surface's input region, so that presses
  // there reach the window beneath.
  bool keyShown = false;
  const QBitmap mask = QBitmap::fromImage(CutOutMask(Background(), colourKey_, keyShown));
  if (keyShown) keyedBackground_ = KeyedOut(Background(), *colourKey_);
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
  if (Background().isNull()) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  const QSize size = background_.size();
  const QRect whole(QPoint(0, 0), size);
  // A background with its key pixels made transparent here has no scale-2 picture.
  const auto draw = [&](QPoint at) {
    if (!keyedBackground_.isNull()) {
      painter.drawImage(at, keyedBackground_);
    } else {
      background_.Draw(painter, at, whole);
    }
  };
  // Only the part of the window that the background leaves is filled: the background's
  // own transparent pixels must stay transparent.
  const auto fillAround = [&](QRect picture) {
    for (const QRect& r : QRegion(rect()).subtracted(QRegion(picture)))
      painter.fillRect(r, palette().window());
  };
  switch (layout_) {
    case BackgroundLayout::TopLeft:
    case BackgroundLayout::Sized:
      fillAround(whole);
      draw(QPoint(0, 0));
      break;
    case BackgroundLayout::Tiled:
      for (int y = 0; y < height(); y += size.height()) {
        for (int x = 0; x < width(); x += size.width()) draw(QPoint(x, y));
      }
      break;
    case BackgroundLayout::Centred: {
      const QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
      fillAround(whole.translated(at));
      draw(at);
      break;
    }
    case BackgroundLayout::Stretched:
      if (!keyedBackground_.isNull()) {
        painter.drawImage(rect(), keyedBackground_);
      } else {
        background_.DrawScaled(painter, rect());
      }
      break;
  }
}

void CDialogSK::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!Background().isNull()) update();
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
