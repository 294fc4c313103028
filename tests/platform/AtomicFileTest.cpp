// Whole-file writes: the new bytes replace the old ones in one step, a failed write
// leaves nothing behind, and the file's permissions follow the umask the process started
// with, whatever the umask is later.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/AtomicFile.h"

namespace Calyxon::Platform {
namespace {

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/calyxon-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string folder;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  const std::string path = folder + "/unit.xml";
  ASSERT_TRUE(WriteFileAtomically(path, "first version, longer"));
  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_FALSE(WriteFileAtomically(folder + "/missing/unit.xml", "x"));
  EXPECT_FALSE(WriteFileAtomically("", "x"));
  EXPECT_EQ(Read(path), "second");
}

// A writer killed between creating its temporary and renaming it leaves the temporary
// behind; the next write of the same target removes it, and only it: a temporary whose
// writer is still at work (it holds its lock), files of another pattern or another
// target, and a folder that happens to match stay.
TEST_F(AtomicFile, AWriteRemovesTheTemporariesAnInterruptedWriteOfItsTargetLeft) {
  const std::string path = folder + "/unit.xml";
  const auto touch = [&](const std::string& name) { std::ofstream(folder + "/" + name) << "x"; };
  for (const char* name :
       {"unit.xml.a1B2c3", "unit.xml.Zz9999", "unit.xml.bak", "unit.xml.a1B2c", "unit.xml.a1B2c3d",
        "unit.xml.a1-2c3", "other.xml.a1B2c3", "unit.xmlXa1B2c3"})
    touch(name);
  std::filesystem::create_directory(folder + "/unit.xml.dir123");
  // A live writer's temporary: open and locked, as a writer holds it.
  touch("unit.xml.LIVE00");
  const int live = open((folder + "/unit.xml.LIVE00").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  ASSERT_TRUE(WriteFileAtomically(path, "whole"));
  close(live);
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.insert(entry.path().filename().string());
  const std::set<std::string> expected{"unit.xml",         "unit.xml.bak",    "unit.xml.a1B2c",
                                       "unit.xml.a1B2c3d", "unit.xml.a1-2c3", "other.xml.a1B2c3",
                                       "unit.xmlXa1B2c3",  "unit.xml.dir123", "unit.xml.LIVE00"};
  EXPECT_EQ(left, expected);
  EXPECT_EQ(Read(path), "whole");
}

TEST_F(AtomicFile, PermissionsFollowTheUmaskTheProcessStartedWith) {
  const mode_t start = umask(0);
  umask(start);
  const std::string path = folder + "/settings.xml";
  // A umask set later does not change what the writer gives its files.
  const mode_t later = umask(0077);
  const bool written = WriteFileAtomically(path, "x");
  umask(later);
  ASSERT_TRUE(written);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~start);
}

}  // namespace
}  // namespace Calyxon::Platform
