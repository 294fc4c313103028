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

// Walks the folder at every depth and returns paths relative to it, so expected sets can be
// written without knowing where the temporary folder lies. Folders are not listed: empty ones left
// behind by a removal don't show. A set makes the comparison independent of the order in which the
// directory is read.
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

// The activation file comes first, then one file per interface in the order given, with the XML
// unchanged. Other tests here rely on that order when they take the first entry as the activation
// file.
TEST(Registration, ActivationFileStartsThisExecutableForClients) {
  const auto files =
      RegistrationFiles("/home/u/.local/share", "/opt/cal/calyxon-panel", kInterfaces);
  // Has to stop the test on a wrong count, since the lines below index three entries.
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].path, "/home/u/.local/share/dbus-1/services/com.veltrane.Calyxon.service");
  EXPECT_EQ(files[0].content,
            "[D-BUS Service]\nName=com.veltrane.Calyxon\n"
            "Exec='/opt/cal/calyxon-panel' /Automation\n");
  EXPECT_EQ(files[1].path, "/home/u/.local/share/dbus-1/interfaces/com.example.One.xml");
  EXPECT_EQ(files[1].content, "<node/>");
  EXPECT_EQ(files[2].path, "/home/u/.local/share/dbus-1/interfaces/com.example.Two.xml");
}

// An empty list is how a path is refused, and writing an empty list reports failure, so a refused
// path can't pass for a finished registration.
TEST(Registration, ExecutablePathIsQuotedOrRefused) {
  // A blank or a quote in the path must not split the command or end the quoting.
  const auto quoted = RegistrationFiles("/d", "/opt/my apps/it's/calyxon-panel", {});
  ASSERT_EQ(quoted.size(), 1u);
  // Inside single quotes a shell-style quote can't be escaped, so it's written as three steps:
  // close the quoting, add a backslashed quote, open it again. The doubled backslash here is C++
  // escaping; the file holds one.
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
  // This neighbour sits in the same folder as the activation file, so a removal that cleared the
  // whole folder would be caught.
  TempDir::Write(dir.File("dbus-1/services/org.other.service"), "keep");

  const auto files = RegistrationFiles(dir.Path().string(), "/usr/bin/calyxon-panel", kInterfaces);
  // The interfaces folder does not exist yet and has to be created along the way.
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

namespace Calyxon::App {
namespace {

// Single quotes, double quotes and backslashes are all undone, and adjoining pieces form one word:
// '/it' then \' then 's/calyxon-panel' gives /it's/calyxon-panel. Arguments after the word are
// dropped, and content without an Exec line gives an empty string.
TEST(Registration, TheProgramOfAnActivationFileIsItsExecLinesFirstWordUnquoted) {
  struct Case {
    const char* content;
    const char* program;
  };
  const Case cases[] = {
      {"[D-BUS Service]\nName=x\nExec=/usr/bin/calyxon-panel /Automation\n",
       "/usr/bin/calyxon-panel"},
      {"[D-BUS Service]\nExec='/home/a b/calyxon-panel' /Automation\n", "/home/a b/calyxon-panel"},
      {"Exec='/it'\\''s/calyxon-panel' /Automation\n", "/it's/calyxon-panel"},
      {"Exec=\"/x y/p\"\n", "/x y/p"},
      {"Exec=/x\\ y/p -a\n", "/x y/p"},
      {"Exec=  /spaced\n", "/spaced"},
      {"[D-BUS Service]\nName=x\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ActivationProgram(c.content), c.program) << c.content;
}

// Ties the writer's quoting to the reader's unquoting: a change to only one of them breaks this
// round trip.
TEST(Registration, TheActivationFileOfOurOwnWritingStartsWhatItNames) {
  const std::vector<RegistrationFile> files =
      RegistrationFiles("/data", "/home/o'neil/build/calyxon-panel", kInterfaces);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(ActivationProgram(files.front().content), "/home/o'neil/build/calyxon-panel");
}

// With no system program the step is Write, whatever the user's file says. With one, a missing
// user file means Keep, and so does a user file whose program runs and is neither this program nor
// the system's. The remaining cases give Remove.
TEST(Registration, AnOrdinaryStartWritesOnlyWhereNoSystemFileServesTheName) {
  const std::string self = "/home/u/build/calyxon-panel";
  const std::string packaged = "/usr/bin/calyxon-panel";
  const std::string other = "/opt/calyxon/bin/calyxon-panel";
  const std::string gone = "/home/u/moved/calyxon-panel";
  // Replaces the disk check, so the made-up paths need not exist: everything runs except the moved
  // program and the empty path.
  const auto runnable = [&](const std::string& p) { return p != gone && !p.empty(); };
  struct Case {
    // No value means there is no user file; an empty string means a file that names no program.
    // Under a packaged system file the first gives Keep and the second Remove.
    std::optional<std::string> user;
    std::string system;
    RegistrationStep step;
  };
  const Case cases[] = {
      // No system file: the user's file points at this program (written or refreshed).
      {std::nullopt, "", RegistrationStep::Write},
      {self, "", RegistrationStep::Write},
      {gone, "", RegistrationStep::Write},
      {other, "", RegistrationStep::Write},
      {"", "", RegistrationStep::Write},
      // A package serves the name: nothing is written, a shadowing or stale file goes.
      {std::nullopt, packaged, RegistrationStep::Keep},
      {gone, packaged, RegistrationStep::Remove},
      {"", packaged, RegistrationStep::Remove},
      {self, packaged, RegistrationStep::Remove},
      {packaged, packaged, RegistrationStep::Remove},
      {other, packaged, RegistrationStep::Keep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrdinaryStartStep(c.user, c.system, self, runnable), c.step)
        << c.user.value_or("(none)") << " / " << c.system;
  }
}

// The folders are tried in the order listed, and a file whose program can't run does not end the
// search: the first names a missing program, so the second's /bin/sh is the answer, without its
// argument.
TEST(Registration, TheSystemFileServesTheNameOnlyWhenItsProgramRuns) {
  TempDir dirs;
  const std::string first = dirs.File("first"), second = dirs.File("second");
  std::filesystem::create_directories(first + "/dbus-1/services");
  std::filesystem::create_directories(second + "/dbus-1/services");
  TempDir::Write(first + "/dbus-1/services/com.veltrane.Calyxon.service",
                 "[D-BUS Service]\nName=com.veltrane.Calyxon\nExec=/gone/calyxon-panel\n");
  TempDir::Write(second + "/dbus-1/services/com.veltrane.Calyxon.service",
                 "[D-BUS Service]\nName=com.veltrane.Calyxon\nExec=/bin/sh /Automation\n");
  const std::string dataDirs = first + ":relative:" + second;
  EXPECT_EQ(SystemActivationProgram(dataDirs, IsRunnableProgram), "/bin/sh");
  // With only the stale file the result is empty, the value OrdinaryStartStep takes as no system
  // file.
  EXPECT_EQ(SystemActivationProgram(first, IsRunnableProgram), "");

  EXPECT_TRUE(IsRunnableProgram("/bin/sh"));
  EXPECT_FALSE(IsRunnableProgram("/etc/passwd"));  // not executable
  EXPECT_FALSE(IsRunnableProgram("/bin"));         // a folder
  EXPECT_FALSE(IsRunnableProgram(""));
}

}  // namespace
}  // namespace Calyxon::App
