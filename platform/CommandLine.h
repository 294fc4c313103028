// The process's command line as one text, as the program's file-path rules read it:
// the arguments joined by blanks, an argument that contains a blank (or is empty) in
// double quotes.
#pragma once

#include <span>
#include <string>

namespace platform {

// Records argv once at start-up.
void SetCommandLine(int argc, const char* const* argv);
[[nodiscard]] std::string CommandLineText();
[[nodiscard]] std::string JoinCommandLine(std::span<const std::string> arguments);

}  // namespace platform
