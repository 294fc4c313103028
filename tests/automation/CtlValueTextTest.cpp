// calyxon-ctl's reading of values from the command line and its printing of them.
#include <gtest/gtest.h>

#include <optional>

#include "tools/ctl/ValueText.h"

namespace Calyxon::Ctl {
namespace {

using Automation::Value;

TEST(CtlValueText, ParsesEachTypeWithinItsRangeAndNothingElse) {
  struct Row {
    const char* text;
    char code;
    std::optional<Value> value;
  };
  // The codes are D-Bus type letters: b boolean, i int32, u uint32, q uint16, s string. Limits are
  // tried on both sides: 0x7FFFFFFF is the largest int32, and 0x80000000 is refused instead of
  // wrapping to a negative number. Empty text is a valid string but not a number.
  const Row rows[] = {
      {"true", 'b', true},
      {"on", 'b', true},
      {"1", 'b', true},
      {"no", 'b', false},
      {"0", 'b', false},
      {"maybe", 'b', std::nullopt},
      {"2", 'b', std::nullopt},
      {"30", 'i', 30},
      {"-512", 'i', -512},
      {"0x7FFFFFFF", 'i', 2147483647},
      {"0x80000000", 'i', std::nullopt},
      {"-2147483648", 'i', static_cast<int32_t>(-2147483648LL)},
      {"12a", 'i', std::nullopt},
      {"", 'i', std::nullopt},
      {"-", 'i', std::nullopt},
      {"96000", 'u', uint32_t{96000}},
      {"-1", 'u', std::nullopt},
      {"65535", 'q', uint16_t{65535}},
      {"65536", 'q', std::nullopt},
      {"Studio B", 's', std::string("Studio B")},
      {"", 's', std::string()},
  };
  for (const Row& row : rows) {
    // Equality covers the held type as well as the number, so 96000 read as 'u' must come back as
    // uint32_t, not int32_t.
    EXPECT_EQ(ParseValue(row.text, row.code), row.value) << row.text << " as " << row.code;
  }
}

TEST(CtlValueText, PrintsValuesAsSetTakesThem) {
  for (const Value& value : {Value(true), Value(-512), Value(uint32_t{48000}), Value(uint16_t{7}),
                             Value(std::string("Calyxon 2"))}) {
    // Picks the code that matches the held type; a string is what remains when the others do not
    // apply.
    const char code = std::holds_alternative<bool>(value)       ? 'b'
                      : std::holds_alternative<int32_t>(value)  ? 'i'
                      : std::holds_alternative<uint32_t>(value) ? 'u'
                      : std::holds_alternative<uint16_t>(value) ? 'q'
                                                                : 's';
    // Printed text has to parse back to the same type and value, so the output of a get can be
    // given to a set.
    EXPECT_EQ(ParseValue(FormatValue(value), code), value);
  }
  EXPECT_EQ(FormatValue(Value(false)), "false");
}

TEST(CtlValueText, ListLinesShowParametersTypeIdAndHelp) {
  const std::string line = ListLine(*Automation::FindMember("CalibrateMic"));
  EXPECT_EQ(line.substr(0, 7), "method ");
  EXPECT_NE(line.find("(int32 channel, int32 step, int32 value)"), std::string::npos) << line;
  // The member's id, 18, is part of the expected text, so renumbering CalibrateMic breaks this
  // check.
  EXPECT_NE(line.find(" 18  method CalibrateMic"), std::string::npos) << line;
}

}  // namespace
}  // namespace Calyxon::Ctl
