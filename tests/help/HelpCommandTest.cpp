/*
 * Runs the help command on temporary data and install folders, with recorders in place of the
 * browser and the message box. OpenHelp first looks for the phrase in the unpacked marker page;
 * when it is missing, the first usable archive among the candidates is unpacked, and then the
 * start page is opened. The tests vary what lies at those places and compare the outcome, the
 * URLs, the messages and the files left behind. The last tests cover the helper functions for the
 * URL, the default places and the program's folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "help/HelpCommand.h"
#include "help/ZipWriter.h"
#include "platform/ShowMessage.h"

namespace Calyxon::Help {
namespace {

namespace fs = std::filesystem;
using Test::ReadFile;
using Test::TempFolder;
using Test::WriteFile;

// Keeps the URLs in call order, so a test sees both what was opened and how often.
class RecordingOpener : public HelpOpener {
 public:
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  std::vector<std::string> urls;
};

// Records the messages shown while it lives.
class MessageRecorder {
 public:
  MessageRecorder() {
    // The handler holds a pointer to this object, so the recorder must stay at its address and
    // outlive every message shown through it.
    previous_ = Calyxon::Platform::SetMessageHandler(
        [this](const std::string& text, Calyxon::Platform::MessageIcon) {
          messages.push_back(text);
        });
  }
  // Puts back the handler that was set before, so none is left pointing at a dead recorder.
  ~MessageRecorder() { Calyxon::Platform::SetMessageHandler(std::move(previous_)); }
  std::vector<std::string> messages;

 private:
  Calyxon::Platform::MessageHandler previous_;
};

ZipEntrySpec File(std::string name, std::string data) {
  ZipEntrySpec entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

// The phrase starts after 12 bytes of tags and ends at byte 35; the offsets in
// MarkerPhraseCountsOnlyInTheFirstBytes depend on this.
const std::string kMarker = "<html><body>Correction to fuse type</body></html>";

// The framework builds a new fixture for each test, so folders, URLs and messages start out empty.
// The two folders must stay declared before the paths made from them.
class HelpCommand : public testing::Test {
 protected:
  TempFolder data;
  TempFolder install;
  // The candidates are in order of preference: 0 lies beside the program, 1 in the shared data
  // folder. Neither archive exists until a test installs it.
  HelpPlaces places{data.Slash() + "Veltrane/Calyxon/",
                    {(install.Path() / "bin/help.zip").string(),
                     (install.Path() / "share/calyxon/help.zip").string()}};
  fs::path help = data.Path() / "Veltrane/Calyxon";
  RecordingOpener opener;
  MessageRecorder recorder;

  void Install(const std::vector<ZipEntrySpec>& entries, int candidate = 1) {
    const fs::path path = places.archiveCandidates[static_cast<std::size_t>(candidate)];
    fs::create_directories(path.parent_path());
    // A failed assertion here leaves Install only; the calling test carries on.
    ASSERT_TRUE(WriteZip(path.string(), entries));
  }
  // The marker stands before the pages in this archive, so its position does not explain why it is
  // missing after a partial unpack.
  std::vector<ZipEntrySpec> Manual(const std::string& page = "start") {
    return {File("HTML/", ""), File("HTML/gen_info.htm", kMarker), File("HTML/index.html", page),
            File("HTML/images/input.png", "png")};
  }
  // Joined without escaping, which holds as long as the temporary path has only characters that
  // StartPageUrl leaves alone.
  std::string StartUrl() const { return "file://" + help.string() + "/HTML/index.html"; }
};

TEST_F(HelpCommand, UnpacksOnceThenOpensAtOnce) {
  Install(Manual());
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  ASSERT_EQ(opener.urls, std::vector<std::string>{StartUrl()});
  EXPECT_EQ(ReadFile(help / "HTML/index.html").value_or(""), "start");
  EXPECT_EQ(ReadFile(help / "HTML/images/input.png").value_or(""), "png");
  EXPECT_TRUE(recorder.messages.empty());

  // The marker holds the phrase: the second call neither needs nor reads the archive.
  fs::remove_all(install.Path() / "share");
  // The archive is gone by now, so this outcome is possible only if the marker alone decides.
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::AlreadyCurrent);
  EXPECT_EQ(opener.urls.size(), 2u);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(HelpCommand, ArchiveBesideTheProgramComesFirst) {
  Install({File("HTML/index.html", "installed"), File("HTML/gen_info.htm", kMarker)}, 1);
  Install({File("HTML/index.html", "beside"), File("HTML/gen_info.htm", kMarker)}, 0);
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  // Both archives are present and differ only in the start page, whose text tells which one was
  // unpacked.
  EXPECT_EQ(ReadFile(help / "HTML/index.html").value_or(""), "beside");
}

TEST_F(HelpCommand, MarkerWithoutThePhraseMeansUnpackOverTheOldCopy) {
  WriteFile(help / "HTML/gen_info.htm", "an older manual");
  WriteFile(help / "HTML/index.html", "old start page");
  Install(Manual("new start page"));
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  EXPECT_EQ(ReadFile(help / "HTML/index.html").value_or(""), "new start page");
  EXPECT_TRUE(HelpCopyIsCurrent(places.helpFolder));
}

TEST_F(HelpCommand, MarkerPhraseCountsOnlyInTheFirstBytes) {
  // Only the first 10 bytes of the marker text fall within the limit, which ends inside the tags.
  // With 40 bytes inside, as below, the phrase fits whole, since it ends at byte 35.
  WriteFile(help / "HTML/gen_info.htm", std::string(kMarkerBytes - 10, ' ') + kMarker);
  EXPECT_FALSE(HelpCopyIsCurrent(places.helpFolder));
  WriteFile(help / "HTML/gen_info.htm", std::string(kMarkerBytes - 40, ' ') + kMarker);
  EXPECT_TRUE(HelpCopyIsCurrent(places.helpFolder));
  fs::remove(help / "HTML/gen_info.htm");
  EXPECT_FALSE(HelpCopyIsCurrent(places.helpFolder));
}

TEST_F(HelpCommand, NoArchiveShowsTheMessageAndOpensNothing) {
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::NotFound);
  EXPECT_TRUE(opener.urls.empty());
  EXPECT_EQ(recorder.messages,
            std::vector<std::string>{"Help files not found. Please reinstall this control panel"});
}

TEST_F(HelpCommand, UnreadableArchiveStillOpensTheBrowser) {
  fs::create_directories(install.Path() / "share/calyxon");
  WriteFile(install.Path() / "share/calyxon/help.zip", "not a zip archive");
  // Unpacked means that an archive was found and tried, not that files came out of it; the message
  // is kept for the case where no archive is found.
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  EXPECT_EQ(opener.urls, std::vector<std::string>{StartUrl()});
  EXPECT_TRUE(recorder.messages.empty());
}

// Opens a FIFO for writing and closes it again: a reader blocked in its open returns.
void ReleaseReaderOf(const fs::path& fifo) {
  // Without a reader a non-blocking open for writing fails at once instead of waiting, so a
  // negative descriptor is an ordinary result here. Nothing is created or truncated when the path
  // is missing or a regular file.
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) close(fd);
}

TEST_F(HelpCommand, AFifoOnTheHelpPathNeverBlocks) {
  struct Row {
    const char* what;
    bool markerFifo;      // a FIFO where the help folder's marker file goes
    bool markerLink;      // ... reached through a symbolic link
    bool archiveFifo;     // the installed help.zip is a FIFO
    HelpOutcome outcome;  // the archive beside the program is missing in every row
  };
  const Row rows[] = {
      {"marker is a FIFO", true, false, false, HelpOutcome::Unpacked},
      {"marker is a link to a FIFO", true, true, false, HelpOutcome::Unpacked},
      {"help.zip is a FIFO", false, false, true, HelpOutcome::NotFound},
      {"both", true, false, true, HelpOutcome::NotFound},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TempFolder scratch;
    // The rows share one fixture, so what the previous row unpacked or installed has to go first;
    // a valid marker left over would end the command early.
    fs::remove_all(help);
    fs::remove_all(install.Path() / "share");
    fs::create_directories(help / "HTML");
    fs::create_directories(install.Path() / "share/calyxon");
    const fs::path fifo = scratch.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path marker = help / "HTML/gen_info.htm";
    const fs::path archive = places.archiveCandidates[1];
    if (row.markerFifo && row.markerLink) fs::create_symlink(fifo, marker);
    if (row.markerFifo && !row.markerLink) {
      ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0);
    }
    if (row.archiveFifo) {
      ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
    } else {
      Install(Manual());
    }
    recorder.messages.clear();
    opener.urls.clear();

    // The launch policy forces a separate thread. A deferred call would not start until get, and
    // the timed wait would never report it as ready.
    std::future<HelpOutcome> done =
        std::async(std::launch::async, [&] { return OpenHelp(places, opener); });
    // Bounded only so that a blocked open fails the row instead of hanging the suite; a
    // call that does not block ends at once.
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // This failure does not leave the test: the future's destructor waits for the thread, so
      // returning while it is blocked would hang.
      ADD_FAILURE() << "the help command blocked on a FIFO";
      // Free every open the call gets stuck in, one after the other, so that it ends.
      while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const fs::path& path : {fifo, marker, archive}) ReleaseReaderOf(path);
      }
    }
    // Joining the thread here comes before the recorders are read, so the test does not race with
    // the command.
    EXPECT_EQ(done.get(), row.outcome);
    if (row.outcome == HelpOutcome::NotFound) {
      EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kHelpNotFound)});
      EXPECT_TRUE(opener.urls.empty());
    } else {
      EXPECT_TRUE(recorder.messages.empty());
      EXPECT_EQ(opener.urls, std::vector<std::string>{StartUrl()});
      // The unpack put a regular marker in the FIFO's place.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(marker)));
      EXPECT_TRUE(HelpCopyIsCurrent(places.helpFolder));
    }
  }
}

TEST_F(HelpCommand, PartialUnpackLeavesNoMarkerAndIsRedone) {
  std::vector<ZipEntrySpec> entries = Manual();
  ZipEntrySpec broken = File("HTML/broken.html", "xyz");
  broken.raw = true;
  broken.method = 0;
  broken.declaredSize = 3;
  // Size and method are right and one bit of the checksum is wrong, so this entry alone fails
  // while the pages around it are written.
  broken.crc = Crc32("xyz") ^ 0x80;
  entries.push_back(broken);
  Install(entries);
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  EXPECT_EQ(ReadFile(help / "HTML/index.html").value_or(""), "start");
  EXPECT_FALSE(fs::exists(help / "HTML/gen_info.htm"));
  // Without the marker the copy does not count as current, so the second call unpacks again and
  // still opens the browser.
  EXPECT_EQ(OpenHelp(places, opener), HelpOutcome::Unpacked);
  EXPECT_EQ(opener.urls.size(), 2u);
}

TEST_F(HelpCommand, MarkerIsWrittenLastWhereverItSits) {
  TempFolder other;
  const std::string archive = (other.Path() / "help.zip").string();
  ASSERT_TRUE(WriteZip(
      archive, {File("HTML/gen_info.htm", kMarker), File("a.txt", "a"), File("/../b.txt", "b")}));
  const UnpackReport report = UnpackHelp(archive, other.Slash());
  EXPECT_TRUE(report.markerWritten);
  // The count includes the marker, although it is the first entry in the archive and is written
  // after the others.
  EXPECT_EQ(report.written, 3);
  // An unplaceable entry counts as a failure: the marker then stays away.
  ASSERT_TRUE(WriteZip(archive, {File("HTML/gen_info.htm", kMarker), File("..", "x")}));
  // The marker from the first unpack must go, or the last check would find that one.
  fs::remove(other.Path() / "HTML/gen_info.htm");
  EXPECT_FALSE(UnpackHelp(archive, other.Slash()).markerWritten);
  EXPECT_FALSE(fs::exists(other.Path() / "HTML/gen_info.htm"));
}

TEST(HelpStartPage, UrlEscapesWhatAPathCannotHold) {
  EXPECT_EQ(StartPageUrl("/home/ada/.local/share/Veltrane/Calyxon/"),
            "file:///home/ada/.local/share/Veltrane/Calyxon/HTML/index.html");
  // Slashes stay as they are, and the letter outside ASCII is escaped byte by byte. An unescaped #
  // would start a fragment, and an unescaped % would read as the start of an escape.
  EXPECT_EQ(StartPageUrl("/home/a b/#1%/caf\xc3\xa9/"),
            "file:///home/a%20b/%231%25/caf%C3%A9/HTML/index.html");
}

TEST(HelpPlaces, HelpFolderUnderTheDataFolderArchiveBesideTheProgram) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  const HelpPlaces places = DefaultHelpPlaces();
  // The variable is restored before the first check, so a failing assertion cannot leak the test
  // value into later tests. One that was not set is removed again rather than set to an empty
  // text.
  if (old != nullptr)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(places.helpFolder, "/data/home/Veltrane/Calyxon/");
  ASSERT_GE(places.archiveCandidates.size(), 2u);
  // The running program is the test binary itself, so the first candidate must lie in its folder.
  const fs::path self = fs::canonical("/proc/self/exe");
  EXPECT_EQ(places.archiveCandidates[0], (self.parent_path() / "help.zip").string());
  EXPECT_EQ(fs::path(places.archiveCandidates.back()).filename(), "help.zip");
}

TEST(ProgramFolder, CommandLineRuleOnWindowsLines) {
  // The program name is matched without regard to case, and the result is in lower case. It keeps
  // the panel folder, so the cut is not at the first place where the name occurs.
  EXPECT_EQ(ProgramFolderFromCommandLine("C:\\Programs\\Panel\\panel.exe -hide", "Panel"),
            "c:\\programs\\panel\\");
  EXPECT_EQ(ProgramFolderFromCommandLine("\"C:\\Program Files\\Panel\\PANEL.EXE\" -hide", "panel"),
            "c:\\program files\\panel\\");
  // An empty folder still means that the name matched, only without a path before it; nullopt
  // means that the line does not name the program.
  EXPECT_EQ(ProgramFolderFromCommandLine("panel.exe", "panel"), "");
  EXPECT_EQ(ProgramFolderFromCommandLine("C:\\Other\\tool.exe -hide", "panel"), std::nullopt);
  // A missing closing quote does not prevent the match.
  EXPECT_EQ(ProgramFolderFromCommandLine("\"C:\\Panel\\panel.exe", "panel"), "c:\\panel\\");
  EXPECT_EQ(ProgramFolderFromCommandLine("", "panel"), std::nullopt);
}

}  // namespace
}  // namespace Calyxon::Help
