#include "app/StartupCheck.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/CommandLine.h"

namespace Calyxon::App {

StartupResult StartupCheck(std::string_view arguments, const HandOver& handOver) {
  std::string text(arguments);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  StartupResult result;
  result.stop = text.find("-exit") != std::string::npos;
  // A running instance that answers either closes (it was told to) or comes to the
  // front; in both cases this process has nothing left to show.
  if (handOver && handOver(result.stop ? 1 : 0)) result.stop = true;
  if (text.find("-hide") != std::string::npos) {
    result.stop = true;
    result.rescan = true;
  }
  return result;
}

std::string ArgumentText(int argc, const char* const* argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return Calyxon::Platform::JoinCommandLine(words);
}

}  // namespace Calyxon::App
