// The usual switches of a command-line program: --help lists what the panel takes,
// --version says which build this is. Each is recognised only as the whole command line,
// so that no other command line changes meaning: "-exit" and "-hide" keep acting wherever
// they stand, and neither "--help" nor "--version" contains either of them.
#pragma once

#include <span>
#include <string>

namespace Calyxon::App {

enum class InfoSwitch { None, Help, Version };

[[nodiscard]] InfoSwitch ParseInfoSwitch(std::span<const std::string> arguments);

// What each switch prints on standard output, ending in a line break.
[[nodiscard]] std::string HelpText();
[[nodiscard]] std::string VersionText();

}  // namespace Calyxon::App
