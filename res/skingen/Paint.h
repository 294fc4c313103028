// Drawing helpers shared by the skin painters: anodised metal, bevels, recessed panels,
// legends, LEDs and keys, all deterministic (a fixed-seed noise source, fixed fonts).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Calyxon::SkinGen {

// Small fixed-seed generator, so that the same source always gives the same pixels.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1].
  double Signed() { return static_cast<double>(Next() % 20001u) / 10000.0 - 1.0; }

 private:
  uint32_t state_;
};

// Colours of the panel.
namespace Palette {
inline const QColor kMetal{46, 50, 57};      // anodised face
inline const QColor kMetalDark{31, 34, 39};  // recessed panels
inline const QColor kMetalDeep{21, 23, 27};  // slots and wells
// Ground of the strip panels and of every control bitmap placed on them, so that a
// control sits in its panel without a visible edge.
inline const QColor kGround{31, 34, 39};
inline const QColor kLegend{206, 211, 218};  // white-grey silkscreen
inline const QColor kLegendDim{138, 145, 156};
inline const QColor kAccent{236, 163, 52};  // amber
inline const QColor kCyan{80, 196, 240};
inline const QColor kGreen{92, 220, 110};
inline const QColor kRed{236, 64, 52};
inline const QColor kYellow{246, 214, 70};
inline const QColor kBlue{90, 150, 255};
}  // namespace Palette

// The scale the skin is being drawn at, in device pixels per logical pixel (1 or 2). The
// generator draws the whole skin at one scale at a time; every image NewImage makes
// carries it as its device pixel ratio, so that the painters draw in the logical pixels
// of the bitmap table and QPainter puts twice the pixels into every shape and glyph.
void SetDrawingScale(int scale);
int DrawingScale();

// A new RGB32 image of the given logical size at the drawing scale, filled with `fill`.
QImage NewImage(int width, int height, QColor fill = Palette::kMetal);

// An image's area in logical pixels.
QRect Bounds(const QImage& image);

// Fills `rect` (logical pixels) with brushed anodised metal around `base`: horizontal
// grain, no banding. The grain is made per device pixel, so it stays fine at scale 2.
void BrushedMetal(QImage& image, QRect rect, QColor base, uint32_t seed, double grain = 1.0);

// A painter on `image` with antialiasing for shapes and text.
void BeginPainter(QPainter& p, QImage& image);

// One-pixel bevel around `rect`: light top-left and dark bottom-right when raised,
// the other way round when sunk.
void Bevel(QPainter& p, QRect rect, bool raised, int strength = 60);

// A recessed panel: darker face, sunk bevel, soft inner shadow along the top.
void RecessedPanel(QImage& image, QRect rect, uint32_t seed, QColor face = Palette::kMetalDark);

// A section frame with its title cut into the top line, as printed on a front panel.
void SectionFrame(QPainter& p, QRect rect, const QString& title, QColor titleColour);

// The face of every legend in the skin, the panel font's own family.
inline constexpr const char* kLegendFamily = "Liberation Sans Narrow";
// Room a key legend leaves on each side of the text, in pixels.
inline constexpr double kLegendMargin = 2.5;
// The legend face, bold when asked, at a pixel size.
QFont LegendFont(double pixelSize, bool bold = true);
// The legends drawn so far that did not fit their room even at the smallest size.
QStringList LegendOverflows();
// Records a legend that does not fit its room (the skin then fails to build).
void NoteOverflow(const QString& text, double room);

// Draws `text` into `rect` with `flags` (Qt::Align*), shrinking the font down to 5.5 px
// until it fits the width.
void Legend(QPainter& p, QRectF rect, const QString& text, QColor colour, double pixelSize,
            int flags = Qt::AlignCenter, bool bold = true);

// A round LED with its bezel; lit LEDs glow beyond the lens.
void Led(QPainter& p, QPointF centre, double radius, QColor colour, bool lit);

// A rectangular LED segment.
void LedBar(QPainter& p, QRectF rect, QColor colour, bool lit);

// A key of a front-panel button: rounded cap; `on` lights the cap with `colour` behind the
// legend.
void Key(QPainter& p, QRect rect, const QString& legend, QColor colour, bool on,
         double pixelSize = 7.5);

// A cross-head screw.
void Screw(QPainter& p, QPointF centre, double radius, double angleDegrees);

// Dark glass window of a number display or selector.
void GlassWindow(QPainter& p, QRect rect, QColor tint);

// Drop-down arrow (a small down-pointing triangle) centred in `rect`.
void DropArrow(QPainter& p, QRectF rect, QColor colour);

QColor Mix(QColor a, QColor b, double t);

}  // namespace Calyxon::SkinGen
