// Rotary controls: the pan and balance knob (41 frames of 40x40, sweep 260 degrees,
// frame 20 straight up) and the master volume knob (29 frames of 104x104 over four strips,
// sweep 315 degrees). Frame i turns the pointer to an angle proportional to i.
#include <QConicalGradient>
#include <QPainterPath>
#include <QtMath>

#include "res/ResourceIds.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

const QColor kKnobGround = Palette::kGround;

constexpr int kPanFrames = 41;
constexpr double kPanSweep = 260.0;
constexpr int kVolumeFrames = 29;
constexpr double kVolumeSweep = 315.0;
// Frames of the master volume knob held by each of its four strips.
constexpr int kVolumeStrips[][2] = {{Res::kBitmapVolumeKnob1, 6},
                                    {Res::kBitmapVolumeKnob2, 8},
                                    {Res::kBitmapVolumeKnob3, 8},
                                    {Res::kBitmapVolumeKnob4, 7}};

// A point at `radius` and `degrees` clockwise from straight up.
QPointF Polar(QPointF centre, double radius, double degrees) {
  const double a = qDegreesToRadians(degrees);
  return centre + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

// Machined knob: shadow, knurled skirt, brushed cap and a pointer at `degrees`.
void KnobBody(QPainter& p, QPointF c, double radius, double degrees, QColor pointer) {
  p.save();
  p.setPen(Qt::NoPen);
  QRadialGradient shadow(c + QPointF(0, radius * 0.12), radius * 1.25);
  shadow.setColorAt(0.75, QColor(0, 0, 0, 150));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  p.setBrush(shadow);
  p.drawEllipse(c + QPointF(0, radius * 0.12), radius * 1.25, radius * 1.25);

  // Skirt with knurling that turns with the knob.
  p.setBrush(QColor(22, 23, 26));
  p.drawEllipse(c, radius, radius);
  const int ridges = radius > 20 ? 48 : 20;
  p.setPen(QPen(QColor(70, 74, 80), radius > 20 ? 1.2 : 0.9));
  for (int k = 0; k < ridges; ++k) {
    const double a = degrees + 360.0 * k / ridges;
    p.drawLine(Polar(c, radius * 0.86, a), Polar(c, radius * 0.99, a));
  }
  // Cap: brushed aluminium, its reflections fixed to the light above.
  const double cap = radius * 0.78;
  QConicalGradient brushed(c, 90);
  brushed.setColorAt(0.00, QColor(200, 204, 210));
  brushed.setColorAt(0.12, QColor(128, 132, 139));
  brushed.setColorAt(0.25, QColor(176, 180, 187));
  brushed.setColorAt(0.38, QColor(104, 108, 115));
  brushed.setColorAt(0.50, QColor(188, 192, 198));
  brushed.setColorAt(0.62, QColor(112, 116, 123));
  brushed.setColorAt(0.75, QColor(170, 174, 181));
  brushed.setColorAt(0.88, QColor(120, 124, 131));
  brushed.setColorAt(1.00, QColor(200, 204, 210));
  p.setPen(QPen(QColor(40, 42, 46), 1));
  p.setBrush(brushed);
  p.drawEllipse(c, cap, cap);
  QRadialGradient dome(c - QPointF(cap * 0.3, cap * 0.4), cap * 1.4);
  dome.setColorAt(0, QColor(255, 255, 255, 60));
  dome.setColorAt(1, QColor(0, 0, 0, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(dome);
  p.drawEllipse(c, cap, cap);

  // Pointer: a filled groove from near the centre to the rim of the cap.
  const double width = radius > 20 ? 3.2 : 2.0;
  p.setPen(QPen(QColor(20, 20, 22), width + 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(Polar(c, cap * 0.30, degrees), Polar(c, cap * 0.92, degrees));
  p.setPen(QPen(pointer, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(Polar(c, cap * 0.30, degrees), Polar(c, cap * 0.92, degrees));
  p.restore();
}

void PanFrame(QPainter& p, QRect r, int frame) {
  const QPointF c = QRectF(r).center();
  const double start = -kPanSweep / 2;
  const double angle = start + kPanSweep * frame / (kPanFrames - 1);
  p.fillRect(r, kKnobGround);
  // Scale dots, the centre one brighter, and the L and R ends.
  p.setPen(Qt::NoPen);
  for (int k = 0; k <= 10; ++k) {
    const double a = start + kPanSweep * k / 10;
    p.setBrush(k == 5 ? Palette::kLegend : Palette::kLegendDim);
    p.drawEllipse(Polar(c, 18, a), k == 5 ? 1.1 : 0.8, k == 5 ? 1.1 : 0.8);
  }
  Legend(p, QRectF(r.left() + 1, r.bottom() - 9, 8, 9), QStringLiteral("L"), Palette::kLegendDim,
         6.5);
  Legend(p, QRectF(r.right() - 8, r.bottom() - 9, 8, 9), QStringLiteral("R"), Palette::kLegendDim,
         6.5);
  // Amber arc from the centre to the pointer, as a ring light.
  if (frame != (kPanFrames - 1) / 2) {
    const QRectF ring(c.x() - 15, c.y() - 15, 30, 30);
    p.setPen(QPen(Palette::kAccent, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt's arcs run counter-clockwise from three o'clock, in 1/16 degrees.
    const double from = 90.0;
    const double span = -angle;
    p.drawArc(ring, static_cast<int>(from * 16), static_cast<int>(std::lround(span * 16)));
  }
  KnobBody(p, c, 12.5, angle, QColor(250, 250, 250));
}

void VolumeFrame(QPainter& p, QRect r, int frame) {
  const QPointF c = QRectF(r).center();
  const double start = -kVolumeSweep / 2;
  const double angle = start + kVolumeSweep * frame / (kVolumeFrames - 1);
  p.fillRect(r, kKnobGround);
  // Ring of lamps that light up to the knob's position; position 0 (off) lights none.
  for (int k = 0; k < kVolumeFrames; ++k) {
    const double a = start + kVolumeSweep * k / (kVolumeFrames - 1);
    const bool lit = frame > 0 && k <= frame;
    const QColor colour = k >= 25 ? Palette::kRed : Palette::kAccent;
    p.setPen(Qt::NoPen);
    if (lit) {
      QColor halo = colour;
      halo.setAlpha(80);
      p.setBrush(halo);
      p.drawEllipse(Polar(c, 46, a), 3.2, 3.2);
    }
    p.setBrush(lit ? Mix(colour, Qt::white, 0.25) : Mix(colour, QColor(20, 20, 22), 0.8));
    p.drawEllipse(Polar(c, 46, a), 1.8, 1.8);
  }
  Legend(p, QRectF(r.left() + 2, r.bottom() - 13, 22, 12), QStringLiteral("-∞"),
         Palette::kLegendDim, 8, Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(r.right() - 22, r.bottom() - 13, 21, 12), QStringLiteral("0"),
         Palette::kLegendDim, 8, Qt::AlignRight | Qt::AlignVCenter);
  KnobBody(p, c, 37, angle, Palette::kAccent);
}

}  // namespace

QImage PaintKnob(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, kKnobGround);
  QPainter p;
  BeginPainter(p, image);
  const int size = l.height;
  if (l.id == Res::kBitmapPanKnob) {
    for (int f = 0; f < l.frames; ++f) {
      p.setClipRect(QRect(f * size, 0, size, size));
      PanFrame(p, QRect(f * size, 0, size, size), f);
    }
  } else {
    int first = 0;
    for (const auto& strip : kVolumeStrips) {
      if (strip[0] == l.id) break;
      first += strip[1];
    }
    for (int f = 0; f < l.frames; ++f) {
      p.setClipRect(QRect(f * size, 0, size, size));
      VolumeFrame(p, QRect(f * size, 0, size, size), first + f);
    }
  }
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
