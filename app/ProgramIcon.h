// The program icon: the window's icon and the About box's picture.
#pragma once

#include <QIcon>

namespace Calyxon::App {

// A null icon while the skin has no program icon.
[[nodiscard]] QIcon ProgramIcon();

}  // namespace Calyxon::App
