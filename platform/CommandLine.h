// The process's command line as one text, as the program's file-path rules read it:
// the arguments joined by blanks, an argument that contains a blank (or is empty) in
// double quotes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Calyxon::Platform {

// Records argv once at start-up.
void SetCommandLine(int argc, const char* const* argv);
[[nodiscard]] std::string CommandLineText();
[[nodiscard]] std::string JoinCommandLine(std::span<const std::string> arguments);

// The program path of a command-line text, the one rule every file path built from it
// uses: the text between a leading double quote and the next one, or else the text up
// to the first blank after the first character (the whole text without a blank). No
// path (empty) for an empty text, a quote that is not closed, or nothing between quotes.
[[nodiscard]] std::string ProgramPathFromCommandLine(std::string_view commandLine);

}  // namespace Calyxon::Platform
