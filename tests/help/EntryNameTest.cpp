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
  EXPECT_FALSE(SafeEntryName(std::string("a\0b.txt", 7)));
  EXPECT_FALSE(SafeEntryName("bad\xff.txt"));
  EXPECT_FALSE(SafeEntryName("over\xc0\xaflong"));  // overlong '/'
  EXPECT_FALSE(SafeEntryName("cut\xe2\x82"));
  EXPECT_EQ(SafeEntryName("caf\xc3\xa9/\xe2\x82\xac.txt").value_or(""),
            "caf\xc3\xa9/\xe2\x82\xac.txt");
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
