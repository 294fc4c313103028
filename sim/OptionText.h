// Splitting the text of the simulator's options into items and values.
#pragma once

#include <string_view>
#include <vector>

namespace Calyxon::Sim {

// Without blanks and tabs at either end.
inline std::string_view TrimOption(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The trimmed parts between separators (one empty part for an empty text).
inline std::vector<std::string_view> SplitOption(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(
        TrimOption(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace Calyxon::Sim
