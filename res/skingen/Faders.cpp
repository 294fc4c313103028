// Faders and meters: the fader track (20x199, thumb travel 0..165), the three fader caps
// (14x33; microphone red, instrument yellow, mixer white) and the meter strip (two 17x159
// columns, unlit and lit; row 0 is full scale, each row 0.3 dB, row 158 the frame line
// both columns share).
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "res/ResourceIds.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

const QColor kGround = Palette::kGround;
constexpr int kThumbHeight = 33;
constexpr int kTravel = 199 - kThumbHeight;  // thumb tops 0..165

QImage Track(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, kGround);
  QPainter p;
  BeginPainter(p, image);
  const double top = kThumbHeight / 2.0;      // centre of the thumb at position 0
  const double bottom = top + (kTravel - 1);  // and at the last position
  // Scale ticks on both sides, longer at the ends and the middle.
  for (int k = 0; k <= 10; ++k) {
    const double y = std::round(top + (bottom - top) * k / 10) + 0.5;
    const bool major = k == 0 || k == 5 || k == 10;
    p.setPen(major ? Palette::kLegend : Palette::kLegendDim);
    p.drawLine(QPointF(0, y), QPointF(major ? 4 : 3, y));
    p.drawLine(QPointF(l.width - (major ? 4 : 3), y), QPointF(l.width, y));
  }
  // The slot the cap runs in.
  const QRectF slot(8, top - 4, 4, bottom - top + 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(6, 6, 7));
  p.drawRoundedRect(slot, 2, 2);
  p.setPen(QColor(255, 255, 255, 40));
  p.drawLine(QPointF(slot.left() + 0.5, slot.bottom() + 0.5),
             QPointF(slot.right() - 0.5, slot.bottom() + 0.5));
  p.end();
  return image;
}

QImage Thumb(const SkinLayout& l) {
  // The cap is copied over the track unblended, so its corners carry the track's ground.
  QImage image = NewImage(l.width, l.height, kGround);
  QPainter p;
  BeginPainter(p, image);
  const QColor line = l.id == Res::kBitmapMicThumb    ? Palette::kRed
                      : l.id == Res::kBitmapInstThumb ? Palette::kYellow
                                                      : QColor(245, 245, 245);
  const QRectF cap(0.5, 0.5, l.width - 1, l.height - 1);
  p.setPen(QColor(6, 6, 7));
  QLinearGradient body(0, 0, 0, l.height);
  body.setColorAt(0.00, QColor(120, 125, 133));
  body.setColorAt(0.45, QColor(62, 65, 72));
  body.setColorAt(0.50, QColor(40, 42, 47));
  body.setColorAt(0.55, QColor(62, 65, 72));
  body.setColorAt(1.00, QColor(28, 30, 34));
  p.setBrush(body);
  p.drawRoundedRect(cap, 2, 2);
  // Grip ridges above and below the centre line.
  for (int k = 0; k < 5; ++k) {
    const double yTop = 3.5 + k * 2.4;
    const double yBottom = l.height - 3.5 - k * 2.4;
    p.setPen(QColor(0, 0, 0, 130));
    p.drawLine(QPointF(2, yTop + 0.8), QPointF(l.width - 2, yTop + 0.8));
    p.drawLine(QPointF(2, yBottom - 0.8), QPointF(l.width - 2, yBottom - 0.8));
    p.setPen(QColor(255, 255, 255, 50));
    p.drawLine(QPointF(2, yTop), QPointF(l.width - 2, yTop));
    p.drawLine(QPointF(2, yBottom), QPointF(l.width - 2, yBottom));
  }
  // Centre line: where the value reads.
  p.setPen(Qt::NoPen);
  p.setBrush(line);
  p.drawRect(QRectF(1, l.height / 2.0 - 1, l.width - 2, 2));
  p.end();
  return image;
}

// Lit colour of a meter row: red over the top 3 dB, amber down to -12 dB, green below,
// blended over a few rows at each change.
QColor MeterColour(int row) {
  const QColor red(255, 52, 40);
  const QColor amber(255, 190, 40);
  const QColor green(70, 230, 90);
  if (row <= 8) return red;
  if (row <= 12) return Mix(red, amber, (row - 8) / 4.0);
  if (row <= 38) return amber;
  if (row <= 44) return Mix(amber, green, (row - 38) / 6.0);
  return green;
}

// The meter is drawn pixel by pixel in its logical rows (a row is 0.3 dB); at scale 2
// each logical pixel covers a square of device pixels.
void MeterColumn(QImage& image, int x0, bool lit) {
  constexpr int kWidth = 17;
  constexpr int kBarRows = 158;
  const int scale = static_cast<int>(image.devicePixelRatio());
  for (int dy = 0; dy < image.height(); ++dy) {
    const int y = dy / scale;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(dy));
    for (int dx = 0; dx < kWidth * scale; ++dx) {
      const int x = dx / scale;
      QColor c(9, 10, 12);  // bezel
      if (y == kBarRows) {
        c = QColor(58, 62, 70);  // frame line under the bar, alike in both columns
      } else if (x >= 2 && x <= 14) {
        const QColor base = MeterColour(y);
        // Cylindrical shading across the bar and a faint segment grain every third row.
        const double across = 1.0 - std::pow(std::abs(x - 8) / 7.0, 2) * 0.35;
        const double grain = (y % 3 == 2) ? 0.72 : 1.0;
        if (lit) {
          const double k = across * grain;
          c = QColor(std::clamp(static_cast<int>(base.red() * k), 0, 255),
                     std::clamp(static_cast<int>(base.green() * k), 0, 255),
                     std::clamp(static_cast<int>(base.blue() * k), 0, 255));
        } else {
          const QColor off = Mix(base, QColor(16, 17, 20), 0.84);
          const double k = (0.8 + across * 0.2) * (grain < 1 ? 0.85 : 1.0);
          c = QColor(static_cast<int>(off.red() * k), static_cast<int>(off.green() * k),
                     static_cast<int>(off.blue() * k));
        }
      } else if (x == 1 || x == 15) {
        c = QColor(20, 21, 24);
      }
      line[x0 * scale + dx] = c.rgb();
    }
  }
}

QImage Meter(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height, QColor(9, 10, 12));
  MeterColumn(image, 0, false);
  MeterColumn(image, l.width / 2, true);
  return image;
}

}  // namespace

QImage PaintFaderPart(const SkinLayout& layout) {
  return layout.id == Res::kBitmapFaderTrack ? Track(layout) : Thumb(layout);
}

QImage PaintMeter(const SkinLayout& layout) { return Meter(layout); }

}  // namespace Calyxon::SkinGen
