#include "platform/CommandLine.h"

#include <mutex>
#include <vector>

namespace platform {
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
    if (!text.empty()) text += ' ';
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    if (quote) text += '"';
    text += argument;
    if (quote) text += '"';
  }
  return text;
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

}  // namespace platform
