// The program icon (resource kIconProgram) for the main window, the About box and the
// task bar. The skin generator draws it at every size of an icon theme; the bitmaps are
// linked into the program, and the same files, with an SVG, are what the desktop entry
// installs.
#pragma once

#include <QIcon>

namespace Calyxon::Res {

// The icon with all its bitmap sizes (16 to 256 pixels); a null icon for an id other
// than kIconProgram.
QIcon ProgramIcon(int id);

}  // namespace Calyxon::Res
