// The skin: every bitmap the main window, the widgets and the view paint from, addressed
// by its resource id. The pictures are drawn at build time by the skin generator and
// linked into the program as raw pixels, so fetching one costs no decoding.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <vector>

namespace Calyxon::Res {

// The view draws the header strip on its top 121 rows and a page background of 358 rows
// below it. The view is 483 rows high, so the last four rows lie below every page
// background; the view fills them with the frame colour of the bezel round it, which
// makes them read as the bezel's lower edge.
inline constexpr int kHeaderHeight = 121;
inline constexpr int kPageBackgroundHeight = 358;
inline constexpr QRgb kFrameFillColour = qRgb(12, 13, 15);

// A selector's face ends in an arrow box this many pixels wide at its right edge; the
// chosen item's text is drawn to the left of it.
inline constexpr int kSelectorArrowWidth = 12;

// The skin is drawn at these scales (device pixels per logical pixel).
inline constexpr int kSkinScales[] = {1, 2};

// The skin bitmap with this resource id drawn at `scale`: QImage::Format_RGB32 (24-bit
// colour), or Format_ARGB32_Premultiplied for the window background, whose outside (the
// colour key's pixels) is transparent. At scale 2 the image has twice the bitmap's size
// in pixels (its device pixel ratio is left at 1: the caller knows the scale). A null image for an
// id that is not part of the skin or a scale it is not drawn at. The image shares the program's
// read-only copy of the pixels; painting into it detaches a private copy.
QImage SkinImage(int id, int scale = 1);

// Size of a skin bitmap (in logical pixels) without fetching it; an empty size for an
// unknown id.
QSize SkinSize(int id);

// Every skin bitmap id, ascending.
std::vector<int> SkinIds();

}  // namespace Calyxon::Res
