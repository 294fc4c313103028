/*
 * Joins argv into one process-wide text and picks the program path out of such a text.
 * SetCommandLine stores and CommandLineText copies under the same mutex; before the first store
 * the text is empty.
 */
#include "platform/CommandLine.h"

#include <mutex>
#include <vector>

namespace Calyxon::Platform {
namespace {

std::mutex& LineMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& Line() {
  static std::string line;
  return line;
}

}  // namespace

std::string JoinCommandLine(std::span<const std::string> arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    // An empty first argument has already added two quotes, so text is empty only before the first
    // argument.
    if (!text.empty()) text += ' ';
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    if (quote) text += '"';
    text += argument;
    if (quote) text += '"';
  }
  return text;
}

std::string ProgramPathFromCommandLine(std::string_view line) {
  if (line.empty()) return {};
  if (line.front() == '"') {
    const size_t end = line.find('"', 1);
    if (end == std::string_view::npos || end == 1) return {};
    return std::string(line.substr(1, end - 1));
  }
  // Without a blank, find gives npos and substr keeps the whole text.
  return std::string(line.substr(0, line.find(' ', 1)));
}

void SetCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  std::lock_guard lock(LineMutex());
  Line() = JoinCommandLine(arguments);
}

std::string CommandLineText() {
  std::lock_guard lock(LineMutex());
  return Line();
}

}  // namespace Calyxon::Platform
