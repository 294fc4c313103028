// What the load and save commands leave behind for the next one: the dialogs start in the
// folder last used (else the documents folder, else home; never the working folder), each
// file loaded or saved joins the recent files, and the header's notice names the file or
// says why it was not loaded or saved. A snapshot's recall takes the same load path and
// is announced by its name.
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ScriptedDialogs.h"
#include "ViewActions.h"
#include "gui/view/RecentFiles.h"
#include "gui/view/UnitNotice.h"
#include "hardware/DriverCodes.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace UnitItem = Hardware::UnitItem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class MainViewRecentFiles : public ViewActions {
 protected:
  void SetUp() override {
    ViewActions::SetUp();
    StartView();
    view->SetFileDialogs(&dialogs);
  }
  void Save(const std::string& path) {
    dialogs.answer = QString::fromStdString(path);
    Click(Member::SaveButton);
  }
  void Load(const std::string& path) {
    dialogs.answer = QString::fromStdString(path);
    Click(Member::LoadButton);
  }
  std::string Folder(const std::string& name) {
    const std::string path = files.File(name);
    std::filesystem::create_directories(path);
    return path;
  }
  QString Notice() const {
    return view->Notice()->isVisible() ? view->Notice()->text() : QString();
  }
  std::vector<std::string> Recent() const { return RecentFiles().List(); }

  Calyxon::Testing::TempDir files;
  Calyxon::Testing::TempDir home;
  // The documents folder is $HOME/Documents where no user-dirs file names another.
  ScopedEnv homeEnv{"HOME", home.Path().string()};
  ScopedEnv xdgConfig{"XDG_CONFIG_HOME", home.File("config")};
  ScriptedDialogs dialogs;
};

TEST_F(MainViewRecentFiles, DialogsStartInTheFolderLastUsedElseDocumentsElseHome) {
  const QString homeFolder = QString::fromStdString(home.Path().string());
  ASSERT_NE(std::filesystem::current_path(), home.Path());
  dialogs.answer.reset();
  Click(Member::LoadButton);
  EXPECT_EQ(dialogs.folder, homeFolder);
  std::filesystem::create_directory(home.File("Documents"));
  Click(Member::SaveButton);
  EXPECT_EQ(dialogs.folder, homeFolder + "/Documents");

  Save(Folder("a") + "/desk.xml");
  Click(Member::LoadButton);
  EXPECT_EQ(dialogs.folder, QString::fromStdString(files.File("a")));
  const std::string other = Folder("b") + "/stage.xml";
  Calyxon::Testing::TempDir::Write(other,
                                   Calyxon::Testing::TempDir::Read(files.File("a/desk.xml")));
  Load(other);
  dialogs.answer.reset();
  Click(Member::SaveButton);
  EXPECT_EQ(dialogs.folder, QString::fromStdString(files.File("b")));
  // A folder that has gone since is no place to start.
  std::filesystem::remove_all(files.File("b"));
  Click(Member::LoadButton);
  EXPECT_EQ(dialogs.folder, homeFolder + "/Documents");
}

TEST_F(MainViewRecentFiles, NoticesNameTheFileOrSayWhyNotAndOnlyFilesUsedAreRecent) {
  const std::string desk = Folder("a") + "/desk.xml";
  Save(desk);
  EXPECT_EQ(Notice(), "Saved desk.xml");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));
  const std::string stage = files.File("a/stage.xml");
  Save(stage);
  EXPECT_EQ(Recent(), (std::vector<std::string>{stage, desk}));

  Load(desk);
  EXPECT_EQ(Notice(), "Loaded desk.xml");
  EXPECT_EQ(Recent(), (std::vector<std::string>{desk, stage}));

  Calyxon::Testing::TempDir::Write(files.File("a/wrong.xml"), "<?xml version=\"1.0\"?><X></X>");
  const struct {
    bool save;
    std::string path;
    const char* notice;
  } failures[] = {
      {false, files.File("a/missing.xml"), "Could not load missing.xml: cannot open file"},
      {false, files.File("a/wrong.xml"), "Could not load wrong.xml: malformed file"},
      {false, files.File("a"), "Could not load a: not a regular file"},
      {true, files.File("gone/x.xml"), "Could not save x.xml: the file could not be written"},
  };
  for (const auto& row : failures) {
    view->Notice()->hide();
    if (row.save) {
      Save(row.path);
    } else {
      Load(row.path);
    }
    EXPECT_EQ(Notice(), row.notice);
  }
  EXPECT_EQ(Recent(), (std::vector<std::string>{desk, stage}));

  // A recall goes the same way (the sync selector follows the file) and is no recent file.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));
  EXPECT_TRUE(view->LoadFile(QString::fromStdString(stage), MainView::LoadSource::kSnapshot,
                             QStringLiteral("Evening")));
  EXPECT_EQ(Notice(), "Recalled Evening");
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 1);
  EXPECT_EQ(Chosen(Member::SyncSource), 1);
  EXPECT_FALSE(view->LoadFile(files.File("a/wrong.xml").c_str(), MainView::LoadSource::kSnapshot,
                              QStringLiteral("Broken")));
  EXPECT_EQ(Notice(), "Could not recall Broken: malformed file");
  EXPECT_EQ(Recent(), (std::vector<std::string>{desk, stage}));

  // With no unit nothing is loaded or saved, and the notice says why.
  Hardware::Devices::Instance().ReleaseUnits();
  EXPECT_FALSE(view->LoadFile(QString::fromStdString(desk)));
  EXPECT_EQ(Notice(), "Could not load desk.xml: no unit is connected");
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
