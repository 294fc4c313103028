// The registration files: what they hold, and that writing and removing them touches
// exactly those files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/BusNames.h"
#include "app/Registration.h"
#include "tests/config/TempDir.h"

namespace Calyxon::App {
namespace {

using Testing::TempDir;

std::set<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.insert(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  return files;
}

const std::vector<InterfaceDescription> kInterfaces{{"com.example.One", "<node/>"},
                                                    {"com.example.Two", "<node></node>"}};

TEST(Registration, ActivationFileStartsThisExecutableForClients) {
  const auto files =
      RegistrationFiles("/home/u/.local/share", "/opt/cal/calyxon-panel", kInterfaces);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].path, "/home/u/.local/share/dbus-1/services/com.veltrane.Calyxon.service");
  EXPECT_EQ(files[0].content,
            "[D-BUS Service]\nName=com.veltrane.Calyxon\n"
            "Exec='/opt/cal/calyxon-panel' /Automation\n");
  EXPECT_EQ(files[1].path, "/home/u/.local/share/dbus-1/interfaces/com.example.One.xml");
  EXPECT_EQ(files[1].content, "<node/>");
  EXPECT_EQ(files[2].path, "/home/u/.local/share/dbus-1/interfaces/com.example.Two.xml");
}

TEST(Registration, ExecutablePathIsQuotedOrRefused) {
  // A blank or a quote in the path must not split the command or end the quoting.
  const auto quoted = RegistrationFiles("/d", "/opt/my apps/it's/calyxon-panel", {});
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_NE(quoted[0].content.find("Exec='/opt/my apps/it'\\''s/calyxon-panel' /Automation\n"),
            std::string::npos);
  // A line break would add lines of its own to the file; a relative path would depend
  // on the bus's folder.
  EXPECT_TRUE(RegistrationFiles("/d", "/opt/x\nExec=/bin/sh", {}).empty());
  EXPECT_TRUE(RegistrationFiles("/d", "bin/calyxon-panel", {}).empty());
  EXPECT_TRUE(RegistrationFiles("/d", "", {}).empty());
  EXPECT_FALSE(WriteRegistration({}));
}

TEST(Registration, WritingThenRemovingLeavesExactlyTheExpectedFiles) {
  TempDir dir;
  TempDir::Write(dir.File("unrelated.txt"), "keep");
  std::filesystem::create_directories(dir.Path() / "dbus-1/services");
  TempDir::Write(dir.File("dbus-1/services/org.other.service"), "keep");

  const auto files = RegistrationFiles(dir.Path().string(), "/usr/bin/calyxon-panel", kInterfaces);
  ASSERT_TRUE(WriteRegistration(files));
  EXPECT_EQ(FilesUnder(dir.Path()),
            (std::set<std::string>{"unrelated.txt", "dbus-1/services/org.other.service",
                                   "dbus-1/services/com.veltrane.Calyxon.service",
                                   "dbus-1/interfaces/com.example.One.xml",
                                   "dbus-1/interfaces/com.example.Two.xml"}));
  EXPECT_EQ(TempDir::Read(files[0].path), files[0].content);

  ASSERT_TRUE(RemoveRegistration(files));
  EXPECT_EQ(FilesUnder(dir.Path()),
            (std::set<std::string>{"unrelated.txt", "dbus-1/services/org.other.service"}));
  // Removing what is already gone is no failure.
  EXPECT_TRUE(RemoveRegistration(files));
}

}  // namespace
}  // namespace Calyxon::App
