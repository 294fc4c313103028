// The recent-files list: the five newest first, a file loaded again moves to the top, a
// path that is not one line is never stored, and a damaged list file is read as far as it
// makes sense.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "gui/view/RecentFiles.h"
#include "tests/config/TempDir.h"

namespace Calyxon::GUI {
namespace {

using Testing::TempDir;
using List = std::vector<std::string>;

// The bytes of a literal, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

TEST(RecentFiles, KeepsTheFiveNewestFirstAndMovesARepeatToTheTop) {
  TempDir folder;
  RecentFiles recent(folder.File("Recent files.txt"));
  EXPECT_TRUE(recent.List().empty());
  for (const char* path : {"/a.xml", "/b.xml", "/c.xml", "/d.xml", "/e.xml", "/f.xml", "/g.xml"}) {
    ASSERT_TRUE(recent.Add(path));
  }
  EXPECT_EQ(recent.List(), (List{"/g.xml", "/f.xml", "/e.xml", "/d.xml", "/c.xml"}));
  ASSERT_TRUE(recent.Add("/d.xml"));
  EXPECT_EQ(recent.List(), (List{"/d.xml", "/g.xml", "/f.xml", "/e.xml", "/c.xml"}));
  // One path a line, UTF-8 as given, read back by a new list on the same file.
  ASSERT_TRUE(recent.Add("/home/zoë/Bühne 1.xml"));
  EXPECT_EQ(TempDir::Read(recent.ListFile()),
            "/home/zoë/Bühne 1.xml\n/d.xml\n/g.xml\n/f.xml\n/e.xml\n");
  EXPECT_EQ(RecentFiles(recent.ListFile()).List().front(), "/home/zoë/Bühne 1.xml");
}

TEST(RecentFiles, NeverStoresAPathThatIsNotOneAbsoluteLine) {
  TempDir folder;
  RecentFiles recent(folder.File("Recent files.txt"));
  ASSERT_TRUE(recent.Add("/kept.xml"));
  for (const std::string& path :
       {std::string("/two\nlines.xml"), std::string("/carriage\rreturn.xml"), Bytes("/nul\0.xml"),
        std::string("relative.xml"), std::string(), std::string("/\xff\xfe.xml")}) {
    EXPECT_FALSE(recent.Add(path)) << path;
  }
  EXPECT_EQ(TempDir::Read(recent.ListFile()), "/kept.xml\n");
  // A list that cannot be written keeps the old one and says so.
  RecentFiles unwritable(folder.File("Recent files.txt/inside"));
  EXPECT_FALSE(unwritable.Add("/new.xml"));
  EXPECT_EQ(TempDir::Read(recent.ListFile()), "/kept.xml\n");
}

TEST(RecentFiles, ReadsADamagedListAsFarAsItMakesSense) {
  const std::string longLine = "/" + std::string(RecentFiles::kMaxPathBytes, 'x');
  const std::string pastLimit = "/first.xml\n" + std::string(RecentFiles::kMaxFileBytes, 'y');
  const struct {
    const char* name;
    std::string bytes;
    List expected;
  } rows[] = {
      {"empty", "", {}},
      {"no final line break", "/a.xml\n/b.xml", {"/a.xml", "/b.xml"}},
      {"CR LF lines and blank lines", "/a.xml\r\n\r\n\n/b.xml\r\n", {"/a.xml", "/b.xml"}},
      {"a repeat is listed once", "/a.xml\n/b.xml\n/a.xml\n", {"/a.xml", "/b.xml"}},
      {"more than five", "/1\n/2\n/3\n/4\n/5\n/6\n/7\n", {"/1", "/2", "/3", "/4", "/5"}},
      {"binary bytes between paths",
       Bytes("/a.xml\n\x00\x01\x02\n\x7f\x45LF\x00\n/b.xml\n"),
       {"/a.xml", "/b.xml"}},
      {"text that is not UTF-8", "/caf\xe9.xml\n/ok.xml\n\xc3\n", {"/ok.xml"}},
      {"relative paths", "notes.xml\n../x.xml\n/abs.xml\n", {"/abs.xml"}},
      {"a line longer than any path", longLine + "\n/short.xml\n", {"/short.xml"}},
      {"longer than the file limit", pastLimit + "\n/late.xml\n", {"/first.xml"}},
  };
  TempDir folder;
  const std::string file = folder.File("Recent files.txt");
  for (const auto& row : rows) {
    EXPECT_EQ(RecentFiles::Parse(row.bytes), row.expected) << row.name;
    TempDir::Write(file, row.bytes);
    EXPECT_EQ(RecentFiles(file).List(), row.expected) << row.name;
  }
  // A folder or a FIFO in the list's place reads as no list, and never blocks.
  EXPECT_TRUE(RecentFiles(folder.Path().string()).List().empty());
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(RecentFiles(fifo).List().empty());
  EXPECT_TRUE(RecentFiles(folder.File("missing.txt")).List().empty());
  // The next write replaces a damaged list with a clean one.
  TempDir::Write(file, Bytes("\x00\x01/a.xml\n/b.xml\n\xff\n"));
  ASSERT_TRUE(RecentFiles(file).Add("/c.xml"));
  EXPECT_EQ(TempDir::Read(file), "/c.xml\n/b.xml\n");
}

}  // namespace
}  // namespace Calyxon::GUI
