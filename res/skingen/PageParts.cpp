#include "res/skingen/PageParts.h"

#include "res/skingen/Geometry.h"
#include "res/skingen/Paint.h"

namespace Calyxon::SkinGen {

namespace {
// The ground of the strip panels matches the ground of knob and fader bitmaps, so those
// controls sit in the panel without a visible edge.
const QColor kPanelGround = Palette::kGround;
}  // namespace

QImage PageBase(int seed) {
  QImage image = NewImage(kPageWidth, kPageHeight);
  BrushedMetal(image, Bounds(image), Palette::kMetal, static_cast<uint32_t>(seed));
  return image;
}

void StripPanel(QImage& image, QRect rect, const QString& title, uint32_t seed,
                QColor titleColour) {
  {
    QPainter p(&image);
    p.fillRect(rect, kPanelGround);
  }
  // A faint grain only, so that the panel and the flat ground of the controls agree.
  QImage grain = NewImage(rect.width(), rect.height());
  BrushedMetal(grain, Bounds(grain), kPanelGround, seed, 0.25);
  {
    QPainter p(&image);
    p.drawImage(rect.topLeft(), grain);
    for (int i = 0; i < 3; ++i) {
      p.setPen(QColor(0, 0, 0, 60 - i * 18));
      p.drawLine(rect.left() + 1, rect.top() + 1 + i, rect.right() - 1, rect.top() + 1 + i);
    }
    Bevel(p, rect, false, 45);
  }
  if (!title.isEmpty()) {
    QPainter p;
    BeginPainter(p, image);
    Legend(p, QRectF(rect.left() + 1, rect.top() + 2, rect.width() - 2, 12), title, titleColour, 8,
           Qt::AlignCenter);
    p.end();
  }
}

void MeterScale(QPainter& p, int meterTop, int tickX, bool labelsRight) {
  struct Mark {
    double db;
    const char* text;
  };
  // Row r of a meter shows r x 0.3 dB below full scale.
  const Mark marks[] = {{0, "0"},    {-3, "3"},   {-6, "6"},   {-12, "12"},  {-18, "18"},
                        {-24, "24"}, {-30, "30"}, {-40, "40"}, {-47.4, "47"}};
  for (const Mark& m : marks) {
    const double y = meterTop + (-m.db / 0.3) + 0.5;
    p.setPen(Palette::kLegendDim);
    const double x0 = labelsRight ? tickX : tickX - 4;
    p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y));
    const QRectF box =
        labelsRight ? QRectF(tickX + 6, y - 5, 16, 10) : QRectF(tickX - 22, y - 5, 16, 10);
    Legend(p, box, QString::fromUtf8(m.text), Palette::kLegendDim, 6.5,
           (labelsRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, false);
  }
}

void UpwardLegend(QPainter& p, QRectF rect, const QString& text, QColor colour, double pixelSize) {
  p.save();
  p.translate(rect.left(), rect.bottom());
  p.rotate(-90);
  Legend(p, QRectF(0, 0, rect.height(), rect.width()), text, colour, pixelSize, Qt::AlignCenter);
  p.restore();
}

void LegendLamp(QPainter& p, QPointF at, QColor colour, const QString& text, bool bar) {
  if (bar) {
    LedBar(p, QRectF(at.x() - 5, at.y() - 2.5, 10, 5), colour, true);
  } else {
    Led(p, at, 3, colour, true);
  }
  Legend(p, QRectF(at.x() + 7, at.y() - 6, 130, 12), text, Palette::kLegend, 7,
         Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace Calyxon::SkinGen
