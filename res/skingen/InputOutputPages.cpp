// The input and output page backgrounds: one panel per channel strip under the strip's
// controls, the digital and headphone sections, the master section, and legend blocks.
#include "res/ResourceIds.h"
#include "res/skingen/Geometry.h"
#include "res/skingen/PageParts.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

constexpr int kStripPanelTop = 1;

QRect StripRect(int c, int bottom) {
  return QRect(StripX(c) - 2, kStripPanelTop, kStripWidth + 4, bottom - kStripPanelTop);
}

void Caption(QPainter& p, QRectF r, const QString& text, QColor colour = Palette::kLegendDim) {
  Legend(p, r, text, colour, 7, Qt::AlignCenter);
}

}  // namespace

QImage PaintInputPage(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapInputPage);
  for (int c = 0; c < 8; ++c) {
    StripPanel(image, StripRect(c, 334), QStringLiteral("AI %1").arg(c + 1),
               static_cast<uint32_t>(1330 + c), Palette::kLegend);
  }
  // Digital input: type selector, lock and rate lamps, two meters.
  StripPanel(image, QRect(386, kStripPanelTop, 66, 333), QStringLiteral("DIGITAL IN"), 1338,
             Palette::kCyan);
  // Legend block.
  StripPanel(image, QRect(456, kStripPanelTop, 181, 333), QStringLiteral("INPUTS"), 1339,
             Palette::kAccent);

  QPainter p;
  BeginPainter(p, image);
  // In the fader column of a line channel only the two line-up buttons show; the column
  // says what they set.
  for (int c = 0; c < 8; ++c) {
    UpwardLegend(p, QRectF(StripX(c), 130, 20, 60), QStringLiteral("LINE-UP"), Palette::kLegendDim,
                 7);
  }
  // The mid+side switches decode the pairs 1&2 and 3&4; the other pairs are marked as pairs.
  for (int k = 2; k < 4; ++k) {
    const int x0 = PairX(k);
    p.setPen(QColor(0, 0, 0, 140));
    p.drawLine(x0 + 2, kBottomRowTop + 8, x0 + 84, kBottomRowTop + 8);
    p.setPen(QColor(255, 255, 255, 28));
    p.drawLine(x0 + 2, kBottomRowTop + 9, x0 + 84, kBottomRowTop + 9);
  }
  Caption(p, QRectF(PairX(2), kBottomRowTop, 86, 16), QString());
  for (int k = 0; k < 2; ++k) {
    Caption(p, QRectF(399 + 20 * k - 2, 292, 21, 12), QString::number(k + 1));
  }

  // Scale for every meter of the page, on the left edge of the legend block.
  MeterScale(p, kMeterTop, 482, false);
  Legend(p, QRectF(458, kMeterTop - 14, 26, 10), QStringLiteral("dBFS"), Palette::kLegendDim, 6.5,
         Qt::AlignRight | Qt::AlignVCenter, false);
  const double x = 496;
  LegendLamp(p, QPointF(x, 34), Palette::kRed, QStringLiteral("OVERLOAD"), true);
  LegendLamp(p, QPointF(x, 50), Palette::kAccent, QStringLiteral("CLIPSAFE ACTIVE"));
  LegendLamp(p, QPointF(x, 66), Palette::kGreen, QStringLiteral("LINE"));
  LegendLamp(p, QPointF(x, 82), Palette::kRed, QStringLiteral("MIC  ·  INPUTS 1-4"));
  LegendLamp(p, QPointF(x, 98), Palette::kYellow, QStringLiteral("INST  ·  INPUTS 1-2"));
  const struct {
    const char* key;
    const char* text;
  } notes[] = {
      {"CLIPSAFE", "soft limiter before A/D"},
      {"+48V", "phantom power"},
      {"80Hz", "low-cut filter"},
      {"RIAA", "phono, inputs 1-2"},
      {"+4 / -10", "line-up dBu / dBV"},
      {"M/S", "mid+side decode"},
  };
  for (int i = 0; i < 6; ++i) {
    const double y = 150 + i * 22;
    Legend(p, QRectF(x - 4, y, 56, 12), QString::fromUtf8(notes[i].key), Palette::kLegend, 7,
           Qt::AlignLeft | Qt::AlignVCenter);
    Legend(p, QRectF(x - 4, y + 10, 136, 11), QString::fromUtf8(notes[i].text), Palette::kLegendDim,
           6.5, Qt::AlignLeft | Qt::AlignVCenter, false);
  }
  p.end();
  return image;
}

QImage PaintOutputPage(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapOutputPage);
  for (int c = 0; c < 8; ++c) {
    StripPanel(image, StripRect(c, 304), QStringLiteral("AO %1").arg(c + 1),
               static_cast<uint32_t>(1340 + c), Palette::kLegend);
  }
  // Per output pair: the headphone source button and the pair's source selector.
  for (int k = 0; k < 5; ++k) {
    const int x0 = k < 4 ? PairX(k) : 391 - 15;
    StripPanel(image, QRect(x0 - 2 + (k < 4 ? 0 : 12), 306, k < 4 ? 90 : 64, 50), QString(),
               static_cast<uint32_t>(1350 + k), Palette::kLegend);
  }
  StripPanel(image, QRect(388, kStripPanelTop, 122, 303), QStringLiteral("DIGITAL OUT"), 1348,
             Palette::kCyan);
  StripPanel(image, QRect(456, 306, 64, 50), QString(), 1355, Palette::kLegend);
  StripPanel(image, QRect(514, kStripPanelTop, 123, 196), QStringLiteral("MASTER VOLUME"), 1349,
             Palette::kAccent);
  StripPanel(image, QRect(514, 200, 123, 156), QStringLiteral("OUTPUTS"), 1356, Palette::kAccent);

  QPainter p;
  BeginPainter(p, image);
  for (int c = 0; c < 8; ++c) {
    UpwardLegend(p, QRectF(StripX(c), 130, 20, 60), QStringLiteral("LINE-UP"), Palette::kLegendDim,
                 7);
  }
  // Pair captions between the headphone button and the source selector.
  static const char* const kPairs[] = {"AO 1/2", "AO 3/4", "AO 5/6", "AO 7/8", "DO 1/2"};
  for (int k = 0; k < 5; ++k) {
    const double left = k < 4 ? 23 + 92 * k : 391;
    Legend(p, QRectF(left, 323, 56, 12), QString::fromUtf8(kPairs[k]), Palette::kLegend, 7.5,
           Qt::AlignCenter);
  }
  Legend(p, QRectF(460, 309, 56, 12), QStringLiteral("PHONES"), Palette::kLegend, 7.5,
         Qt::AlignCenter);
  Legend(p, QRectF(460, 322, 56, 12), QStringLiteral("SOURCE"), Palette::kLegendDim, 6.5,
         Qt::AlignCenter);
  // Digital output selectors: their labels to the right.
  const char* const kRows[] = {"BITS", "STATUS", "RATE", "SYNC"};
  for (int i = 0; i < 4; ++i) {
    Legend(p, QRectF(450, 38 + 18 * i, 56, 16), QString::fromUtf8(kRows[i]), Palette::kLegendDim, 7,
           Qt::AlignLeft | Qt::AlignVCenter);
  }
  Legend(p, QRectF(442, 18, 64, 16), QStringLiteral("TO MASTER"), Palette::kLegendDim, 6.5,
         Qt::AlignLeft | Qt::AlignVCenter);
  Caption(p, QRectF(396, 292, 44, 11), QStringLiteral("DO"));
  Caption(p, QRectF(456, 292, 44, 11), QStringLiteral("PHONES"));
  // Master section: the knob's lamp ring reads -inf to 0 dB.
  Legend(p, QRectF(562, 18, 70, 16), QStringLiteral("◂ VOLUME"), Palette::kLegendDim, 6.5,
         Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(516, 157, 34, 16), QStringLiteral("dB"), Palette::kLegendDim, 7,
         Qt::AlignRight | Qt::AlignVCenter);
  const struct {
    const char* key;
    const char* text;
  } notes[] = {
      {"MASTER", "output follows the knob"},
      {"PHONES", "phones hear this bus"},
      {"DAW / Mixer", "source of the pair"},
      {"+4 / -10", "line-up dBu / dBV"},
  };
  for (int i = 0; i < 4; ++i) {
    const double y = 218 + i * 24;
    Legend(p, QRectF(522, y, 112, 11), QString::fromUtf8(notes[i].key), Palette::kLegend, 7,
           Qt::AlignLeft | Qt::AlignVCenter);
    Legend(p, QRectF(522, y + 10, 112, 11), QString::fromUtf8(notes[i].text), Palette::kLegendDim,
           6.5, Qt::AlignLeft | Qt::AlignVCenter, false);
  }
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
