// The 8-bit text of the unit's records and of the configuration files, and the program's
// own UTF-8. A unit is often shared with a Windows computer whose panel writes its names
// in the Windows-1252 code page, and the configuration files declare ISO-8859-1, which
// those panels fill with the same code page. Inside the program every text is UTF-8 (the
// view, the bus, the tools, file paths); the conversion happens where a text enters or
// leaves one of those records or files, and nowhere else.
//
// The mapping is one to one. Each of the 256 bytes has its character: ASCII as it is,
// 0xA0-0xFF the Latin-1 characters of the same number, 0x80-0x9F the code page's
// punctuation and letters (0x80 the euro sign, 0x99 the trade mark sign, ...). The five
// bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1
// control characters of the same number, as Windows itself converts them, so that no
// byte of a record written elsewhere is lost on its way through the program. Only
// those 256 characters have an 8-bit form; every other character is refused, never
// replaced by a stand-in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Calyxon::Platform {

// The UTF-8 form of an 8-bit text; every byte has one (0x00 included).
[[nodiscard]] std::string AnsiToUtf8(std::string_view ansi);

// The 8-bit form of a UTF-8 text, or why there is none.
struct AnsiConversion {
  enum class Problem {
    kNone,
    kNoAnsiForm,   // `character` has no 8-bit form
    kInvalidUtf8,  // the text is not UTF-8 from `offset` on
  };
  std::string ansi;  // the 8-bit text; empty when refused
  Problem problem = Problem::kNone;
  char32_t character = 0;
  size_t offset = 0;  // the byte offset of the refused character in the UTF-8 text
  [[nodiscard]] bool Ok() const { return problem == Problem::kNone; }
};
[[nodiscard]] AnsiConversion Utf8ToAnsi(std::string_view utf8);

// Why a conversion was refused, naming the character as `"ā" (U+0101) has no
// Windows-1252 form`, or the byte offset of text that is not UTF-8. Empty when it was not.
[[nodiscard]] std::string AnsiRefusalText(const AnsiConversion& conversion);

}  // namespace Calyxon::Platform
