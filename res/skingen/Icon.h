// The program icon: a knob in its ring of lamps on an anodised plate, as on the unit's
// front panel. One list of shapes draws both the bitmaps and the scalable picture.
#pragma once

#include <QImage>
#include <QString>
#include <array>

namespace Calyxon::SkinGen {

// The bitmap sizes of the icon, in pixels square.
inline constexpr std::array<int, 6> kIconSizes = {16, 32, 48, 64, 128, 256};

// The icon at `size` pixels square, with a transparent surround (ARGB32).
QImage PaintIcon(int size);

// The icon as an SVG document.
QString IconSvg();

}  // namespace Calyxon::SkinGen
