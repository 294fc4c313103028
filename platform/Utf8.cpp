/*
 * Decodes UTF-8 one character at a time from its lead byte; the whole-text check repeats that
 * decode until the end or the first failure.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace Calyxon::Platform {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

}  // namespace

bool NextUtf8Character(std::string_view text, size_t& pos, char32_t& c) {
  if (pos >= text.size()) return false;
  const auto lead = static_cast<uint8_t>(text[pos]);
  size_t extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    c = lead;
    ++pos;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return false;
  }
  // pos is below the size here, so the subtraction cannot wrap; lead E2 (extra 2) with 2 bytes
  // left fails before the loop reads past the end.
  if (text.size() - pos <= extra) return false;
  for (size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // C0 80 decodes to 0, below its least of 0x80, so the overlong form is refused.
  if (value < least || value > kLastCodePoint ||
      (value >= kFirstSurrogate && value <= kLastSurrogate)) {
    return false;
  }
  c = value;
  pos += extra + 1;
  return true;
}

bool IsUtf8(std::string_view text) {
  char32_t c = 0;
  // Each success advances pos by 1 to 4 bytes, so the loop ends; empty text passes.
  for (size_t pos = 0; pos < text.size();) {
    if (!NextUtf8Character(text, pos, c)) return false;
  }
  return true;
}

}  // namespace Calyxon::Platform
