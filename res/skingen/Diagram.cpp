// The diagram page: a block diagram of the unit's signal flow, from the analogue, digital
// and ADAT inputs through the preamps, Clipsafe and the converters to the FireWire link
// and the monitor mixer, and on through the output source choice and the master volume
// to the analogue, digital, ADAT and headphone outputs.
#include <QFontMetricsF>
#include <QPainterPath>
#include <QtMath>

#include "res/ResourceIds.h"
#include "res/skingen/DiagramLayout.h"
#include "res/skingen/PageParts.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

// Block borders, connecting lines and the colour key all take these colours, so changing one here
// keeps the key in agreement with the drawing.
const QColor kAnalogue = Palette::kAccent;
const QColor kDigital = Palette::kCyan;
const QColor kComputer = Palette::kBlue;

QRectF Rect(const Diagram::Box& b) { return QRectF(b.left, b.top, b.width, b.height); }

// Splits a 0xRRGGBB number into an opaque colour: 0x336699 gives 51, 102, 153.
QColor Rgb(int rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Mixes leaves the switch and gets the neutral legend colour. With no default case, a compiler
// that warns about unhandled enumerators can point out a new one.
QColor EdgeColour(Diagram::Edge edge) {
  switch (edge) {
    case Diagram::Edge::Analogue:
      return kAnalogue;
    case Diagram::Edge::Digital:
      return kDigital;
    case Diagram::Edge::Computer:
      return kComputer;
    case Diagram::Edge::Mixes:
      break;
  }
  return Palette::kLegend;
}

// One line of text at its size, never shrunk: a text wider than its room stops the build.
void FixedText(QPainter& p, const QRectF& rect, const QString& text, QColor colour,
               double pixelSize, bool bold, int flags) {
  // Measures with the same size and weight that are drawn below, and for the painter's own device,
  // so the width is in the units of the room it is compared with.
  if (QFontMetricsF(LegendFont(pixelSize, bold), p.device()).horizontalAdvance(text) > rect.width())
    NoteOverflow(text, rect.width());
  Legend(p, rect, text, colour, pixelSize, flags, bold);
}

// Draws the shadow, the face and then the text. The shadow has to come first, as the face covers
// all of it but the offset edge.
void DrawBlock(QPainter& p, const Diagram::Block& block) {
  using namespace Diagram;
  const QRectF r = Rect(block.box);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(r.translated(1.5, 2), 4, 4);
  QLinearGradient face(r.topLeft(), r.bottomLeft());
  face.setColorAt(0, Rgb(kFaceTopRgb));
  face.setColorAt(1, Rgb(kFaceBottomRgb));
  p.setBrush(face);
  p.setPen(QPen(EdgeColour(block.edge), 1.2));
  p.drawRoundedRect(r, 4, 4);
  p.restore();
  // The block's lines end at the first null or at the end of the array, so a line placed after a
  // null is not drawn.
  int lines = 0;
  while (lines < static_cast<int>(block.lines.size()) && block.lines[lines]) ++lines;
  const double room = r.width() - 2 * kMargin;
  // The title and its lines, centred as one stack in the box.
  const double stack = kTitleHeight + lines * kLineHeight;
  // Checks the height of the whole stack here; FixedText checks the width of each line.
  if (stack > r.height() - 2 * kMargin) NoteOverflow(QString::fromUtf8(block.title), r.height());
  // Half the spare height goes above the text: a box with its top at 100, 40 high, with a stack of
  // 24, starts its title at 108.
  double y = r.top() + (r.height() - stack) / 2;
  FixedText(p, QRectF(r.left() + kMargin, y, room, kTitleHeight), QString::fromUtf8(block.title),
            Palette::kLegend, kTitlePixels, true, Qt::AlignCenter);
  y += kTitleHeight;
  for (int i = 0; i < lines; ++i, y += kLineHeight) {
    FixedText(p, QRectF(r.left() + kMargin, y, room, kLineHeight),
              QString::fromUtf8(block.lines[i]), Rgb(kTextRgb), kLinePixels, false,
              Qt::AlignCenter);
  }
}

void DrawLabel(QPainter& p, const Diagram::Label& label) {
  FixedText(p, Rect(label.box), QString::fromUtf8(label.text), Rgb(Diagram::kTextRgb),
            Diagram::kLinePixels, false,
            (label.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
}

// Draws a shaft and a filled head 6 pixels long with its point exactly on `to`. From (0, 52) to
// (30, 52) the shaft ends at (24, 52) and the head's corners are (24, 55.2) and (24, 48.8). The
// ends must differ, since the direction is divided by the length, and should lie more than 6
// pixels apart or the shaft would point backwards.
void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour) {
  p.save();
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  const QPointF unit = d / length;
  const QPointF base = to - unit * 6.0;
  // Stops at the base of the head, so the round cap of the thick line does not blunt the point.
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

// The key's line; its text is one of the labels.
void ColourKey(QPainter& p, QPointF at, QColor colour) { Line(p, at, at + QPointF(18, 0), colour); }

}  // namespace

// Takes nothing from its layout argument: the size comes from the page base, and the coordinates
// below are pixels of that page. Blocks and labels come from the layout tables, while the
// connections between them are written out here.
QImage PaintDiagram(const SkinLayout&) {
  QImage image = PageBase(Res::kBitmapDiagramPage);
  // Draws on the image directly, so it runs before the painter is opened on it.
  StripPanel(image, QRect(4, 1, 633, 355), QString(), 2150, Palette::kAccent);
  QPainter p;
  BeginPainter(p, image);
  Legend(p, QRectF(12, 5, 200, 14), QStringLiteral("SIGNAL FLOW"), Palette::kAccent, 9,
         Qt::AlignLeft | Qt::AlignVCenter);

  using namespace Diagram;
  for (const Diagram::Block& block : kBlocks) DrawBlock(p, block);
  for (const Label& label : kLabels) DrawLabel(p, label);
  // The connections take their x from these boxes, but mostly have their y as plain numbers. A box
  // moved sideways keeps its arrows; one moved up or down needs the numbers below changed too.
  const QRectF analogueIn = Rect(kAnalogueIn), digitalIn = Rect(kDigitalIn), adatIn = Rect(kAdatIn),
               preamp = Rect(kPreamp), src = Rect(kSrcIn), ad = Rect(kAd);
  const QRectF firewire = Rect(kFirewire), mixer = Rect(kMixer);
  const QRectF source = Rect(kSource), master = Rect(kMaster), doSrc = Rect(kSrcOut);
  const QRectF phonesSource = Rect(kPhonesSource), da = Rect(kDa);
  const QRectF analogueOut = Rect(kAnalogueOut), digitalOut = Rect(kDigitalOut),
               adatOut = Rect(kAdatOut), phones = Rect(kPhones);

  // Inputs.
  Arrow(p, QPointF(analogueIn.right(), 52), QPointF(preamp.left(), 52), kAnalogue);
  Arrow(p, QPointF(preamp.right(), 52), QPointF(ad.left(), 52), kAnalogue);
  Arrow(p, QPointF(digitalIn.right(), 115), QPointF(src.left(), 115), kDigital);

  // Input bus: everything the unit records and mixes.
  const double inBus = 268;
  // The vertical bus spans the heights of its taps: the converter joins at 52, the digital input
  // at 115 and ADAT at 175, and the mixer is fed from 160.
  Line(p, QPointF(inBus, 52), QPointF(inBus, 200), kDigital);
  Line(p, QPointF(ad.right(), 52), QPointF(inBus, 52), kDigital);
  Line(p, QPointF(src.right(), 115), QPointF(inBus, 115), kDigital);
  Line(p, QPointF(adatIn.right(), 175), QPointF(inBus, 175), kDigital);

  // FireWire link and the monitor mixer.
  Arrow(p, QPointF(inBus, 52), QPointF(firewire.left(), 52), kDigital);
  Arrow(p, QPointF(inBus, 160), QPointF(mixer.left(), 160), kDigital);
  // x = 341 has to lie within the width of both boxes for the arrow to join them.
  Arrow(p, QPointF(341, firewire.bottom()), QPointF(341, mixer.top()), kComputer);

  // Output bus and the outputs.
  const double outBus = 410;
  Line(p, QPointF(firewire.right(), 44), QPointF(outBus, 44), kComputer);
  Line(p, QPointF(mixer.right(), 160), QPointF(outBus, 160), Palette::kLegend);
  // Fed at 44 by the FireWire link and at 160 by the mixer; the arrows to the outputs leave it at
  // 52, 167, 222 and 274, all within its span.
  Line(p, QPointF(outBus, 44), QPointF(outBus, 286), Palette::kLegend);
  Arrow(p, QPointF(outBus, 52), QPointF(source.left(), 52), Palette::kLegend);
  Arrow(p, QPointF(source.right(), 52), QPointF(da.left(), 52), kAnalogue);
  Arrow(p, QPointF(source.center().x(), source.bottom()),
        QPointF(source.center().x(), master.top()), kAnalogue);
  const double daMid = da.center().x();
  // The master volume's path runs right to below the middle of the `da` box and then up into its
  // underside, apart from the direct arrow from the source box at 52.
  Line(p, QPointF(master.right(), 101), QPointF(daMid, 101), kAnalogue);
  Arrow(p, QPointF(daMid, 101), QPointF(daMid, da.bottom()), kAnalogue);
  Arrow(p, QPointF(da.right(), 52), QPointF(analogueOut.left(), 52), kAnalogue);
  Arrow(p, QPointF(outBus, 167), QPointF(doSrc.left(), 167), kDigital);
  Arrow(p, QPointF(doSrc.right(), 167), QPointF(digitalOut.left(), 167), kDigital);
  Arrow(p, QPointF(outBus, 222), QPointF(adatOut.left(), 222), kDigital);
  Arrow(p, QPointF(outBus, 274), QPointF(phonesSource.left(), 274), Palette::kLegend);
  Arrow(p, QPointF(phonesSource.right(), 274), QPointF(phones.left(), 274), kAnalogue);

  // Key and notes.
  p.setPen(QColor(0, 0, 0, 120));
  p.drawLine(12, 312, 628, 312);
  // Four samples, each 18 pixels long, in two columns at x = 16 and 140. Their wording is in
  // kLabels, so a sample that moves needs its label moved as well.
  ColourKey(p, QPointF(16, 326), kAnalogue);
  ColourKey(p, QPointF(16, 342), kDigital);
  ColourKey(p, QPointF(140, 326), kComputer);
  ColourKey(p, QPointF(140, 342), Palette::kLegend);
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
