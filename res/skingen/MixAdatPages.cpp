// The mix page background (shared by the six mixes: twelve strips in six pairs and the
// mix bus) and the ADAT page background.
#include <QPainterPath>

#include "res/ResourceIds.h"
#include "res/skingen/Geometry.h"
#include "res/skingen/PageParts.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {

// The layout is ignored, since PageBase fixes the size. The panels come first because StripPanel
// opens painters of its own on the image, and an image takes only one active painter at a time; p
// therefore begins after the last panel.
QImage PaintMixPage(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapMixPage);
  static const char* const kPairs[] = {"AI 1/2", "AI 3/4", "AI 5/6", "AI 7/8", "DI 1/2", "DAW 1/2"};
  for (int k = 0; k < 6; ++k) {
    // The colour follows the index into kPairs: 0 to 3 take the plain legend colour, 4 cyan and 5
    // blue, so reordering the names means changing these tests too.
    const QColor colour = k < 4 ? Palette::kLegend : k == 4 ? Palette::kCyan : Palette::kBlue;
    StripPanel(image, QRect(PairX(k) - 2, 1, 90, 333), QString::fromUtf8(kPairs[k]),
               static_cast<uint32_t>(1350 + k), colour);
  }
  // With an empty title StripPanel letters nothing; MIX BUS is drawn further down instead. The
  // panel covers rows 1 to 355, 22 more than the strips, which leaves room for the OUTPUT legend
  // at 336 to 350.
  StripPanel(image, QRect(560, 1, 77, 355), QString(), 1357, Palette::kAccent);

  QPainter p;
  BeginPainter(p, image);
  // The computer playback pair is always a stereo pair: no link switch of its own.
  Legend(p, QRectF(PairX(5), kBottomRowTop, 86, 16), QStringLiteral("STEREO"), Palette::kLegendDim,
         7, Qt::AlignCenter);
  // Bus section.
  Legend(p, QRectF(562, 18, 73, 12), QStringLiteral("MIX BUS"), Palette::kAccent, 8,
         Qt::AlignCenter);
  Legend(p, QRectF(562, 44, 73, 11), QStringLiteral("SOURCE"), Palette::kLegendDim, 6.5,
         Qt::AlignCenter);
  for (int k = 0; k < 2; ++k) {
    Legend(p, QRectF(565 + 20 * k, 292, 17, 11), QString::fromUtf8(k == 0 ? "L" : "R"),
           Palette::kLegendDim, 7, Qt::AlignCenter);
  }
  Legend(p, QRectF(562, 336, 73, 14), QStringLiteral("OUTPUT"), Palette::kLegendDim, 7,
         Qt::AlignCenter);
  p.end();
  return image;
}

QImage PaintAdatPage(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapAdatPage);
  StripPanel(image, QRect(6, 1, 384, 333), QStringLiteral("ADAT OPTICAL  ·  8 CHANNELS"), 1360,
             Palette::kAccent);
  StripPanel(image, QRect(396, 1, 241, 333), QStringLiteral("ABOUT ADAT"), 1361, Palette::kAccent);

  QPainter p;
  BeginPainter(p, image);
  Legend(p, QRectF(40, 24, 86, 16), QStringLiteral("METERS"), Palette::kLegend, 7.5,
         Qt::AlignRight | Qt::AlignVCenter);
  for (int k = 0; k < 8; ++k) {
    // Columns are 46 px apart, so x runs from 31 to 353. Each slot starts 4 px further left and is
    // 25 wide, the last ending at 374, inside the panel's 390.
    const int x = 31 + 46 * k;
    // A slot round each meter and its overload lamp.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(14, 15, 18));
    p.drawRoundedRect(QRectF(x - 4, kOverloadTop - 4, 25, 188), 3, 3);
    Legend(p, QRectF(x - 4, 294, 25, 12), QString::number(k + 1), Palette::kLegend, 8,
           Qt::AlignCenter);
  }
  // The ticks end at 25, two pixels short of the first slot, which starts at 31 - 4 = 27.
  MeterScale(p, kMeterTop, 25, false);
  Legend(p, QRectF(4, kMeterTop - 24, 24, 10), QStringLiteral("dBFS"), Palette::kLegendDim, 6.5,
         Qt::AlignRight | Qt::AlignVCenter, false);

  // The optical port, drawn as on the unit's rear panel.
  const QRectF port(420, 28, 40, 30);
  p.setPen(QPen(QColor(8, 9, 10), 1));
  p.setBrush(QColor(18, 19, 22));
  p.drawRoundedRect(port, 4, 4);
  QPainterPath opening;
  opening.moveTo(port.left() + 10, port.bottom() - 7);
  opening.lineTo(port.left() + 10, port.top() + 12);
  opening.lineTo(port.left() + 15, port.top() + 7);
  opening.lineTo(port.right() - 15, port.top() + 7);
  opening.lineTo(port.right() - 10, port.top() + 12);
  opening.lineTo(port.right() - 10, port.bottom() - 7);
  opening.closeSubpath();
  p.setBrush(QColor(4, 4, 5));
  p.drawPath(opening);
  Led(p, port.center() + QPointF(0, 2), 2.5, Palette::kRed, true);
  Legend(p, QRectF(470, 28, 160, 14), QStringLiteral("OPTICAL IN / OUT"), Palette::kLegend, 8,
         Qt::AlignLeft | Qt::AlignVCenter);
  Legend(p, QRectF(470, 44, 160, 12), QStringLiteral("8 channels at 44.1 / 48 kHz"),
         Palette::kLegendDim, 7, Qt::AlignLeft | Qt::AlignVCenter, false);

  const struct {
    const char* key;
    const char* text;
  } notes[] = {
      {"SEND", "meters of the channels sent out"},
      {"RETURN", "meters of the channels coming in"},
      {"ADAT MODE", "None, Send, Return, Send/Rtn, Direct"},
      {"", "chosen in the header"},
      {"176.4 / 192 kHz", "ADAT is not available"},
  };
  for (int i = 0; i < 5; ++i) {
    // Rows are 26 px apart, but the fourth moves up by 14 so that its text, at 144 + 12 = 156,
    // sits one 12 px line below the third row's text at 144. The fifth moves up equally: y is 80,
    // 106, 132, 144, 170. The tests on i tie this to the order of notes.
    const double y = 80 + i * 26 - (i == 3 ? 14 : 0) - (i == 4 ? 14 : 0);
    if (notes[i].key[0] != '\0') {
      Legend(p, QRectF(410, y, 220, 12), QString::fromUtf8(notes[i].key), Palette::kLegend, 7.5,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    Legend(p, QRectF(410, y + 12, 220, 12), QString::fromUtf8(notes[i].text), Palette::kLegendDim,
           7, Qt::AlignLeft | Qt::AlignVCenter, false);
  }
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
