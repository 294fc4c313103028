// The 8-bit text of the unit's records and the configuration files against UTF-8: every
// byte value, the code page's unassigned bytes, characters with no 8-bit form and text
// that is not UTF-8. The code page's assigned bytes are checked against the C library's
// own converter, an implementation independent of ours.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "platform/AnsiText.h"

namespace Calyxon::Platform {
namespace {

constexpr uint8_t kUnassigned[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

bool IsUnassigned(int byte) {
  for (const uint8_t b : kUnassigned)
    if (b == byte) return true;
  return false;
}

// The C library's UTF-8 form of one Windows-1252 byte; empty when it has none.
std::string LibraryUtf8(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  return std::string(out, sizeof out - outLeft);
}

TEST(AnsiText, EveryByteHasItsOwnCharacterAndComesBackUnchanged) {
  std::set<std::string> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string ansi(1, static_cast<char>(byte));
    const std::string utf8 = AnsiToUtf8(ansi);
    ASSERT_FALSE(utf8.empty()) << byte;
    EXPECT_TRUE(seen.insert(utf8).second) << "byte " << byte << " shares its character";
    const AnsiConversion back = Utf8ToAnsi(utf8);
    EXPECT_TRUE(back.Ok()) << byte;
    EXPECT_EQ(back.ansi, ansi) << byte;
    if (IsUnassigned(byte)) continue;
    const std::string library = LibraryUtf8(static_cast<uint8_t>(byte));
    if (library.empty()) GTEST_SKIP() << "the C library has no CP1252 converter";
    EXPECT_EQ(utf8, library) << "byte " << byte;
  }
  EXPECT_EQ(seen.size(), 256u);
}

TEST(AnsiText, KnownBytesAndTheUnassignedOnes) {
  const struct {
    uint8_t byte;
    const char* utf8;
  } rows[] = {
      {0x00, std::string_view("\0", 1).data()},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\u20AC"},  // euro sign
      {0x8A, "\u0160"},  // S with caron
      {0x99, "\u2122"},  // trade mark sign
      {0x9F, "\u0178"},  // Y with diaeresis
      {0xA0, "\u00A0"},
      {0xE9, "\u00E9"},
      {0xFF, "\u00FF"},
      // Unassigned in the code page: the C1 control of the same number, as Windows has it.
      {0x81, "\xC2\x81"},
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
  };
  for (const auto& row : rows) {
    const std::string ansi(1, static_cast<char>(row.byte));
    const std::string expected = row.byte == 0 ? std::string(1, '\0') : std::string(row.utf8);
    EXPECT_EQ(AnsiToUtf8(ansi), expected) << int(row.byte);
    EXPECT_EQ(Utf8ToAnsi(expected).ansi, ansi) << int(row.byte);
  }
  EXPECT_EQ(AnsiToUtf8("Caf\xE9 A"), "Caf\u00E9 A");
  EXPECT_EQ(Utf8ToAnsi("M\u00FCller \u20AC").ansi, "M\xFCller \x80");
}

TEST(AnsiText, CharactersWithoutAnEightBitFormAreRefusedAndNamed) {
  const struct {
    const char* utf8;
    char32_t character;
    size_t offset;
    const char* text;
  } rows[] = {
      {"Stra\u0101e", 0x0101, 4, "\"\u0101\" (U+0101) has no Windows-1252 form"},
      {"\u65E5\u672C", 0x65E5, 0, "\"\u65E5\" (U+65E5) has no Windows-1252 form"},
      {"Desk \U0001F600", 0x1F600, 5, "\"\U0001F600\" (U+1F600) has no Windows-1252 form"},
      // A C1 control that the code page gives to a letter, and the replacement character.
      {"a\u0080", 0x80, 1, "(U+0080) has no Windows-1252 form"},
      {"\uFFFD", 0xFFFD, 0, "\"\uFFFD\" (U+FFFD) has no Windows-1252 form"},
  };
  for (const auto& row : rows) {
    const AnsiConversion result = Utf8ToAnsi(row.utf8);
    EXPECT_EQ(result.problem, AnsiConversion::Problem::kNoAnsiForm) << row.utf8;
    EXPECT_EQ(result.character, row.character) << row.utf8;
    EXPECT_EQ(result.offset, row.offset) << row.utf8;
    EXPECT_TRUE(result.ansi.empty()) << row.utf8;
    EXPECT_EQ(AnsiRefusalText(result), row.text) << row.utf8;
  }
  EXPECT_EQ(AnsiRefusalText(Utf8ToAnsi("plain")), "");
}

TEST(AnsiText, TextThatIsNotUtf8IsRefusedWhereItGoesWrong) {
  const struct {
    std::string utf8;
    size_t offset;
  } rows[] = {
      {"Caf\xE9", 3},           // an 8-bit byte, not UTF-8
      {"ab\xC3", 2},            // a cut sequence
      {"\xC0\xAF", 0},          // an overlong form of "/"
      {"x\xED\xA0\x80", 1},     // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond the last code point
      {"ok\x80", 2},            // a stray continuation byte
      {"\xE2\x82\x41", 0},      // a sequence broken by an ASCII byte
  };
  for (const auto& row : rows) {
    const AnsiConversion result = Utf8ToAnsi(row.utf8);
    EXPECT_EQ(result.problem, AnsiConversion::Problem::kInvalidUtf8) << row.offset;
    EXPECT_EQ(result.offset, row.offset);
    EXPECT_EQ(AnsiRefusalText(result),
              "the text is not valid UTF-8 from byte " + std::to_string(row.offset) + " on");
  }
}

}  // namespace
}  // namespace Calyxon::Platform
