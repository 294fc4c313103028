/*
 * Turns an archive entry's stored name into a relative path, working on text alone and sharing no
 * state. SafeEntryName runs the stages in order: decode, strip, unify separators, check. The check
 * splits on '/' only, so it must follow ToSlashes.
 */
#include "help/EntryName.h"

#include <cstdint>

#include "platform/Utf8.h"

namespace Calyxon::Help {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Position just after the last ".." component, or npos when there is none.
std::size_t EndOfLastParentComponent(std::string_view name) {
  std::size_t found = std::string_view::npos;
  // `<=` lets an empty last component be visited; `end + 1` then passes the size and ends the
  // loop.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") found = end;
    start = end + 1;
  }
  return found;
}

}  // namespace

std::optional<std::string> DecodeStoredName(std::string_view stored) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < stored.size();) {
    char32_t code = 0;
    if (!Platform::NextUtf8Character(stored, i, code) || code == 0) return std::nullopt;
    // Code points from 0x10000 take a surrogate pair in UTF-16, so 130 of them already fill the
    // limit.
    units += code >= 0x10000 ? 2 : 1;
    if (units > kMaxEntryNameUnits) return std::nullopt;
  }
  return std::string(stored);
}

std::string MakeNameRelative(std::string_view name) {
  std::string text(name);
  // One removal can expose another prefix: "C:\..\D:x" becomes "D:x" in the first pass and "x" in
  // the second. Every repeat follows a shortening, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    if (text.size() >= 2 && text[1] == ':') {
      text.erase(0, 2);
      changed = true;
    }
    if (!text.empty() && IsSeparator(text[0])) {
      text.erase(0, 1);
      changed = true;
    }
    if (const std::size_t end = EndOfLastParentComponent(text); end != std::string::npos) {
      // The separator after ".." goes too; "a/.." leaves an empty name.
      text.erase(0, end < text.size() ? end + 1 : end);
      changed = true;
    }
  }
  return text;
}

std::string ToSlashes(std::string_view name) {
  std::string text(name);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

bool IsContainedName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> SafeEntryName(std::string_view stored) {
  std::optional<std::string> decoded = DecodeStoredName(stored);
  if (!decoded) return std::nullopt;
  std::string name = ToSlashes(MakeNameRelative(*decoded));
  // Refuses names that stripping emptied, such as "C:\".
  if (!IsContainedName(name)) return std::nullopt;
  return name;
}

}  // namespace Calyxon::Help
