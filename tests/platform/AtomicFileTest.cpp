// Whole-file writes: the new bytes replace the old ones in one step, a failed write
// leaves nothing behind, and the file's permissions follow the umask the process started
// with, whatever the umask is later.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"

namespace platform {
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
}  // namespace platform
