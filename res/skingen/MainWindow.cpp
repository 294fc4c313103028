// The main window: the shaped panel (its outside drawn in the colour key, pure green, and
// then made transparent) and its close and minimise buttons.
#include <QPainterPath>

#include "res/ResourceIds.h"
#include "res/Skin.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

// The colour key: pixels of exactly this colour are cut out of the window.
const QColor kColourKey(0, 255, 0);

// Where the view and the two buttons sit in the window.
const QRect kViewRect(30, 145, 640, 483);
const QRect kCloseRect(658, 109, 29, 10);
const QRect kMinimiseRect(624, 109, 29, 10);

// The colour of the rim round the panel.
const QColor kRim(14, 15, 17);

// The picture with every pixel of the colour key made transparent (alpha 0), so that the
// window draws nothing there on any platform, composited or not.
QImage KeyedOut(const QImage& picture) {
  QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QRgb key = kColourKey.rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] == key) line[x] = 0;
    }
  }
  return image;
}

QImage Background(const SkinLayout& l) {
  const QRect outline(4, 4, l.width - 8, l.height - 8);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(outline), 26, 26);

  // The silhouette is the window's shape, which lives in logical pixels: it is drawn at
  // scale 1 without antialiasing (a blended edge pixel would be a shade of green that the
  // colour key keeps, leaving a green fringe round the window), and at scale 2 each of
  // its pixels covers a square of four, so that the picture fills exactly the shape that
  // the window cuts from its scale-1 picture.
  QImage silhouette(l.width, l.height, QImage::Format_RGB32);
  silhouette.fill(kColourKey);
  {
    QPainter p(&silhouette);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kRim);
    p.drawPath(shape);
  }
  QImage image = NewImage(l.width, l.height, kColourKey);
  const int scale = DrawingScale();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const auto* from = reinterpret_cast<const QRgb*>(silhouette.constScanLine(y / scale));
    for (int x = 0; x < image.width(); ++x) line[x] = from[x / scale];
  }
  // Brushed face inside the rim, then the details on top.
  QImage face = NewImage(l.width, l.height);
  BrushedMetal(face, Bounds(face), Palette::kMetal, Res::kBitmapBackground);
  QPainter p;
  BeginPainter(p, image);
  QPainterPath inner;
  inner.addRoundedRect(QRectF(outline).adjusted(2, 2, -2, -2), 24, 24);
  p.setClipPath(inner);
  p.drawImage(0, 0, face);
  // A chamfer catching the light along the top and a shade along the bottom.
  QLinearGradient sheen(0, outline.top(), 0, outline.bottom());
  sheen.setColorAt(0, QColor(255, 255, 255, 34));
  sheen.setColorAt(0.06, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.94, QColor(0, 0, 0, 0));
  sheen.setColorAt(1, QColor(0, 0, 0, 70));
  p.fillRect(outline, sheen);
  p.setClipping(false);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(outline).adjusted(2.5, 2.5, -2.5, -2.5), 24, 24);

  // Brand plate.
  Legend(p, QRectF(40, 34, 300, 44), QStringLiteral("CALYXON"), QColor(226, 230, 236), 38,
         Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(42, 80, 400, 14), QStringLiteral("FIREWIRE MULTICHANNEL AUDIO INTERFACE"),
         Palette::kAccent, 10, Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(42, 98, 400, 12), QStringLiteral("CONTROL PANEL"), Palette::kLegendDim, 8.5,
         Qt::AlignLeft | Qt::AlignVCenter);

  // Ventilation grille at the top right: fine milled slots.
  for (int i = 0; i < 9; ++i) {
    const QRectF slot(470, 34 + i * 6, 200, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 9, 11));
    p.drawRoundedRect(slot, 1.3, 1.3);
    p.setPen(QColor(255, 255, 255, 34));
    p.drawLine(QPointF(slot.left() + 2, slot.bottom() + 0.6),
               QPointF(slot.right() - 2, slot.bottom() + 0.6));
  }

  // Bezel round the view.
  const QRect bezel = kViewRect.adjusted(-4, -4, 4, 4);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgb(Res::kFrameFillColour));
  p.drawRoundedRect(QRectF(bezel), 5, 5);
  p.setPen(QColor(255, 255, 255, 40));
  p.drawLine(QPointF(bezel.left() + 4, bezel.bottom() + 1.5),
             QPointF(bezel.right() - 4, bezel.bottom() + 1.5));
  p.fillRect(kViewRect, QColor(30, 33, 38));

  // Wells for the two window buttons.
  for (const QRect& r : {kCloseRect, kMinimiseRect}) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 11, 13));
    p.drawRoundedRect(QRectF(r.adjusted(-2, -2, 2, 2)), 3, 3);
  }

  // Maker's mark and screws along the bottom.
  Legend(p, QRectF(40, 640, 200, 14), QStringLiteral("VELTRANE"), Palette::kLegendDim, 10,
         Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(430, 640, 240, 14), QStringLiteral("IEEE 1394  ·  24 BIT / 192 kHz"),
         Palette::kLegendDim, 8, Qt::AlignRight | Qt::AlignVCenter);
  for (QPointF c : {QPointF(24, 24), QPointF(679, 24), QPointF(24, 654), QPointF(679, 654)}) {
    Screw(p, c, 6, 30 + c.x() * 0.1);
  }
  p.end();
  return KeyedOut(image);
}

// A small window button: `glyph` 0 for close (a cross), 1 for minimise (a bar).
QImage WindowButton(const SkinLayout& l, int glyph) {
  QImage image = NewImage(l.width, l.height, QColor(10, 11, 13));
  QPainter p;
  BeginPainter(p, image);
  const QRectF cap(0.5, 0.5, l.width - 1, l.height - 1);
  QLinearGradient face(0, 0, 0, l.height);
  face.setColorAt(0, QColor(88, 93, 102));
  face.setColorAt(1, QColor(46, 49, 55));
  p.setPen(QColor(8, 9, 10));
  p.setBrush(face);
  p.drawRoundedRect(cap, 2, 2);
  const QColor ink = glyph == 0 ? QColor(255, 130, 110) : QColor(235, 238, 242);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(l.width / 2.0, l.height / 2.0);
  if (glyph == 0) {
    p.drawLine(c + QPointF(-2.5, -2.5), c + QPointF(2.5, 2.5));
    p.drawLine(c + QPointF(-2.5, 2.5), c + QPointF(2.5, -2.5));
  } else {
    p.drawLine(c + QPointF(-3.5, 1.5), c + QPointF(3.5, 1.5));
  }
  p.end();
  return image;
}

}  // namespace

QImage PaintMainWindow(const SkinLayout& layout) {
  switch (layout.id) {
    case Res::kBitmapBackground:
      return Background(layout);
    case Res::kBitmapCloseButton:
      return WindowButton(layout, 0);
    case Res::kBitmapMinimiseButton:
      return WindowButton(layout, 1);
    default:
      return {};
  }
}

}  // namespace Calyxon::SkinGen
