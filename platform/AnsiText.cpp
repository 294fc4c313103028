#include "platform/AnsiText.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/Utf8.h"

namespace Calyxon::Platform {
namespace {

constexpr char32_t kFirstHigh = 0x80;  // the code page's own range 0x80-0x9F
constexpr char32_t kFirstLatin1 = 0xA0;
constexpr char32_t kLastLatin1 = 0xFF;

// Bytes 0x80-0x9F. The unassigned ones keep their own number (the C1 control there).
constexpr std::array<char32_t, 32> kHighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char32_t CharacterOf(uint8_t byte) {
  if (byte >= kFirstHigh && byte < kFirstLatin1) return kHighBytes[byte - kFirstHigh];
  return byte;
}

// The byte of a character, or -1 when it has none.
int ByteOf(char32_t c) {
  if (c < kFirstHigh || (c >= kFirstLatin1 && c <= kLastLatin1)) return static_cast<int>(c);
  for (size_t i = 0; i < kHighBytes.size(); ++i) {
    if (kHighBytes[i] == c) return static_cast<int>(kFirstHigh + i);
  }
  return -1;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < kFirstLatin1); }

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (const char byte : ansi) AppendUtf8(CharacterOf(static_cast<uint8_t>(byte)), out);
  return out;
}

AnsiConversion Utf8ToAnsi(std::string_view utf8) {
  AnsiConversion result;
  result.ansi.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    char32_t c = 0;
    if (!NextUtf8Character(utf8, pos, c)) {
      result = AnsiConversion{{}, AnsiConversion::Problem::kInvalidUtf8, 0, start};
      return result;
    }
    const int byte = ByteOf(c);
    if (byte < 0) {
      result = AnsiConversion{{}, AnsiConversion::Problem::kNoAnsiForm, c, start};
      return result;
    }
    result.ansi += static_cast<char>(byte);
  }
  return result;
}

std::string AnsiRefusalText(const AnsiConversion& conversion) {
  char number[32];
  switch (conversion.problem) {
    case AnsiConversion::Problem::kNone:
      return {};
    case AnsiConversion::Problem::kInvalidUtf8:
      std::snprintf(number, sizeof number, "%zu", conversion.offset);
      return std::string("the text is not valid UTF-8 from byte ") + number + " on";
    case AnsiConversion::Problem::kNoAnsiForm:
      break;
  }
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(conversion.character));
  std::string text;
  // A control character would upset the line it is shown on: its number alone names it.
  if (!IsControl(conversion.character)) {
    text += '"';
    AppendUtf8(conversion.character, text);
    text += "\" ";
  }
  text += '(';
  text += number;
  text += ") has no Windows-1252 form";
  return text;
}

}  // namespace Calyxon::Platform
