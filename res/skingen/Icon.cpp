/*
 * Builds one list of shapes in 256-unit coordinates and renders it twice: painted through a scaled
 * QPainter into a square bitmap, or written out as SVG elements. Both renderers walk the list in
 * order, so later shapes cover earlier ones. The bitmap path drops shapes too fine for the
 * requested size and thickens thin strokes, while the SVG path keeps every shape at its nominal
 * width. A new kind of shape therefore needs a case in both switches.
 */
#include "res/skingen/Icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <vector>

#include "res/skingen/Paint.h"

namespace Calyxon::SkinGen {
namespace {

// The shapes on a 256-unit square. Details too fine for a small bitmap name the smallest
// size they are drawn at; the scalable picture has them all.
enum class Kind { Plate, Disc, Line };

// `at` runs from 0 at the top of the shape to 1 at its bottom.
struct Stop {
  double at;
  QColor colour;
};

// Filled by position in Shapes(), so the order of the fields matters. The gradient is chosen by
// the validity of `top` alone, so both stops are set together or not at all.
struct Shape {
  Kind kind;
  QPointF a;           // plate: top left; disc: centre; line: start
  QPointF b;           // plate: size; line: end
  double radius;       // plate: corner radius; disc: radius; line: width
  QColor colour;       // fill (plate and disc without stops), stroke of a line
  Stop top{0, {}};     // plate and disc: vertical gradient from top …
  Stop bottom{0, {}};  // … to bottom; unused when both are invalid
  QColor rim;          // outline of a plate or disc; invalid for none
  int minSize = 0;
};

constexpr double kUnits = 256;
// 6 units below the middle of the plate. The ring is open at the bottom and reaches 92 above this
// point but only about 65 below it, which the shift partly evens out.
const QPointF kCentre(128, 134);
constexpr int kLamps = 11;
constexpr int kLitLamps = 8;

std::vector<Shape> Shapes() {
  std::vector<Shape> s;
  // Plate.
  s.push_back({Kind::Plate,
               {12, 12},
               {232, 232},
               44,
               {},
               {0, QColor(78, 84, 94)},
               {1, QColor(30, 33, 38)},
               QColor(10, 11, 13)});
  // Ring of lamps over 270 degrees, lit from the left up to the pointer.
  for (int i = 0; i < kLamps; ++i) {
    // Ten steps of 27 degrees, clockwise from the lower left: lamp 0 at 225, lamp 7, the last lit
    // one, at 36, lamp 10 at -45. The sine is negated because y grows downwards.
    const double angle = qDegreesToRadians(225.0 - 270.0 * i / (kLamps - 1));
    const QPointF at = kCentre + QPointF(std::cos(angle), -std::sin(angle)) * 92;
    const bool lit = i < kLitLamps;
    s.push_back({Kind::Disc,
                 at,
                 {},
                 9,
                 lit ? Palette::kAccent : QColor(70, 54, 30),
                 {},
                 {},
                 QColor(8, 9, 10),
                 32});
  }
  // Knob: shadow, body, cap.
  s.push_back({Kind::Disc, kCentre + QPointF(0, 6), {}, 70, QColor(8, 9, 11), {}, {}, {}, 0});
  // The shadow before it has radius 70 and sits 6 lower, so it shows below the body (76 against
  // 68) and stays hidden at the top (64).
  s.push_back({Kind::Disc,
               kCentre,
               {},
               68,
               {},
               {0, QColor(222, 226, 232)},
               {1, QColor(96, 101, 110)},
               QColor(20, 22, 25)});
  s.push_back({Kind::Disc,
               kCentre,
               {},
               50,
               {},
               {0, QColor(150, 155, 163)},
               {1, QColor(206, 210, 216)},
               {},
               32});
  // Pointer, at the last lit lamp.
  const double pointer = qDegreesToRadians(225.0 - 270.0 * (kLitLamps - 1) / (kLamps - 1));
  const QPointF dir(std::cos(pointer), -std::sin(pointer));
  // Ends at 58, and the round cap adds half the width, 7: 65 in all, still inside the body's 68.
  s.push_back(
      {Kind::Line, kCentre + dir * 14, kCentre + dir * 58, 14, Palette::kAccent, {}, {}, {}, 0});
  return s;
}

// `top` and `bottom` are in icon units, not pixels, because the painter's scale applies to the
// brush too.
QBrush Fill(const Shape& shape, double top, double bottom) {
  if (!shape.top.colour.isValid()) return shape.colour;
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(shape.top.at, shape.top.colour);
  g.setColorAt(shape.bottom.at, shape.bottom.colour);
  return g;
}

// Drops alpha, so a translucent colour would turn opaque in the SVG.
QString Hex(QColor c) { return c.name(QColor::HexRgb); }

}  // namespace

QImage PaintIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / kUnits, size / kUnits);
  for (const Shape& s : Shapes()) {
    // At 16 pixels this leaves out the lamps and the cap; plate, shadow, body and pointer remain.
    if (size < s.minSize) continue;
    // A rim narrower than a pixel of the bitmap would vanish: at least one pixel.
    const double rimWidth = std::max(4.0, kUnits / size);
    // The pen width is scaled as well: at 16 pixels the rim is 16 units, one pixel; from 64
    // upwards it stays at 4 units.
    p.setPen(s.rim.isValid() ? QPen(s.rim, rimWidth) : QPen(Qt::NoPen));
    switch (s.kind) {
      case Kind::Plate: {
        const QRectF r(s.a, QSizeF(s.b.x(), s.b.y()));
        p.setBrush(Fill(s, r.top(), r.bottom()));
        p.drawRoundedRect(r, s.radius, s.radius);
        break;
      }
      case Kind::Disc:
        p.setBrush(Fill(s, s.a.y() - s.radius, s.a.y() + s.radius));
        p.drawEllipse(s.a, s.radius, s.radius);
        break;
      case Kind::Line:
        // Replaces the rim pen. The pointer's 14 units would be under a pixel at size 16, so it
        // gets 16 there; at 32 and above 14 holds.
        p.setPen(QPen(s.colour, std::max(s.radius, kUnits / size), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(s.a, s.b);
        break;
    }
  }
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

QString IconSvg() {
  QString svg = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n");
  // Gradients and shapes are collected apart, as one pass yields both but the definitions are
  // written ahead of the shapes that refer to them.
  QString defs;
  QString body;
  int gradients = 0;
  for (const Shape& s : Shapes()) {
    QString fill = Hex(s.colour);
    if (s.top.colour.isValid()) {
      const QString id = QStringLiteral("g%1").arg(++gradients);
      // SVG measures these coordinates against the shape's own box by default, so 0 to 1 matches
      // the top and bottom that PaintIcon passes to Fill.
      defs += QStringLiteral(
                  "  <linearGradient id=\"%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                  "<stop offset=\"%2\" stop-color=\"%3\"/><stop offset=\"%4\" "
                  "stop-color=\"%5\"/></linearGradient>\n")
                  .arg(id)
                  .arg(s.top.at)
                  .arg(Hex(s.top.colour))
                  .arg(s.bottom.at)
                  .arg(Hex(s.bottom.colour));
      fill = QStringLiteral("url(#%1)").arg(id);
    }
    // Left empty without a rim, so the attribute disappears. The 4 is the lower bound of rimWidth
    // in PaintIcon; change both together.
    const QString stroke = s.rim.isValid()
                               ? QStringLiteral(" stroke=\"%1\" stroke-width=\"4\"").arg(Hex(s.rim))
                               : QString();
    switch (s.kind) {
      case Kind::Plate:
        body += QStringLiteral(
                    "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
                    "fill=\"%6\"%7/>\n")
                    .arg(s.a.x())
                    .arg(s.a.y())
                    .arg(s.b.x())
                    .arg(s.b.y())
                    .arg(s.radius)
                    .arg(fill, stroke);
        break;
      case Kind::Disc:
        // Two fixed decimals, as the lamp centres come from sines and cosines: lamp 0 is written
        // as 62.95, 199.05.
        body += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"%5/>\n")
                    .arg(s.a.x(), 0, 'f', 2)
                    .arg(s.a.y(), 0, 'f', 2)
                    .arg(s.radius)
                    .arg(fill, stroke);
        break;
      case Kind::Line:
        body += QStringLiteral(
                    "  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                    "stroke-width=\"%6\" stroke-linecap=\"round\"/>\n")
                    .arg(s.a.x(), 0, 'f', 2)
                    .arg(s.a.y(), 0, 'f', 2)
                    .arg(s.b.x(), 0, 'f', 2)
                    .arg(s.b.y(), 0, 'f', 2)
                    .arg(Hex(s.colour))
                    .arg(s.radius);
        break;
    }
  }
  if (!defs.isEmpty()) svg += QStringLiteral("  <defs>\n") + defs + QStringLiteral("  </defs>\n");
  return svg + body + QStringLiteral("</svg>\n");
}

}  // namespace Calyxon::SkinGen
