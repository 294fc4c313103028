// Reading UTF-8 text: the program's own text everywhere (names, paths, the bus), checked
// where it arrives from outside (a file, a record, an archive, a client).
#pragma once

#include <cstddef>
#include <string_view>

namespace Calyxon::Platform {

// Decodes the character at pos and moves pos past it; false, with pos unchanged, for bytes
// that are not UTF-8: a stray continuation byte, a cut sequence, an overlong form, a
// surrogate or a value beyond the last code point.
[[nodiscard]] bool NextUtf8Character(std::string_view text, size_t& pos, char32_t& c);

// Whether the whole text is UTF-8.
[[nodiscard]] bool IsUtf8(std::string_view text);

}  // namespace Calyxon::Platform
