// The load and save commands with a scripted file dialog: the proposed name, a cancelled
// dialog, the file written, the unit's own file replaced only by a file the unit model
// could read, and the clock synchronisation re-applied only when the load kept the ADAT
// mode. The directory is free while a dialog is open.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScriptedDialogs.h"
#include "ViewActions.h"
#include "config/UnitConfig.h"
#include "hardware/DriverCodes.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace UnitItem = Hardware::UnitItem;

// A file that cannot be opened reads as an empty string, so a comparison of two missing files
// would pass. The tests therefore compare against content known to exist.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// GoogleTest builds a new fixture for each test, so the dialog's counters and the scratch folder
// start afresh and the tests can check absolute counts.
class MainViewFiles : public ViewActions {
 protected:
  // Must run before the other helpers: the view has to exist before it can be given the scripted
  // dialogs.
  void StartWithDialogs() {
    StartView();
    view->SetFileDialogs(&dialogs);
  }
  // The answer is set before the click because the dialog is shown while the click is handled. It
  // stays in place for later dialogs until it is replaced or reset.
  void Save(const std::string& path) {
    dialogs.answer = QString::fromStdString(path);
    Click(Member::SaveButton);
  }
  void Load(const std::string& path) {
    dialogs.answer = QString::fromStdString(path);
    Click(Member::LoadButton);
  }
  // Counts from the driver's log, so a test discards the earlier entries first. An entry adds at
  // most one, whichever of the three codes it carries.
  int SyncRequests() {
    int n = 0;
    for (const Calyxon::Sim::LogEntry& e : driver->TakeLog())
      n += e.code == Hardware::ControlIoctl::kSetBusSync ||
           e.code == Hardware::ControlIoctl::kSetHostSync ||
           e.code == Hardware::ControlIoctl::kSetUnitSource;
    return n;
  }
  // Built from the unit's current name, so it needs a unit that is still there.
  std::string OwnFile() { return Config::UnitFilePath(Unit()->Name()); }

  ScriptedDialogs dialogs;
  Calyxon::Testing::TempDir files;
};

TEST_F(MainViewFiles, SaveProposesTheUnitNameAndWritesTheChosenFile) {
  StartWithDialogs();
  const std::string path = files.File("desk.xml");
  Save(path);
  EXPECT_EQ(dialogs.proposed, QString::fromStdString(Unit()->Name()));
  EXPECT_TRUE(dialogs.directoryFreeWhileOpen);
  EXPECT_NE(ReadAll(path).find("<Calyxon>"), std::string::npos);
  EXPECT_TRUE(view->PendingConfigPath().isEmpty());

  // Cancelled: nothing is written and nothing waits.
  dialogs.answer.reset();
  Click(Member::SaveButton);
  Click(Member::LoadButton);
  // One answered save, one cancelled save and one cancelled load.
  EXPECT_EQ(dialogs.shown, 3);
  EXPECT_TRUE(view->PendingConfigPath().isEmpty());
  // The only entry is desk.xml from the first save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(MainViewFiles, LoadKeepingTheAdatModeReappliesAndShowsTheFilesSyncSource) {
  StartWithDialogs();
  const std::string path = files.File("local.xml");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));  // Local
  Save(path);
  // Model and combo box both move to 1 after the file was saved with 2, so a 2 seen after the load
  // can only come from the file.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));
  (void)Get<Combo>(Member::SyncSource)->SelectValue(1);
  // Lets pending work finish before the log is emptied, or its requests would be counted as the
  // load's.
  Settle();
  (void)driver->TakeLog();

  Load(path);
  EXPECT_TRUE(dialogs.directoryFreeWhileOpen);
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 2);
  EXPECT_EQ(Chosen(Member::SyncSource), 2);
  EXPECT_GT(SyncRequests(), 0);
  EXPECT_EQ(ReadAll(OwnFile()), ReadAll(path));
  EXPECT_TRUE(view->PendingConfigPath().isEmpty());
}

TEST_F(MainViewFiles, LoadChangingTheAdatModeLeavesTheSynchronisationAsItWas) {
  StartWithDialogs();
  const std::string path = files.File("adat.xml");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kAdatMode, 1));
  Save(path);
  // Back to 0, so that loading the file, which holds 1, really changes the mode.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kAdatMode, 0));
  // The units run synchronised in "Local" while the model's own role reads "PC DAW".
  Choose(Member::SyncSource, 0, 2);
  auto& devices = Hardware::Devices::Instance();
  ASSERT_EQ(devices.Sync().CurrentMode(), 2u);
  // Sets the role on the model alone: the combo box then shows 1 while the running mode is 2, and
  // a re-applied synchronisation would show up.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));
  Settle();
  ASSERT_EQ(Chosen(Member::SyncSource), 1);
  (void)driver->TakeLog();

  Load(path);
  EXPECT_EQ(SimState().adatMode, 1);
  EXPECT_EQ(Chosen(Member::SyncSource), 1);
  EXPECT_EQ(devices.Sync().CurrentMode(), 2u);
  EXPECT_EQ(SyncRequests(), 0);
}

TEST_F(MainViewFiles, AFileTheModelCannotReadLeavesTheUnitsOwnFileAlone) {
  StartWithDialogs();
  const std::string own = OwnFile();
  Calyxon::Testing::TempDir::Write(own, "<?xml version=\"1.0\"?><Calyxon></Calyxon>");
  // Not empty, so a deleted or truncated own file would also fail the comparisons below.
  const std::string before = ReadAll(own);
  const std::string wrongRoot = files.File("wrong.xml");
  Calyxon::Testing::TempDir::Write(wrongRoot, "<?xml version=\"1.0\"?><Devices></Devices>");
  Load(wrongRoot);
  EXPECT_EQ(ReadAll(own), before);
  Load(files.File("missing.xml"));
  EXPECT_EQ(ReadAll(own), before);
  EXPECT_TRUE(view->PendingConfigPath().isEmpty());
}

TEST_F(MainViewFiles, AConfigMessageWithoutAPathOrAUnitDoesNothing) {
  StartWithDialogs();
  (void)driver->TakeLog();
  Post(*view, Message{WM_APP_CONFIG_FILE, 0, 0});
  Settle();
  // Without a pending path the message must not reach the unit at all.
  EXPECT_TRUE(FramesSent().empty());
  Hardware::Devices::Instance().ReleaseUnits();
  const std::string path = files.File("nobody.xml");
  // A usable answer is ready, so a dialog opened by mistake would lead to a written file instead
  // of passing as a cancel.
  dialogs.answer = QString::fromStdString(path);
  Post(*view, Message{WM_COMMAND, MakeWParam(107, BN_CLICKED), 0});
  Settle();
  EXPECT_TRUE(dialogs.proposed.isEmpty());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(view->PendingConfigPath().isEmpty());
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
