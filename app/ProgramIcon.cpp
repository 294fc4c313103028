#include "app/ProgramIcon.h"

namespace Calyxon::App {

// TODO: take icon 128 from the skin once the skin draws it; until then the window
// manager shows its default icon.
QIcon ProgramIcon() { return QIcon(); }

}  // namespace Calyxon::App
