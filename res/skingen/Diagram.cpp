// The diagram page: a block diagram of the unit's signal flow, from the analogue, digital
// and ADAT inputs through the preamps, Clipsafe and the converters to the FireWire link
// and the monitor mixer, and on through the output source choice and the master volume
// to the analogue, digital, ADAT and headphone outputs.
#include <QPainterPath>
#include <QtMath>

#include "res/ResourceIds.h"
#include "res/skingen/PageParts.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

const QColor kAnalogue = Palette::kAccent;
const QColor kDigital = Palette::kCyan;
const QColor kComputer = Palette::kBlue;

void Block(QPainter& p, QRectF r, const QString& title, const QString& detail, QColor edge) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(r.translated(1.5, 2), 4, 4);
  QLinearGradient face(r.topLeft(), r.bottomLeft());
  face.setColorAt(0, QColor(44, 48, 55));
  face.setColorAt(1, QColor(28, 31, 36));
  p.setBrush(face);
  p.setPen(QPen(edge, 1.2));
  p.drawRoundedRect(r, 4, 4);
  p.restore();
  const bool twoLines = !detail.isEmpty();
  Legend(
      p,
      QRectF(r.left() + 2, r.top() + (twoLines ? 3 : 0), r.width() - 4, twoLines ? 13 : r.height()),
      title, Palette::kLegend, 8, Qt::AlignCenter);
  if (twoLines) {
    Legend(p, QRectF(r.left() + 2, r.top() + 16, r.width() - 4, r.height() - 18), detail,
           Palette::kLegendDim, 7, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, false);
  }
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour) {
  p.save();
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  const QPointF unit = d / length;
  const QPointF base = to - unit * 6.0;
  p.drawLine(from, base);
  const QPointF normal(-unit.y(), unit.x());
  QPainterPath head;
  head.moveTo(to);
  head.lineTo(base + normal * 3.2);
  head.lineTo(base - normal * 3.2);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(head);
  p.restore();
}

void Line(QPainter& p, QPointF from, QPointF to, QColor colour) {
  p.save();
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  p.restore();
}

void ColourKey(QPainter& p, QPointF at, QColor colour, const QString& text) {
  Line(p, at, at + QPointF(18, 0), colour);
  Legend(p, QRectF(at.x() + 24, at.y() - 6, 90, 12), text, Palette::kLegendDim, 7,
         Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

QImage PaintDiagram(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapDiagramPage);
  StripPanel(image, QRect(4, 1, 633, 355), QString(), 2150, Palette::kAccent);
  QPainter p;
  BeginPainter(p, image);
  Legend(p, QRectF(12, 5, 200, 14), QStringLiteral("SIGNAL FLOW"), Palette::kAccent, 9,
         Qt::AlignLeft | Qt::AlignVCenter);

  // Inputs.
  const QRectF analogueIn(10, 30, 92, 44), digitalIn(10, 96, 92, 38), adatIn(10, 156, 92, 38);
  const QRectF preamp(116, 30, 90, 44), src(116, 96, 90, 38), ad(220, 30, 34, 44);
  Block(p, analogueIn, QStringLiteral("ANALOGUE IN"), QStringLiteral("1-8 · MIC 1-4 · INST 1-2"),
        kAnalogue);
  Block(p, preamp, QStringLiteral("PREAMP"), QStringLiteral("+48V · 80Hz · RIAA · Ø · CLIPSAFE"),
        kAnalogue);
  Block(p, ad, QStringLiteral("A/D"), QString(), kAnalogue);
  Block(p, digitalIn, QStringLiteral("DIGITAL IN"), QStringLiteral("S/PDIF · TOSLINK"), kDigital);
  Block(p, src, QStringLiteral("SRC"), QStringLiteral("rate converter (DI)"), kDigital);
  Block(p, adatIn, QStringLiteral("ADAT IN"), QStringLiteral("optical · 8 ch"), kDigital);
  Arrow(p, QPointF(analogueIn.right(), 52), QPointF(preamp.left(), 52), kAnalogue);
  Arrow(p, QPointF(preamp.right(), 52), QPointF(ad.left(), 52), kAnalogue);
  Arrow(p, QPointF(digitalIn.right(), 115), QPointF(src.left(), 115), kDigital);

  // Input bus: everything the unit records and mixes.
  const double inBus = 268;
  Line(p, QPointF(inBus, 52), QPointF(inBus, 200), kDigital);
  Line(p, QPointF(ad.right(), 52), QPointF(inBus, 52), kDigital);
  Line(p, QPointF(src.right(), 115), QPointF(inBus, 115), kDigital);
  Line(p, QPointF(adatIn.right(), 175), QPointF(inBus, 175), kDigital);
  Legend(p, QRectF(inBus - 40, 204, 80, 12), QStringLiteral("AI 1-8 · DI 1-2"), Palette::kLegendDim,
         6.5, Qt::AlignCenter, false);

  // FireWire link and the monitor mixer.
  const QRectF firewire(286, 30, 110, 52), mixer(286, 118, 110, 82);
  Block(p, firewire, QStringLiteral("FIREWIRE"),
        QStringLiteral("record to and play from the computer (DAW)"), kComputer);
  Block(
      p, mixer, QStringLiteral("MONITOR MIXER"),
      QStringLiteral("6 mixes of 12 inputs: AI 1-8, DI 1-2, DAW 1/2 · gain, pan, mute, solo, link"),
      Palette::kLegend);
  Arrow(p, QPointF(inBus, 52), QPointF(firewire.left(), 52), kDigital);
  Arrow(p, QPointF(inBus, 160), QPointF(mixer.left(), 160), kDigital);
  Arrow(p, QPointF(341, firewire.bottom()), QPointF(341, mixer.top()), kComputer);
  Legend(p, QRectF(346, 88, 46, 24), QStringLiteral("DAW 1/2"), Palette::kLegendDim, 6.5,
         Qt::AlignLeft | Qt::AlignVCenter, false);

  // Output bus and the outputs.
  const double outBus = 414;
  Line(p, QPointF(firewire.right(), 44), QPointF(outBus, 44), kComputer);
  Line(p, QPointF(mixer.right(), 160), QPointF(outBus, 160), Palette::kLegend);
  Line(p, QPointF(outBus, 44), QPointF(outBus, 286), Palette::kLegend);
  const QRectF source(428, 30, 78, 44), master(428, 84, 78, 34), doSrc(428, 150, 78, 34);
  const QRectF phonesSource(428, 252, 78, 44), da(518, 30, 34, 44);
  const QRectF analogueOut(564, 30, 68, 54), digitalOut(564, 150, 68, 40),
      adatOut(564, 204, 68, 36);
  const QRectF phones(564, 252, 68, 44);
  Block(p, source, QStringLiteral("SOURCE"), QStringLiteral("each pair: Mixer or DAW"),
        Palette::kLegend);
  Block(p, master, QStringLiteral("MASTER VOL"), QStringLiteral("assignable · mute"), kAnalogue);
  Block(p, da, QStringLiteral("D/A"), QString(), kAnalogue);
  Block(p, analogueOut, QStringLiteral("ANALOGUE OUT"), QStringLiteral("1-8 · +4 dBu / -10 dBV"),
        kAnalogue);
  Block(p, doSrc, QStringLiteral("SRC"), QStringLiteral("rate converter (DO)"), kDigital);
  Block(p, digitalOut, QStringLiteral("DIGITAL OUT"), QStringLiteral("S/PDIF · AES3"), kDigital);
  Block(p, adatOut, QStringLiteral("ADAT OUT"), QStringLiteral("optical · 8 ch"), kDigital);
  Block(p, phonesSource, QStringLiteral("PHONES SRC"),
        QStringLiteral("a pair's bus or the phones mix"), Palette::kLegend);
  Block(p, phones, QStringLiteral("HEADPHONES"), QStringLiteral("1 / 2"), kAnalogue);
  Arrow(p, QPointF(outBus, 52), QPointF(source.left(), 52), Palette::kLegend);
  Arrow(p, QPointF(source.right(), 52), QPointF(da.left(), 52), kAnalogue);
  Arrow(p, QPointF(467, source.bottom()), QPointF(467, master.top()), kAnalogue);
  Line(p, QPointF(master.right(), 101), QPointF(535, 101), kAnalogue);
  Arrow(p, QPointF(535, 101), QPointF(535, da.bottom()), kAnalogue);
  Legend(p, QRectF(538, 92, 26, 12), QStringLiteral("VOL"), Palette::kLegendDim, 6, Qt::AlignLeft,
         false);
  Arrow(p, QPointF(da.right(), 52), QPointF(analogueOut.left(), 52), kAnalogue);
  Arrow(p, QPointF(outBus, 167), QPointF(doSrc.left(), 167), kDigital);
  Arrow(p, QPointF(doSrc.right(), 167), QPointF(digitalOut.left(), 167), kDigital);
  Arrow(p, QPointF(outBus, 222), QPointF(adatOut.left(), 222), kDigital);
  Arrow(p, QPointF(outBus, 274), QPointF(phonesSource.left(), 274), Palette::kLegend);
  Arrow(p, QPointF(phonesSource.right(), 274), QPointF(phones.left(), 274), kAnalogue);

  // Key and notes.
  p.setPen(QColor(0, 0, 0, 120));
  p.drawLine(12, 312, 628, 312);
  ColourKey(p, QPointF(16, 326), kAnalogue, QStringLiteral("ANALOGUE"));
  ColourKey(p, QPointF(16, 342), kDigital, QStringLiteral("DIGITAL AUDIO"));
  ColourKey(p, QPointF(140, 326), kComputer, QStringLiteral("COMPUTER (DAW)"));
  ColourKey(p, QPointF(140, 342), Palette::kLegend, QStringLiteral("MIXES"));
  Legend(p, QRectF(270, 318, 360, 12),
         QStringLiteral("Mixes: AO 1/2, AO 3/4, AO 5/6, AO 7/8, DO 1/2 and PHONES."),
         Palette::kLegendDim, 7, Qt::AlignLeft | Qt::AlignVCenter, false);
  Legend(
      p, QRectF(270, 334, 360, 12),
      QStringLiteral("The clock follows the CLOCK choice: local, DI, ADAT, wordclock or the DAW."),
      Palette::kLegendDim, 7, Qt::AlignLeft | Qt::AlignVCenter, false);
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
