// Where the program keeps its files: the XDG folders of the user.
#pragma once

#include <string>

namespace Calyxon::Platform {

// $XDG_DATA_HOME, else ~/.local/share (the application-data folder).
[[nodiscard]] std::string DataHome();
// $CALYXON_CONFIG_DIR, else $XDG_CONFIG_HOME/calyxon, else ~/.config/calyxon.
[[nodiscard]] std::string ConfigDir();
// The file that the settings and unit-file path rules are applied to:
// <ConfigDir>/calyxon-panel.
[[nodiscard]] std::string ProgramFile();

}  // namespace Calyxon::Platform
