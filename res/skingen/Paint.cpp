/*
 * Creates skin images at a chosen drawing scale and paints the metal, lettering, lamps, keys and
 * other small parts on them. Callers work in logical pixels: NewImage multiplies the size by the
 * shared scale and records it as the device pixel ratio, so painters convert by themselves, while
 * BrushedMetal, which writes pixels directly, converts its own rectangle. The scale must therefore
 * be set before the images are made. Lettering shrinks to fit its room, and text that is still too
 * wide is collected in a list shared by the whole run.
 */
#include "res/skingen/Paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace Calyxon::SkinGen {
namespace {
// Resolution of every skin image, fixed so that text sizes never follow the screen.
constexpr int kDotsPerMeter = 3780;
// 3780 dots per metre x 0.0254 metres per inch = 96.012.
constexpr double kDotsPerInch = kDotsPerMeter * 0.0254;
int drawingScale = 1;
}  // namespace

// Affects only images made afterwards; existing ones keep the ratio they were created with. The
// scale multiplies image sizes, so it must be at least 1.
void SetDrawingScale(int scale) { drawingScale = scale; }
int DrawingScale() { return drawingScale; }

// The logical rectangle: an image of 1280 x 960 pixels at ratio 2 gives 640 x 480.
QRect Bounds(const QImage& image) {
  return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
}

// Blends linearly from a (t = 0) to b (t = 1), with t clamped. Alpha is not carried over: the
// result is opaque even when an input is translucent.
QColor Mix(QColor a, QColor b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Width and height are logical: 100 x 40 at scale 2 allocates 200 x 80 pixels. The 32-bit format
// is what lets callers treat scan lines as QRgb arrays.
QImage NewImage(int width, int height, QColor fill) {
  QImage image(width * drawingScale, height * drawingScale, QImage::Format_RGB32);
  image.setDevicePixelRatio(drawingScale);
  // The resolution stays that of a logical pixel: fonts take their pixel sizes from it,
  // and the device pixel ratio doubles them at scale 2.
  image.setDotsPerMeterX(kDotsPerMeter);
  image.setDotsPerMeterY(kDotsPerMeter);
  // A new QImage holds uninitialised pixels, so the fill cannot be left out.
  image.fill(fill);
  return image;
}

// Replaces the pixels in rect, so it has to run before anything is drawn there. The image must
// have 32-bit pixels. The grain factor scales the noise but not the sheen.
void BrushedMetal(QImage& image, QRect rect, QColor base, uint32_t seed, double grain) {
  const int scale = static_cast<int>(image.devicePixelRatio());
  // Goes from logical to real pixels, then clips so that the direct writes below stay inside the
  // image. A rectangle wholly outside becomes empty and the loops do not run.
  rect = QRect(rect.topLeft() * scale, rect.size() * scale).intersected(image.rect());
  Noise noise(seed);
  // Each row carries a long streak value; pixels wander a little around it, and a slow
  // sheen runs across the whole width so the face does not look flat.
  double streak = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    streak = streak * 0.55 + noise.Signed() * 2.2 * grain;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    double fine = 0;
    for (int x = rect.left(); x <= rect.right(); ++x) {
      fine = fine * 0.8 + noise.Signed() * 1.4 * grain;
      // Half a sine wave: close to 0 at both sides and about 3 levels brighter in the middle. For
      // a width of 100, offset 50 gives 3 x sin(1.55), nearly 3.
      const double sheen =
          3.0 * std::sin(static_cast<double>(x - rect.left()) / std::max(1, rect.width()) * 3.1);
      const double d = streak + fine + sheen;
      auto channel = [d](int c) {
        return std::clamp(static_cast<int>(std::lround(c + d)), 0, 255);
      };
      // One d serves all three channels, so the noise changes brightness and hardly the hue; the
      // extra 1 cools the metal slightly. A base of 120 in each channel with d = 2.6 gives 123,
      // 123, 124.
      line[x] = qRgb(channel(base.red()), channel(base.green()), channel(base.blue() + 1));
    }
  }
}

// The hints are set after begin(), which resets the painter's state. The caller must end p before
// another painter opens on the image.
void BeginPainter(QPainter& p, QImage& image) {
  p.begin(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

void Bevel(QPainter& p, QRect rect, bool raised, int strength) {
  const QColor light(255, 255, 255, strength);
  // The dark edge has twice the light one's alpha, capped: 45 gives 90, and 140 gives 255. The
  // light edge uses strength unchanged, so it must stay within 0 to 255.
  const QColor dark(0, 0, 0, std::min(255, strength * 2));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(raised ? light : dark);
  p.drawLine(rect.topLeft(), rect.topRight());
  p.drawLine(rect.topLeft(), rect.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(rect.bottomLeft(), rect.bottomRight());
  p.drawLine(rect.topRight(), rect.bottomRight());
  p.restore();
}

void RecessedPanel(QImage& image, QRect rect, uint32_t seed, QColor face) {
  // Metal goes in before the painter opens, as it overwrites the pixels that the shadow and bevel
  // then darken.
  BrushedMetal(image, rect, face, seed, 0.6);
  QPainter p(&image);
  // Inner shadow: the top rows and the left column are darker, as if the panel were
  // pressed into the face.
  for (int i = 0; i < 4; ++i) {
    p.setPen(QColor(0, 0, 0, 70 - i * 16));
    p.drawLine(rect.left() + 1, rect.top() + 1 + i, rect.right() - 1, rect.top() + 1 + i);
    p.drawLine(rect.left() + 1 + i, rect.top() + 1, rect.left() + 1 + i, rect.bottom() - 1);
  }
  Bevel(p, rect, false, 45);
}

void SectionFrame(QPainter& p, QRect rect, const QString& title, QColor titleColour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QFont font = LegendFont(7.5);
  const QFontMetricsF fm(font);
  const double textWidth = fm.horizontalAdvance(title);
  // The top line breaks for the title. With rect.left() at 100 and a text width of 40, it stops at
  // 106 and resumes at 156, and the title's box spans 108 to 152.
  const int gapLeft = rect.left() + 8;
  const int gapRight = static_cast<int>(gapLeft + textWidth + 8);
  const int top = rect.top();
  // Engraved line: a dark line with a light one below it.
  auto engrave = [&](QPoint a, QPoint b) {
    p.setPen(QColor(0, 0, 0, 150));
    p.drawLine(a, b);
    p.setPen(QColor(255, 255, 255, 28));
    // The diagonal shift serves horizontal and vertical lines alike, but puts the highlights of
    // the bottom and right edges one pixel outside rect.
    p.drawLine(a + QPoint(1, 1), b + QPoint(1, 1));
  };
  if (title.isEmpty()) {
    engrave(rect.topLeft(), rect.topRight());
  } else {
    engrave(rect.topLeft(), QPoint(gapLeft - 2, top));
    engrave(QPoint(gapRight, top), rect.topRight());
  }
  engrave(rect.topLeft(), rect.bottomLeft());
  engrave(rect.bottomLeft(), rect.bottomRight());
  engrave(rect.topRight(), rect.bottomRight());
  p.restore();
  if (!title.isEmpty()) {
    Legend(p, QRectF(gapLeft, top - 6, textWidth + 4, 12), title, titleColour, 7.5,
           Qt::AlignLeft | Qt::AlignVCenter);
  }
}

namespace {
// Only ever appended to here, so a text that overflows each time it is drawn is listed each time.
QStringList overflows;
}  // namespace

void NoteOverflow(const QString& text, double room) {
  overflows.append(QStringLiteral("\"%1\" in %2 px").arg(text).arg(room));
}

QStringList LegendOverflows() { return overflows; }

QFont LegendFont(double pixelSize, bool bold) {
  QFont font(QString::fromLatin1(kLegendFamily));
  // Every skin image is set to 96 dpi (NewImage), so a point is three quarters of a pixel
  // and fractional pixel sizes stay available.
  font.setPointSizeF(pixelSize * 72.0 / kDotsPerInch);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setStretch(QFont::Unstretched);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Shrinks unwrapped text until it fits the width; height is not checked. Text that still does not
// fit is noted and drawn all the same.
void Legend(QPainter& p, QRectF rect, const QString& text, QColor colour, double pixelSize,
            int flags, bool bold) {
  QFont font = LegendFont(pixelSize, bold);
  // Wrapped text takes more lines instead of a smaller face.
  const bool wraps = (flags & Qt::TextWordWrap) != 0;
  // Half-pixel steps down to a floor: a start of 7 tries 6.5, 6 and 5.5, then stops. A size of 5.5
  // or less is never reduced.
  while (!wraps && pixelSize > 5.5 && QFontMetricsF(font).horizontalAdvance(text) > rect.width()) {
    pixelSize -= 0.5;
    font = LegendFont(pixelSize, bold);
  }
  if (!wraps && QFontMetricsF(font).horizontalAdvance(text) > rect.width())
    NoteOverflow(text, rect.width());
  p.save();
  p.setFont(font);
  // Silkscreen sits on metal: a faint dark shadow below lifts it off the face.
  p.setPen(QColor(0, 0, 0, 110));
  p.drawText(rect.translated(0, 1), flags, text);
  p.setPen(colour);
  p.drawText(rect, flags, text);
  p.restore();
}

// Painted from back to front: halo, bezel, lens. The halo of a lit lamp reaches 2.6 radii, so a
// radius of 3 needs 7.8 px clear around the centre.
void Led(QPainter& p, QPointF centre, double radius, QColor colour, bool lit) {
  p.save();
  p.setPen(Qt::NoPen);
  if (lit) {
    QRadialGradient glow(centre, radius * 2.6);
    QColor halo = colour;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1, halo);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 2.6, radius * 2.6);
  }
  // Bezel.
  p.setBrush(QColor(12, 13, 15));
  p.drawEllipse(centre, radius + 1.0, radius + 1.0);
  QRadialGradient lens(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
  if (lit) {
    lens.setColorAt(0, Mix(colour, Qt::white, 0.75));
    lens.setColorAt(0.45, colour);
    lens.setColorAt(1, colour.darker(140));
  } else {
    // Unlit lenses keep a trace of their colour: a channel of 255 moves 78% of the way to 20,
    // ending near 72.
    const QColor off = Mix(colour, QColor(20, 20, 22), 0.78);
    lens.setColorAt(0, Mix(off, Qt::white, 0.18));
    lens.setColorAt(1, off.darker(130));
  }
  p.setBrush(lens);
  p.drawEllipse(centre, radius, radius);
  p.restore();
}

void LedBar(QPainter& p, QRectF rect, QColor colour, bool lit) {
  p.save();
  p.setPen(Qt::NoPen);
  if (lit) {
    QColor halo = colour;
    halo.setAlpha(70);
    p.setBrush(halo);
    p.drawRoundedRect(rect.adjusted(-2, -2, 2, 2), 3, 3);
  }
  p.setBrush(QColor(10, 10, 12));
  p.drawRoundedRect(rect.adjusted(-1, -1, 1, 1), 1.5, 1.5);
  QLinearGradient lens(rect.topLeft(), rect.bottomLeft());
  if (lit) {
    lens.setColorAt(0, Mix(colour, Qt::white, 0.6));
    lens.setColorAt(0.5, colour);
    lens.setColorAt(1, colour.darker(125));
  } else {
    const QColor off = Mix(colour, QColor(20, 20, 22), 0.8);
    lens.setColorAt(0, Mix(off, Qt::white, 0.12));
    lens.setColorAt(1, off.darker(120));
  }
  p.setBrush(lens);
  p.drawRoundedRect(rect, 1, 1);
  p.restore();
}

void Key(QPainter& p, QRect rect, const QString& legend, QColor colour, bool on, double pixelSize) {
  p.save();
  const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
  // Well around the cap.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(14, 15, 18));
  p.drawRoundedRect(r, 3, 3);
  // A 40 x 16 rect leaves a 37 x 13 cap: half a pixel, then one more, comes off every side.
  const QRectF cap = r.adjusted(1, 1, -1, -1);
  QLinearGradient face(cap.topLeft(), cap.bottomLeft());
  if (on) {
    face.setColorAt(0, Mix(colour, Qt::white, 0.35));
    face.setColorAt(0.5, colour);
    face.setColorAt(1, colour.darker(150));
  } else {
    face.setColorAt(0, QColor(84, 89, 98));
    face.setColorAt(0.45, QColor(60, 64, 72));
    face.setColorAt(1, QColor(42, 45, 51));
  }
  p.setBrush(face);
  p.drawRoundedRect(cap, 2.5, 2.5);
  // Top highlight of the cap.
  p.setPen(QColor(255, 255, 255, on ? 120 : 45));
  p.drawLine(QPointF(cap.left() + 2.5, cap.top() + 0.5),
             QPointF(cap.right() - 2.5, cap.top() + 0.5));
  p.restore();
  if (!legend.isEmpty()) {
    const QColor text = on ? QColor(24, 20, 14) : Palette::kLegend;
    QFont font = LegendFont(pixelSize);
    double size = pixelSize;
    // A legend keeps clear of the cap's rounded edges: it never runs closer to them than
    // kLegendMargin on either side.
    while (size > 5.5 &&
           QFontMetricsF(font).horizontalAdvance(legend) > cap.width() - 2 * kLegendMargin) {
      size -= 0.5;
      font = LegendFont(size);
    }
    if (QFontMetricsF(font).horizontalAdvance(legend) > cap.width() - 2 * kLegendMargin)
      NoteOverflow(legend, cap.width() - 2 * kLegendMargin);
    p.save();
    p.setFont(font);
    // The offset copy goes first so that the legend covers it: dark beneath light lettering when
    // off, light beneath dark lettering when on.
    if (!on) {
      p.setPen(QColor(0, 0, 0, 140));
      p.drawText(cap.translated(0, 1), Qt::AlignCenter, legend);
    } else {
      p.setPen(QColor(255, 255, 255, 90));
      p.drawText(cap.translated(0, 1), Qt::AlignCenter, legend);
    }
    p.setPen(text);
    p.drawText(cap, Qt::AlignCenter, legend);
    p.restore();
  }
}

void Screw(QPainter& p, QPointF centre, double radius, double angleDegrees) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 120));
  p.drawEllipse(centre + QPointF(0.5, 1), radius + 0.8, radius + 0.8);
  QRadialGradient head(centre - QPointF(radius * 0.4, radius * 0.4), radius * 1.6);
  head.setColorAt(0, QColor(196, 200, 207));
  head.setColorAt(0.6, QColor(118, 123, 131));
  head.setColorAt(1, QColor(62, 66, 72));
  p.setBrush(head);
  p.drawEllipse(centre, radius, radius);
  // From here on coordinates are relative to the centre, so the cross turns about it. The head is
  // painted before the rotation, which keeps its highlight at the upper left whatever the angle.
  p.translate(centre);
  p.rotate(angleDegrees);
  p.setPen(QPen(QColor(34, 36, 40), std::max(1.0, radius * 0.28), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-radius * 0.62, 0), QPointF(radius * 0.62, 0));
  p.drawLine(QPointF(0, -radius * 0.62), QPointF(0, radius * 0.62));
  p.restore();
}

void GlassWindow(QPainter& p, QRect rect, QColor tint) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  // Bezel: dark outer ring, then the glass with a soft vertical gradient and a sheen.
  p.setBrush(QColor(8, 9, 10));
  p.drawRect(rect);
  QLinearGradient glass(rect.topLeft(), rect.bottomLeft());
  glass.setColorAt(0, Mix(tint, Qt::black, 0.35));
  glass.setColorAt(0.5, tint);
  glass.setColorAt(1, Mix(tint, Qt::black, 0.25));
  p.setBrush(glass);
  // One pixel smaller on each side, so the dark fill beneath remains visible as the ring.
  p.drawRect(rect.adjusted(1, 1, -1, -1));
  p.setPen(QColor(255, 255, 255, 22));
  p.drawLine(rect.left() + 2, rect.top() + 2, rect.right() - 2, rect.top() + 2);
  p.setPen(QColor(255, 255, 255, 40));
  p.drawLine(rect.left() + 1, rect.bottom(), rect.right(), rect.bottom());
  p.drawLine(rect.right(), rect.top() + 1, rect.right(), rect.bottom());
  p.restore();
}

void DropArrow(QPainter& p, QRectF rect, QColor colour) {
  // Only the centre of rect matters; the arrow is always 7 px wide and 4 high and is not clipped
  // to a smaller rect.
  const QPointF c = rect.center();
  QPainterPath path;
  path.moveTo(c.x() - 3.5, c.y() - 1.5);
  path.lineTo(c.x() + 3.5, c.y() - 1.5);
  path.lineTo(c.x(), c.y() + 2.5);
  path.closeSubpath();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
  p.restore();
}

}  // namespace Calyxon::SkinGen
