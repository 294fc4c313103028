/*
 * Checks the functions that write gains, volumes and pans as display text, tidy what is half typed
 * and parse it back. Tables pair an input with its expected output, and the input is streamed into
 * the message so that a failing row can be told apart. Gains are integers with 256 to the decibel,
 * and -32768 is passed in as the value shown as -INF.
 */
#include <gtest/gtest.h>

#include "gui/widgets/NumberText.h"

namespace Calyxon::GUI {
namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

// Text without a leading number reads as 0, and a number too large for 32 bits stops at the
// nearest limit instead of wrapping.
TEST(LeadingNumber, ReadsSpacesSignAndDigitsUpToTheFirstOtherCharacter) {
  const std::pair<const char*, std::int32_t> rows[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"  -7x", -7},
      {"+5", 5},
      {"-", 0},
      {"3.75", 3},
      {"<4", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : rows) EXPECT_EQ(LeadingNumber(Q(text)), value) << text;
}

TEST(MixGainText, WritesQuarterDecibelsAndOff) {
  // Quarters lie 65, 129 and 193 below the whole decibel: -5249 is -20 * 256 - 129, hence -20.50.
  // The remainder of -300 is 44, none of these, and the text drops to the next whole decibel,
  // -2.00.
  const std::pair<std::int32_t, const char*> rows[] = {
      {0, "0.00"},      {-65, "-0.25"},  {-129, "-0.50"},   {-193, "-0.75"},
      {-256, "-1.00"},  {-321, "-1.25"}, {-5249, "-20.50"}, {-22528, "-88.00"},
      {-32768, "-INF"}, {-300, "-2.00"}, {-833, "-3.25"},   {-961, "-3.75"},
  };
  for (const auto& [value, text] : rows) EXPECT_EQ(FormatMixGain(value, -32768), Q(text)) << value;
}

TEST(MixGainText, TidiesWhatIsTyped) {
  // Unfinished input such as "-", "-i" or "-3." has to survive, or nobody could type on towards
  // -INF or -3.25.
  const std::pair<const char*, const char*> rows[] = {
      {"0", "-0"},    {"-", "-"},         {"-i", "-i"},      {"-INF", "-INF"},   {"-3", "-3"},
      {"-3.", "-3."}, {"-3.25", "-3.25"}, {"-3.05", "-3.5"}, {"-0.00", "-0.00"}, {"x", "-0"},
      {"12a", "12"},  {"-2.5x", "-2.5"},  {"0.00", "-0.00"},
  };
  for (const auto& [typed, tidy] : rows) EXPECT_EQ(TidyMixGain(Q(typed)), Q(tidy)) << typed;
}

TEST(MixGainText, ReadsTypedGainsAndAFractionAlwaysLowersTheGain) {
  // .2 and .25 take off 65, .5 takes off 129, .75 and .9 take off 193, so -1.9 is -256 - 193 =
  // -449. The fraction can carry the result below the off value: -128.5 gives -32768 - 129.
  const std::pair<const char*, std::int32_t> rows[] = {
      {"-3.25", -833},    {"-3.5", -897}, {"-3.75", -961},  {"-3", -768},     {"-0.5", -129},
      {"0.5", -129},      {"-0.25", -65}, {"-INF", -32768}, {"-inf", -32768}, {"-", -32768},
      {"-128.5", -32897}, {"5", 0},       {"-3.0", -768},   {"-1.2", -321},   {"-1.9", -449},
  };
  for (const auto& [text, value] : rows) EXPECT_EQ(ParseMixGain(Q(text), -32768, 0), value) << text;
}

TEST(VolumeText, WritesWholeDecibelsAndReadsThemBack) {
  EXPECT_EQ(FormatVolume(-32768, -32768), Q("-INF"));
  EXPECT_EQ(FormatVolume(-2560, -32768), Q("-10.0"));
  EXPECT_EQ(FormatVolume(-2000, -32768), Q("-8.0"));  // rounded down to the whole decibel
  EXPECT_EQ(FormatVolume(0, -32768), Q("0.0"));
  // -200 would be -51200 and stops at the lower limit. Empty text means off, while text without a
  // number reads as 0.
  const std::pair<const char*, std::int32_t> rows[] = {
      {"-10", -2560}, {"-inf", -32768}, {"-200", -32768}, {"5", 0}, {"", -32768}, {"abc", 0}};
  for (const auto& [text, value] : rows) EXPECT_EQ(ParseVolume(Q(text), -32768, 0), value) << text;
  EXPECT_EQ(TidyVolume(Q("-in")), Q("-in"));
  EXPECT_EQ(TidyVolume(Q("-10.0")), Q("-10"));
  EXPECT_EQ(TidyVolume(Q("x")), Q("0"));
}

TEST(PanText, WritesSidesAndCentreAndReadsThemBack) {
  const std::pair<std::int32_t, const char*> shown[] = {
      {0, ">0<"}, {-5, "<5"}, {5, "5>"}, {-20, "<20"}};
  for (const auto& [value, text] : shown) EXPECT_EQ(FormatPan(value), Q(text)) << value;
  // A lone > or >0 is kept because it may grow into >0<. A closing side mark ends the entry, so
  // 3>0 loses its last digit.
  const std::pair<const char*, const char*> tidy[] = {
      {">", ">"},   {">0", ">0"}, {"<", "<"},    {"<x", "<"},  {"<7", "<7"},
      {"7>", "7>"}, {"30", "30"}, {"3>0", "3>"}, {">5", "0>"}, {"", ""}};
  for (const auto& [typed, text] : tidy) EXPECT_EQ(TidyPan(Q(typed)), Q(text)) << typed;
  const std::pair<const char*, std::int32_t> parsed[] = {{"<7", -7}, {"7>", 7},  {">0<", 0},
                                                         {"5>", 5},  {"30", 30}, {"<", 0}};
  for (const auto& [text, value] : parsed) EXPECT_EQ(ParsePan(Q(text)), value) << text;
}

TEST(PlainText, KeepsALoneMinusAndOtherwiseTheLeadingNumber) {
  const std::pair<const char*, const char*> rows[] = {{"-", "-"},    {"", "0"},    {"abc", "0"},
                                                      {"12x", "12"}, {"-4", "-4"}, {"40.00", "40"}};
  for (const auto& [typed, tidy] : rows) EXPECT_EQ(TidyPlain(Q(typed)), Q(tidy)) << typed;
  EXPECT_EQ(FormatWholeDb(40), Q("40.00"));
}

}  // namespace
}  // namespace Calyxon::GUI
