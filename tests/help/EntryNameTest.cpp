#include <gtest/gtest.h>

#include <string>

#include "help/EntryName.h"

namespace Calyxon::Help {
namespace {

TEST(EntryName, StaysInsideTheTargetFolder) {
  struct Row {
    const char* stored;
    const char* relative;  // after the drive, separator and parent-folder rule
    const char* safe;      // the '/' name used on disk, "" when the entry is skipped
  };
  const Row rows[] = {
      {"a/../b.txt", "b.txt", "b.txt"},
      {"/x.txt", "x.txt", "x.txt"},
      {"C:x.txt", "x.txt", "x.txt"},
      {"../y.txt", "y.txt", "y.txt"},
      {"HTML/", "HTML/", "HTML/"},
      {"HTML/index.html", "HTML/index.html", "HTML/index.html"},
      {"C:\\Windows\\x.txt", "Windows\\x.txt", "Windows/x.txt"},
      {"\\\\server\\share\\z.txt", "server\\share\\z.txt", "server/share/z.txt"},
      {"a\\..\\..\\b.txt", "b.txt", "b.txt"},
      {"/C:/../D:\\..\\/e.txt", "e.txt", "e.txt"},
      {"x/y/..", "", ""},
      {"..", "", ""},
      {"//", "", ""},
      {"a/..b/c..", "a/..b/c..", "a/..b/c.."},
      {"C:", "", ""},
      {"./a.txt", "./a.txt", "./a.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    EXPECT_EQ(MakeNameRelative(row.stored), row.relative);
    EXPECT_EQ(SafeEntryName(row.stored).value_or(""), row.safe);
  }
}

TEST(EntryName, RefusesWhatCannotBeAName) {
  const struct {
    std::string stored;
    bool accepted;
  } rows[] = {
      {std::string("a\0b.txt", 7), false},
      {"bad\xff.txt", false},
      {"over\xc0\xaflong", false},  // overlong '/'
      {"cut\xe2\x82", false},
      {"caf\xc3\xa9/\xe2\x82\xac.txt", true},
      // UTF-16 surrogates encoded as if they were characters (CESU-8, WTF-8) are no
      // names; the characters on either side of the range are.
      {"lead\xed\xa0\x80.txt", false},   // U+D800
      {"trail\xed\xbf\xbf.txt", false},  // U+DFFF
      {"pair\xed\xa0\xbd\xed\xb2\xa9.txt", false},
      {"below\xed\x9f\xbf.txt", true},        // U+D7FF
      {"above\xee\x80\x80.txt", true},        // U+E000
      {"beyond\xf4\x90\x80\x80.txt", false},  // U+110000
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.stored));
    EXPECT_EQ(SafeEntryName(row.stored).value_or(""), row.accepted ? row.stored : "");
  }
  // Names longer than the limit are refused, not shortened.
  EXPECT_TRUE(SafeEntryName(std::string(kMaxEntryNameUnits, 'a')));
  EXPECT_FALSE(SafeEntryName(std::string(kMaxEntryNameUnits + 1, 'a')));
  std::string wide;
  for (std::size_t i = 0; i < kMaxEntryNameUnits / 2 + 1; ++i) wide += "\xf0\x9f\x8e\xb5";
  EXPECT_FALSE(SafeEntryName(wide));  // each one takes two UTF-16 units
}

TEST(EntryName, ContainedNamesHaveNoWayOut) {
  EXPECT_TRUE(IsContainedName("HTML/index.html"));
  EXPECT_TRUE(IsContainedName("a/..b"));
  EXPECT_FALSE(IsContainedName(""));
  EXPECT_FALSE(IsContainedName("/etc/passwd"));
  EXPECT_FALSE(IsContainedName("a/../../b"));
  EXPECT_FALSE(IsContainedName(".."));
  EXPECT_FALSE(IsContainedName("a/.."));
}

}  // namespace
}  // namespace Calyxon::Help
