// The header strip of the view (unit and system settings, file and help buttons, the page
// tab rail) and the page tabs.
#include <QPainterPath>

#include "res/ResourceIds.h"
#include "res/skingen/Paint.h"
#include "res/skingen/Painters.h"

namespace Calyxon::SkinGen {
namespace {

// Top of the tab row. The rail starts 4 rows above it, at 100, with its two edge lines at 99 and
// 98, so all of these move with this value. 104 plus the 17 rows of the MIX legend gives 121, the
// kHeaderHeight of Geometry.h.
constexpr int kTabTop = 104;

// Ends the text 4 pixels short of `right` by narrowing the box and aligning flush right: CLOCK,
// with 8 and 79, gets a box from 8 to 75. The text is centred in 16 rows, so `top` is the top of
// the row and not a baseline.
void LabelLeftOf(QPainter& p, int left, int right, int top, const QString& text) {
  Legend(p, QRectF(left, top, right - left - 4, 16), text, Palette::kLegend, 7.5,
         Qt::AlignRight | Qt::AlignVCenter);
}

QImage Header(const SkinLayout& l) {
  QImage image = NewImage(l.width, l.height);
  BrushedMetal(image, image.rect(), Palette::kMetal, Res::kBitmapHeader);
  // Qt allows one active painter on an image, so the calls that take the image itself come before
  // p begins on it. What p draws then lies on top of the panels.
  RecessedPanel(image, QRect(2, 1, 282, 93), 1321);
  RecessedPanel(image, QRect(287, 1, 148, 93), 1322);
  RecessedPanel(image, QRect(538, 0, 100, 94), 1323);
  QPainter p;
  BeginPainter(p, image);

  // Unit panel: the selected unit's own settings.
  Legend(p, QRectF(8, 3, 120, 11), QStringLiteral("UNIT"), Palette::kAccent, 7.5,
         Qt::AlignLeft | Qt::AlignVCenter);
  LabelLeftOf(p, 8, 79, 34, QStringLiteral("CLOCK"));
  LabelLeftOf(p, 8, 69, 52, QStringLiteral("FP METER"));
  LabelLeftOf(p, 8, 69, 70, QStringLiteral("WCK OUT"));
  LabelLeftOf(p, 160, 208, 52, QStringLiteral("SRC"));
  LabelLeftOf(p, 160, 208, 70, QStringLiteral("ADAT"));

  // System panel: settings of the driver and of every unit together.
  Legend(p, QRectF(292, 3, 140, 11), QStringLiteral("SYSTEM"), Palette::kAccent, 7.5,
         Qt::AlignLeft | Qt::AlignVCenter);
  LabelLeftOf(p, 290, 368, 16, QStringLiteral("RATE"));
  LabelLeftOf(p, 290, 368, 34, QStringLiteral("FP DEFAULT"));
  // Ends at 384, 20 pixels further right than the other three labels of this panel.
  LabelLeftOf(p, 290, 388, 52, QStringLiteral("BUFFER µs"));
  LabelLeftOf(p, 290, 368, 70, QStringLiteral("LATENCY ms"));

  // Between the panels: a FireWire port plate.
  {
    const QRectF port(469, 22, 36, 22);
    QPainterPath shell;
    shell.moveTo(port.left(), port.top());
    shell.lineTo(port.right(), port.top());
    shell.lineTo(port.right(), port.bottom() - 7);
    // The sides stop at y 37 and slant from there to the point at (487, 44).
    shell.lineTo(port.center().x(), port.bottom());
    shell.lineTo(port.left(), port.bottom() - 7);
    shell.closeSubpath();
    p.setPen(QPen(QColor(120, 125, 133), 1.2));
    p.setBrush(QColor(10, 11, 13));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 130, 70));
    // Contacts at x 477, 485 and 493, each 4 wide, which leaves 8 clear at both ends of the
    // 36-pixel port.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(port.left() + 8 + i * 8, port.top() + 6, 4, 3));
  }
  // The box is centred on 440 + 94 / 2 = 487, the middle of the port, as is the line below it;
  // port and texts have to move together.
  Legend(p, QRectF(440, 50, 94, 14), QStringLiteral("FIREWIRE"), QColor(222, 226, 232), 9,
         Qt::AlignCenter);
  Legend(p, QRectF(440, 64, 94, 12), QStringLiteral("IEEE 1394"), Palette::kLegendDim, 7,
         Qt::AlignCenter);

  // Screws of the file and help panel.
  Screw(p, QPointF(600, 84), 3.5, 20);
  Screw(p, QPointF(628, 84), 3.5, 65);

  // Tab rail: dark channel behind the tabs, the mixer's tabs grouped under "MIX".
  p.fillRect(QRect(0, kTabTop - 4, l.width, l.height - kTabTop + 4), QColor(20, 22, 26));
  p.setPen(QColor(0, 0, 0, 150));
  p.drawLine(0, kTabTop - 5, l.width, kTabTop - 5);
  p.setPen(QColor(255, 255, 255, 30));
  p.drawLine(0, kTabTop - 6, l.width, kTabTop - 6);
  Legend(p, QRectF(178, kTabTop, 44, 17), QStringLiteral("MIX ▸"), Palette::kAccent, 7.5,
         Qt::AlignCenter);
  p.end();
  return image;
}

// The pairs are spelt as in the captions of the output page, so a change of wording belongs in
// both places. PaintTab reads the result as UTF-8.
const char* TabName(int id) {
  switch (id) {
    case Res::kBitmapTabInput:
      return "INPUTS";
    case Res::kBitmapTabOutput:
      return "OUTPUTS";
    case Res::kBitmapTabMixAo12:
      return "AO 1/2";
    case Res::kBitmapTabMixAo34:
      return "AO 3/4";
    case Res::kBitmapTabMixAo56:
      return "AO 5/6";
    case Res::kBitmapTabMixAo78:
      return "AO 7/8";
    case Res::kBitmapTabMixDo12:
      return "DO 1/2";
    case Res::kBitmapTabMixHeadphones:
      return "PHONES";
    case Res::kBitmapTabAdat:
      return "ADAT";
    case Res::kBitmapTabDiagram:
      return "DIAGRAM";
    default:
      return "";
  }
}

// The outline stays open at the bottom: a fill closes the path by itself but a stroke does not, so
// neither state gets a side-coloured edge there. Only the tab that is off has its last row
// darkened, further down.
void DrawTab(QPainter& p, QRect r, const QString& name, bool on) {
  QPainterPath shape;
  // Half a pixel inwards puts the one-pixel outline on pixel centres at the left, top and right.
  // The bottom goes half a pixel outwards instead, so the sides run through the last row.
  const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, 0.5);
  shape.moveTo(f.left(), f.bottom());
  shape.lineTo(f.left(), f.top() + 3);
  shape.quadTo(f.left(), f.top(), f.left() + 3, f.top());
  shape.lineTo(f.right() - 3, f.top());
  shape.quadTo(f.right(), f.top(), f.right(), f.top() + 3);
  shape.lineTo(f.right(), f.bottom());
  QLinearGradient face(0, r.top(), 0, r.bottom());
  if (on) {
    face.setColorAt(0, QColor(78, 83, 92));
    face.setColorAt(1, Palette::kMetal);
  } else {
    face.setColorAt(0, QColor(46, 49, 56));
    face.setColorAt(1, QColor(30, 32, 37));
  }
  p.setPen(QColor(8, 9, 11));
  p.setBrush(face);
  p.drawPath(shape);
  if (on) {
    // Lit bar along the top edge of the chosen tab.
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::kAccent);
    // Inset by 4 at each end, which keeps the bar clear of the corners of radius 3.
    p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 1.5, r.width() - 8, 2), 1, 1);
  } else {
    p.setPen(QColor(0, 0, 0, 160));
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  }
  // The 3 pixels taken off the top lower the text by 1.5, away from the lit bar. Both states use
  // the same box, so the name does not jump when the tab is chosen.
  Legend(p, QRectF(r).adjusted(2, 3, -2, 0), name, on ? QColor(255, 214, 150) : Palette::kLegendDim,
         7.5, Qt::AlignCenter);
}

}  // namespace

QImage PaintHeader(const SkinLayout& layout) { return Header(layout); }

QImage PaintTab(const SkinLayout& l) {
  // The same colour as the rail in Header, since the corners outside the rounded outline keep this
  // ground and must not stand out against it.
  QImage image = NewImage(l.width, l.height, QColor(20, 22, 26));
  QPainter p;
  BeginPainter(p, image);
  // Two pictures side by side, off at the left and on at the right; the width has to be even or
  // the last column stays bare ground.
  const int w = l.width / 2;
  DrawTab(p, QRect(0, 0, w, l.height), QString::fromUtf8(TabName(l.id)), false);
  DrawTab(p, QRect(w, 0, w, l.height), QString::fromUtf8(TabName(l.id)), true);
  p.end();
  return image;
}

}  // namespace Calyxon::SkinGen
