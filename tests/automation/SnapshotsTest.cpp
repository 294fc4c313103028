// The snapshot store on a private folder and the simulated unit: what a save writes, what
// a recall puts back on the unit, the names and files it refuses, and the folders it
// cannot use.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../hardware/SimFixture.h"
#include "automation/Snapshots.h"
#include "config/HapiXml.h"
#include "config/UnitConfig.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"
#include "hardware/SyncManager.h"

namespace Calyxon::Testing {
namespace {

using Automation::SnapshotError;
using Automation::SnapshotResult;
using Automation::SnapshotStore;
namespace ChannelItem = Hardware::ChannelItem;
namespace UnitItem = Hardware::UnitItem;
using Hardware::Devices;
namespace fs = std::filesystem;

// Fixture for the store's tests. The store lives two levels below a private temporary folder, in
// data/snapshots, and neither level exists until a save makes them. Tests that need files there
// before any save create the folder themselves.
class SnapshotStoreTest : public SelectedUnitTest {
 protected:
  // The callback does nothing but count, so a test can assert both that an operation reported a
  // change and that a refused one did not. Tests with set-up saves put the count back to 0 before
  // the part they check.
  void SetUp() override {
    SelectedUnitTest::SetUp();
    store.SetChangedCallback([this] { ++changes; });
  }
  // The ASSERT here returns from this helper only. The test goes on after a failed set, though it
  // is marked as failed.
  void SetGain(int gain) { ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kMicGain, gain)); }
  int Gain() { return unit->GetChannelItem(ChannelItem::kMicGain, 0); }
  // A failed listing is recorded as a test failure, and whatever names were filled in are still
  // returned for the caller's own comparison.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    EXPECT_TRUE(store.List(&names));
    return names;
  }
  // Looks at the top of the temporary folder, one level deep, not at the store's own folder. After
  // a save the answer is just "data", so anything else means a file was put outside the store. An
  // unreadable folder gives an empty list.
  std::vector<std::string> FilesInFolder() {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder.Path(), ignored)) {
      files.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no fixed order, so they are sorted before tests
    // compare them.
    std::sort(files.begin(), files.end());
    return files;
  }

  // Must stay declared before the store: members are initialised in declaration order, and the
  // store's path is built from this folder.
  TempDir folder;
  SnapshotStore store{(folder.Path() / "data" / "snapshots").string()};
  std::atomic<int> changes{0};  // saves run on two threads in one test
};

// Two gains make the round trip visible. "Verse" is saved at 30, the unit then moves to 44, and
// only a recall that really loads the file can bring 30 back.
TEST_F(SnapshotStoreTest, SaveListRecallPutsTheSavedGainBackOnTheUnit) {
  SetGain(30);
  ASSERT_TRUE(store.Save(Devices::Instance(), "Verse"));  // makes the folder and its parent
  SetGain(44);
  ASSERT_TRUE(store.Save(Devices::Instance(), "chorus"));
  ASSERT_TRUE(store.Save(Devices::Instance(), "Bridge"));
  EXPECT_EQ(changes.load(), 3);
  // Case-blind order puts "chorus" between the capitalised names. Plain byte order would put it
  // last, because 'c' (0x63) comes after 'V' (0x56).
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bridge", "chorus", "Verse"}));

  SnapshotResult recalled = store.Recall(Devices::Instance(), "Verse");
  ASSERT_TRUE(recalled) << recalled.message;
  EXPECT_EQ(Gain(), 30);
  // The line above asks the unit model; this one asks the simulated device, so the recalled gain
  // must have reached the hardware side too.
  EXPECT_EQ(Sim().State().channels[0].micGain, 30);
  // A recall loads: it changes the unit, not the folder.
  EXPECT_EQ(changes.load(), 3);
  std::string path;
  ASSERT_TRUE(store.Locate("Verse", &path));
  EXPECT_EQ(path, store.Folder() + "/Verse.xml");
}

// The view follows a recall by the unit's events, as it follows any load that is not its
// own: the whole unit, then the sync source that the load gave every unit.
TEST_F(SnapshotStoreTest, ARecallReportsTheSyncSourceItGaveTheUnits) {
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.ApplySync(Hardware::kSyncLocal, 0));
  ASSERT_TRUE(store.Save(devices, "Local"));
  // Moves the sync source away from the saved one, so that the recall has something to put back
  // and to report.
  ASSERT_TRUE(devices.ApplySync(Hardware::kSyncCsp, 0));
  (void)events.Take();
  ASSERT_TRUE(store.Recall(devices, "Local"));
  EXPECT_EQ(devices.Sync().RoleOf(0), Hardware::kSyncLocal);
  const std::vector<EventRecorder::Event> seen = events.Take();
  const EventRecorder::Event whole{Hardware::WM_APP_UNIT_ITEM_CHANGED, UnitItem::kWholeUnit, 0};
  const EventRecorder::Event sync{Hardware::WM_APP_UNIT_ITEM_CHANGED, UnitItem::kSyncRole,
                                  Hardware::kSyncLocal};
  // Gives the index of the first matching event, or the size of the list when there is none. The
  // two ASSERTs below rule out that second case. Without them a missing sync event would count as
  // coming last and the order check would pass.
  const auto at = [&](const EventRecorder::Event& e) {
    return std::find(seen.begin(), seen.end(), e) - seen.begin();
  };
  ASSERT_LT(at(whole), static_cast<long>(seen.size()));
  ASSERT_LT(at(sync), static_cast<long>(seen.size()));
  EXPECT_LT(at(whole), at(sync));  // the header's refresh does not undo the sync source
}

// Names that differ only in case fall back to byte order: 'A' (0x41) before 'a' (0x61), so the
// four valid files list as A, a, B, b.
TEST_F(SnapshotStoreTest, ListShowsOnlySnapshotsInCaseBlindOrderThenBytes) {
  std::error_code error;
  fs::create_directories(store.Folder(), error);
  // The last four are left out for different reasons: another extension, nothing before the
  // extension, characters after the extension, and a control character that a snapshot name may
  // not contain.
  for (const char* file : {"b.xml", "B.xml", "a.xml", "A.xml", "notes.txt", ".xml",
                           "take.xml.Ab12Cd", "bad\x01name.xml"}) {
    TempDir::Write(store.Folder() + "/" + file, "<Calyxon/>");
  }
  // A folder with the right extension is no snapshot either. It is missing from the list, and
  // looking it up answers "not found".
  fs::create_directories(store.Folder() + "/folder.xml", error);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "a", "B", "b"}));
  std::string path;
  EXPECT_EQ(store.Locate("folder", &path).error, SnapshotError::kNotFound);
}

TEST_F(SnapshotStoreTest, ListOfAFolderNotMadeYetIsEmpty) {
  // Starts with an old entry to show that List replaces the vector's contents instead of adding to
  // them.
  std::vector<std::string> names{"stale"};
  EXPECT_TRUE(store.List(&names));
  EXPECT_TRUE(names.empty());
  // Listing only reads: it must not make the folder as a side effect, which a save does.
  EXPECT_FALSE(fs::exists(store.Folder()));
}

TEST(SnapshotNames, RefusesNamesThatCannotNameASnapshotAndSaysWhy) {
  struct Row {
    // A std::string rather than a char pointer, so that a row can carry a zero byte inside the
    // name, as the "a\0b" row of length 3 does.
    std::string name;
    const char* why;  // null: accepted
  };
  const std::string emoji = "\xF0\x9F\x8E\xB8";  // four bytes, one character
  std::string sixtyFour(64, 'x'), sixtyFive(65, 'x'), emojiName;
  // Separates the limit in bytes from the limit in characters. 61 emoji are 61 characters and 244
  // bytes, which is accepted. One more gives 62 characters, still under 64, but 248 bytes, so the
  // byte limit alone refuses it.
  for (int i = 0; i < 61; ++i) emojiName += emoji;
  const Row rows[] = {
      {"Verse 2", nullptr},
      {"Ünïcödé ♫", nullptr},
      {".hidden", nullptr},
      {"...", nullptr},
      {sixtyFour, nullptr},
      {emojiName, nullptr},  // 244 bytes: the longest a file name leaves room for
      {"", "it is empty"},
      {sixtyFive, "it is longer than 64 characters"},
      {emojiName + emoji, "it is too long for a file name"},
      {"a/b", "it may not contain \"/\""},
      {"/", "it may not contain \"/\""},
      {std::string("a\0b", 3), "it may not contain control characters"},
      {"tab\there", "it may not contain control characters"},
      {"del\x7F", "it may not contain control characters"},
      {"next\xC2\x85line", "it may not contain control characters"},  // U+0085, a C1 control
      {"\xFF", "it is not valid UTF-8 text"},
      {"\xC0\xAF", "it is not valid UTF-8 text"},      // an overlong "/"
      {"\xED\xA0\x80", "it is not valid UTF-8 text"},  // a surrogate
      {"cut\xE2\x99", "it is not valid UTF-8 text"},
      {".", "it may not be \".\" or \"..\""},
      {"..", "it may not be \".\" or \"..\""},
  };
  for (const Row& row : rows) {
    const SnapshotResult result = SnapshotStore::CheckName(row.name);
    if (row.why == nullptr) {
      EXPECT_TRUE(result) << row.name << ": " << result.message;
      continue;
    }
    EXPECT_EQ(result.error, SnapshotError::kInvalidName) << row.name;
    EXPECT_EQ(result.message, std::string("Snapshot name refused: ") + row.why) << row.name;
  }
}

// Each operation gets a name that breaks a rule, while a valid snapshot lies in the folder to show
// that it is left alone.
TEST_F(SnapshotStoreTest, EveryOperationRefusesAnInvalidNameAndTouchesNothing) {
  ASSERT_TRUE(store.Save(Devices::Instance(), "Keep"));
  changes = 0;
  std::string path;
  EXPECT_EQ(store.Save(Devices::Instance(), "a/b").error, SnapshotError::kInvalidName);
  EXPECT_EQ(store.Recall(Devices::Instance(), "..").error, SnapshotError::kInvalidName);
  EXPECT_EQ(store.Locate("", &path).error, SnapshotError::kInvalidName);
  EXPECT_EQ(store.Rename("Keep", "..").error, SnapshotError::kInvalidName);
  // The target exists here, yet the answer is kInvalidName and not kExists. Both names of a rename
  // are checked, the old one as well as the new.
  EXPECT_EQ(store.Rename("..", "Keep").error, SnapshotError::kInvalidName);
  EXPECT_EQ(store.Delete("\x7F").error, SnapshotError::kInvalidName);
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"data"});
  EXPECT_EQ(Names(), std::vector<std::string>{"Keep"});
  EXPECT_EQ(changes.load(), 0);
}

TEST_F(SnapshotStoreTest, ADamagedSnapshotChangesNothingOnTheUnit) {
  SetGain(30);
  ASSERT_TRUE(store.Save(Devices::Instance(), "Good"));
  const std::string good = TempDir::Read(store.Folder() + "/Good.xml");
  // Differs from the 30 in the good file, so a recall that applied part of a damaged copy would
  // show in the gain.
  SetGain(44);
  const std::string own = Config::UnitFilePath(unit->Name());
  // A marker in place of the unit's own settings file. If a refused recall wrote that file, the
  // text would no longer read "own file".
  TempDir::Write(own, "own file");
  struct Row {
    const char* name;
    std::string bytes;  // written as the file unless a row makes something else
    const char* why;
  };
  // "Cut" is broken XML, while "Other" is well-formed with a different root element; both get the
  // same sentence. "Huge" is one byte over the size limit and is refused for its size, not its
  // content.
  const Row rows[] = {
      {"Cut", good.substr(0, good.size() / 2), "its file is damaged or not a snapshot"},
      {"Other", "<?xml version=\"1.0\"?><Settings><Unit/></Settings>",
       "its file is damaged or not a snapshot"},
      {"Empty", "", "its file is damaged or not a snapshot"},
      {"Huge", std::string(Config::kMaxXmlFileSize + 1, ' '), "its file is too large"},
      {"Pipe", "", "it is not a regular file"},
      {"Dangling", "", "its file cannot be opened"},
  };
  for (const Row& row : rows) {
    const std::string file = store.Folder() + "/" + row.name + ".xml";
    if (std::string_view(row.name) == "Pipe") {
      // A plain open for reading of a FIFO without a writer waits for one, so a recall that did
      // not guard against this would hang the test here.
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else if (std::string_view(row.name) == "Dangling") {
      // The link's target does not exist, so the entry is present in the folder but opening it
      // fails.
      ASSERT_EQ(symlink("nowhere", file.c_str()), 0);
    } else {
      TempDir::Write(file, row.bytes);
    }
    (void)driver->TakeLog();
    const SnapshotResult result = store.Recall(Devices::Instance(), row.name);
    EXPECT_EQ(result.error, SnapshotError::kDamaged) << row.name;
    EXPECT_EQ(result.message,
              std::string("Snapshot \"") + row.name + "\" was not recalled: " + row.why);
    EXPECT_EQ(Gain(), 44) << row.name;
    // An unchanged gain could also come from writing and then restoring it. An empty frame list
    // shows that nothing was sent to the unit at all.
    EXPECT_TRUE(FramesSent().empty()) << row.name;
    EXPECT_EQ(TempDir::Read(own), "own file") << row.name;
  }
}

TEST_F(SnapshotStoreTest, AFolderThatCannotHoldSnapshotsIsRefusedWithoutBlocking) {
  const std::string file = folder.File("file");
  TempDir::Write(file, "not a folder");
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = folder.File("locked");
  // Mode 0500 lets the owner read and enter the folder but not create files in it.
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  struct Row {
    std::string folder;
    const char* why;
    bool needsPermissions;
  };
  // The third path runs through a regular file, so the system itself reports "Not a directory"
  // before the store can look at the last part.
  const Row rows[] = {
      {file, "is not a folder", false},
      {fifo, "is not a folder", false},
      {file + "/snapshots", "cannot be reached: Not a directory", false},
      {locked, "cannot be written to", true},
  };
  for (const Row& row : rows) {
    // The superuser writes whatever the permissions say.
    if (row.needsPermissions && geteuid() == 0) continue;
    SnapshotStore unusable(row.folder);
    const std::string message = "The snapshots folder \"" + row.folder + "\" " + row.why;
    const SnapshotResult saved = unusable.Save(Devices::Instance(), "Verse");
    EXPECT_EQ(saved.error, SnapshotError::kFolderUnusable) << row.folder;
    EXPECT_EQ(saved.message, message);
    // These names were never saved, yet the answer is about the folder and not kNotFound: an
    // unusable folder is reported ahead of a missing snapshot.
    EXPECT_EQ(unusable.Rename("Verse", "Chorus").error, SnapshotError::kFolderUnusable);
    EXPECT_EQ(unusable.Delete("Verse").error, SnapshotError::kFolderUnusable);
    if (row.needsPermissions) continue;  // a folder that cannot be written may still be read
    std::vector<std::string> names;
    EXPECT_EQ(unusable.List(&names).error, SnapshotError::kFolderUnusable) << row.folder;
    EXPECT_EQ(unusable.Recall(Devices::Instance(), "Verse").error, SnapshotError::kFolderUnusable);
  }
  EXPECT_EQ(TempDir::Read(file), "not a folder");
  (void)chmod(locked.c_str(), 0700);
}

TEST_F(SnapshotStoreTest, AFailedWriteKeepsTheEarlierSnapshot) {
  SetGain(30);
  ASSERT_TRUE(store.Save(Devices::Instance(), "Verse"));
  const std::string before = TempDir::Read(store.Folder() + "/Verse.xml");
  SetGain(44);
  changes = 0;
  // A file-size limit smaller than a snapshot makes the write itself fail.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the file-size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write returns an error that the store can handle.
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again without privileges.
  tight.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The limit holds for the whole process, so it covers just this one call and is lifted before
  // the checks below.
  const SnapshotResult result = store.Save(Devices::Instance(), "Verse");
  (void)setrlimit(RLIMIT_FSIZE, &old);
  (void)signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result.error, SnapshotError::kFailed);
  EXPECT_EQ(result.message, "Snapshot \"Verse\" could not be written; any earlier one is kept");
  EXPECT_EQ(TempDir::Read(store.Folder() + "/Verse.xml"), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"Verse"});
  EXPECT_EQ(changes.load(), 0);
}

// Two savers write the same name while a reader loads the file without pause. A replacement must
// therefore leave no moment in which the file is missing, cut short or empty.
TEST_F(SnapshotStoreTest, SavesOfOneNameFromTwoThreadsLeaveOneWholeFileAtEveryMoment) {
  ASSERT_TRUE(store.Save(Devices::Instance(), "Take"));
  const std::string file = store.Folder() + "/Take.xml";
  std::atomic<bool> done{false};
  std::atomic<int> unreadable{0};
  // A reader that is no saver: it sees either file whole, never one being written.
  std::thread reader([&] {
    while (!done.load()) {
      Config::HapiXml root;
      // A file that cannot be opened counts as unreadable just like a malformed one. The first
      // save, made before the threads start, is what lets the reader expect a file from its first
      // pass.
      if (Config::HapiXml::LoadFileResult(file, root) != Config::XmlFileResult::kOk ||
          !root.HasName(Config::kUnitFileRoot)) {
        ++unreadable;
      }
    }
  });
  const auto saver = [&](int gain) {
    for (int i = 0; i < 100; ++i) {
      {
        // Like every client of the unit model, a thread changes the unit under its lease.
        Hardware::UnitLease lease = Devices::Instance().LeaseSelectedUnit();
        (void)lease->SetChannelItem(0, ChannelItem::kMicGain, gain);
      }
      // The lease has ended with its block, so the other thread may change the gain before this
      // save. Which of the two gains a file holds is therefore open, and the test checks only that
      // the file is whole.
      EXPECT_TRUE(store.Save(Devices::Instance(), "Take"));
    }
  };
  std::thread first(saver, 30), second(saver, 44);
  first.join();
  second.join();
  // Set only after both savers have joined, so the reader keeps looking through the last
  // replacement.
  done = true;
  reader.join();
  EXPECT_EQ(unreadable.load(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Take"});
  std::error_code error;
  // Reads the folder directly, because List leaves out files without the snapshot extension and so
  // would not show a leftover temporary file.
  EXPECT_EQ(fs::directory_iterator(store.Folder(), error)->path().filename(), "Take.xml");
  ASSERT_TRUE(store.Recall(Devices::Instance(), "Take"));
}

TEST_F(SnapshotStoreTest, RenameAndDeleteSayWhatStoppedThem) {
  ASSERT_TRUE(store.Save(Devices::Instance(), "Verse"));
  SetGain(44);
  ASSERT_TRUE(store.Save(Devices::Instance(), "Chorus"));
  const std::string chorus = TempDir::Read(store.Folder() + "/Chorus.xml");
  changes = 0;
  struct Row {
    const char* what;
    SnapshotResult result;
    SnapshotError error;
    const char* message;
  };
  // The calls run while this array is being built, in the order of the rows. By the time the loop
  // compares the results all four are done, and the checks after it see their combined effect.
  const Row rows[] = {
      {"rename a missing one", store.Rename("Intro", "Outro"), SnapshotError::kNotFound,
       "No snapshot named \"Intro\""},
      {"rename onto another", store.Rename("Verse", "Chorus"), SnapshotError::kExists,
       "A snapshot named \"Chorus\" already exists"},
      {"delete a missing one", store.Delete("Intro"), SnapshotError::kNotFound,
       "No snapshot named \"Intro\""},
      {"rename to its own name", store.Rename("Verse", "Verse"), SnapshotError::kNone, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.result.error, row.error) << row.what;
    EXPECT_EQ(row.result.message, row.message) << row.what;
  }
  // Covers the rename to the same name as well: it succeeds but changes nothing, so it does not
  // call the callback.
  EXPECT_EQ(changes.load(), 0);
  // The refused rename onto "Chorus" must not have replaced the file it found there.
  EXPECT_EQ(TempDir::Read(store.Folder() + "/Chorus.xml"), chorus);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Chorus", "Verse"}));

  ASSERT_TRUE(store.Rename("Chorus", "Hook"));
  EXPECT_EQ(TempDir::Read(store.Folder() + "/Hook.xml"), chorus);
  ASSERT_TRUE(store.Delete("Verse"));
  EXPECT_EQ(Names(), std::vector<std::string>{"Hook"});
  // One for the rename and one for the delete.
  EXPECT_EQ(changes.load(), 2);
}

TEST_F(SimTest, SaveAndRecallWithNoUnitSelectedSayNoUnit) {
  Start();  // a unit on the driver, but no rescan: none is selected
  TempDir folder;
  SnapshotStore store(folder.Path().string());
  // The file is there, so the recall below cannot be refused as "not found"; what it reports is
  // the missing unit.
  TempDir::Write(folder.File("Verse.xml"), "<Calyxon/>");
  const SnapshotResult saved = store.Save(Devices::Instance(), "Chorus");
  EXPECT_EQ(saved.error, SnapshotError::kNoUnit);
  EXPECT_EQ(saved.message, "No unit is selected");
  EXPECT_EQ(store.Recall(Devices::Instance(), "Verse").error, SnapshotError::kNoUnit);
  // The refused save leaves no file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(folder.File("Chorus.xml")));
}

TEST(SnapshotFolder, DefaultsToTheUsersDataFolder) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before the variable is changed, since the pointer from getenv may no longer be valid
  // after setenv. Afterwards the pointer is only compared with null.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", "/elsewhere/data", 1);
  EXPECT_EQ(SnapshotStore::DefaultFolder(), "/elsewhere/data/calyxon/snapshots");
  EXPECT_EQ(SnapshotStore().Folder(), "/elsewhere/data/calyxon/snapshots");
  // Restores an unset variable as unset. Setting it to an empty string instead would leave a
  // different environment for later tests.
  if (old != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace Calyxon::Testing
