// The panel's one text face, linked into the program so that the panel looks the same
// whatever fonts the user has: Liberation Sans Narrow, the face the skin's legends are
// drawn in, set in pixels so that the skin's fixed rectangles hold the same text on every
// display and at every dpi setting. The narrow face leaves room round the longest
// selector items ("fs (wordclock)" in a 90-pixel selector) and numbers ("-127.75").
#pragma once

#include <QFont>

namespace Calyxon::Res {

inline constexpr int kPanelFontPixelSize = 11;

// Adds the linked face to Qt's font database, once per process; false when Qt refuses
// it. Needs a QGuiApplication.
[[nodiscard]] bool LoadPanelFont();

// The panel font: the linked face at kPanelFontPixelSize, loading the face first. Should
// loading fail, Qt substitutes the nearest face it has.
QFont PanelFont();

}  // namespace Calyxon::Res
