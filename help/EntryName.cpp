/*
 * Checks an archive's stored name and reduces it to a relative path. SafeEntryName runs the steps
 * in a fixed order: decode, strip, convert separators, then test the result. Stripping comes
 * before the conversion and so has to know both separators, while IsContainedName looks only at
 * '/' and is right only for names already converted.
 */
#include "help/EntryName.h"

#include <cstdint>

namespace Calyxon::Help {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Position just after the last ".." component, or npos when there is none.
std::size_t EndOfLastParentComponent(std::string_view name) {
  std::size_t found = std::string_view::npos;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    // No early exit, as the last match counts: "a/../b/../c" gives 7, the position just after the
    // second "..".
    if (name.substr(start, end - start) == "..") found = end;
    start = end + 1;
  }
  return found;
}

}  // namespace

std::optional<std::string> DecodeStoredName(std::string_view stored) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < stored.size();) {
    const auto lead = static_cast<uint8_t>(stored[i]);
    std::size_t length = 0;
    uint32_t code = 0;
    if (lead == 0) return std::nullopt;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Makes sure that the continuation bytes read below are inside the name.
    if (i + length > stored.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(stored[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and then
      // 0x20AC.
      code = code << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum is looked up by sequence length. C0 80 decodes to 0, below the 0x80 that two
    // bytes need, so NUL cannot slip in as a longer form.
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return std::nullopt;
    }
    // Code points from 0x10000 up take a surrogate pair in UTF-16 and count as two.
    units += code >= 0x10000 ? 2 : 1;
    if (units > kMaxEntryNameUnits) return std::nullopt;
    i += length;
  }
  return std::string(stored);
}

std::string MakeNameRelative(std::string_view name) {
  std::string text(name);
  // One removal can uncover another prefix, so passes repeat until nothing changes: "C:\..\D:x"
  // becomes "D:x" in the first pass and "x" in the second. Every pass that changes something
  // shortens the text, so the loop ends.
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
      // Takes the separator after ".." along too, if there is one: "a/../b" leaves "b", and a bare
      // ".." leaves an empty name.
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
  // Empty and "." components pass, as does a trailing '/'.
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
  // A name that was stripped down to nothing, such as "..", is turned away here.
  if (!IsContainedName(name)) return std::nullopt;
  return name;
}

}  // namespace Calyxon::Help
