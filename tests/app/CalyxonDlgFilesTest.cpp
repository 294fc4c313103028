// The window menu's last entries on a real view over the simulated driver: "Recent files"
// lists the files last loaded or saved and loads one as LOAD does, "Snapshots" lists the
// store's snapshots with their keys, and Ctrl+Alt+1 to 9 recall them through the view's
// load path. Every test has its own configuration and data folders.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <optional>

#include "app/CalyxonApp.h"
#include "app/CalyxonDlg.h"
#include "automation/Snapshots.h"
#include "gui/view/ControlTable.h"
#include "gui/view/MainView.h"
#include "gui/view/RecentFiles.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/Combo.h"
#include "hardware/Devices.h"
#include "hardware/UnitRules.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"
#include "tests/config/TempDir.h"

namespace Calyxon::App {
namespace {

using Testing::TempDir;
namespace UnitItem = Hardware::UnitItem;

constexpr int kEventLimitMs = 10000;

// Delivers posted messages until none are left.
void Settle() {
  // Handling one event can post another, which a later round delivers. The number of rounds is
  // fixed, so a source that keeps posting cannot hang the test.
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The texts of a menu's entries, separators as "-", an entry that is off marked "(off)".
QStringList Entries(QMenu* menu) {
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      texts << QStringLiteral("-");
    } else {
      // The text is taken raw, with its mnemonic ampersands, so expected lists must spell
      // "&Rename" and not "Rename".
      texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
  }
  return texts;
}

// Matches the whole raw text, ampersands included. A missing entry is recorded as a failure and
// gives null.
QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
  return nullptr;
}

// Runs `answer` on the next modal dialog once it is open (the menu's question boxes and
// name dialogs run their own event loop).
void AnswerNextDialog(std::function<void(QWidget*)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // Stopped before answering, so one timer answers one dialog. It is deleted later because the
    // lambda running here belongs to the timer's connection and must outlive this call.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start();
}

// The cast doubles as a check that a message box is open and not some other dialog. A failed
// assertion leaves only this helper.
void Press(QWidget* box, QMessageBox::StandardButton button) {
  auto* message = qobject_cast<QMessageBox*>(box);
  ASSERT_NE(message, nullptr);
  message->button(button)->click();
}

void TypeName(QWidget* box, const QString& name) {
  auto* input = qobject_cast<QInputDialog*>(box);
  ASSERT_NE(input, nullptr);
  input->setTextValue(name);
  // Accepting hides the dialog, so a timer armed after this call finds the next box and not this
  // one.
  input->accept();
}

class WindowFiles : public ::testing::Test {
 protected:
  // The folders are set in the environment before the store and the dialog exist, and the driver
  // is installed before the dialog builds its view, so nothing starts on the user's own files or
  // on another driver.
  void SetUp() override {
    setenv("CALYXON_CONFIG_DIR", folders.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", folders.File("data").c_str(), 1);
    std::filesystem::create_directories(folders.File("config"));
    Platform::InstallDriver(Sim::SimDriver::Create(Sim::Options{}));
    store.emplace();
    dialog.emplace("", MainViewFactory());
    dialog->SetSnapshots(&*store);
    dialog->show();
    dialog->activateWindow();
    // Shortcuts fire only in the active window, so the key tests need the window to be active and
    // not merely visible.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*dialog));
    Settle();
  }
  // Goes in the reverse order of use: the dialog holds a pointer to the store and shows the unit,
  // and the device singleton outlives the test, so it must let go of its units before the driver
  // is removed.
  void TearDown() override {
    dialog.reset();
    Hardware::Devices::Instance().Close();
    Hardware::Devices::Instance().ReleaseUnits();
    Platform::InstallDriver(nullptr);
    unsetenv("CALYXON_CONFIG_DIR");
    unsetenv("XDG_DATA_HOME");
  }
  GUI::MainView* View() { return dynamic_cast<GUI::MainView*>(dialog->View()); }
  // The tests use the lease as a temporary, so it ends with its statement and none is held while a
  // key or a menu entry loads a file.
  Hardware::UnitLease Unit() { return Hardware::Devices::Instance().LeaseSelectedUnit(); }
  // A hidden notice reads as empty, so text left from an earlier message does not count as shown.
  QString Notice() { return View()->Notice()->isVisible() ? View()->Notice()->text() : QString(); }
  // The value the view displays, as opposed to the one the unit holds. The tests compare both,
  // since a load could reach the unit without refreshing the view.
  int SyncShown() {
    return View()->Controls().Get<GUI::Combo>(GUI::Member::SyncSource)->GetSelectedValue();
  }
  void SaveSnapshot(const char* name) {
    ASSERT_TRUE(store->Save(Hardware::Devices::Instance(), name)) << name;
  }
  // Opens a menu as the user does, which fills it again.
  QMenu* Opened(QMenu* menu) {
    // Emitting the signal fills the menu without popping it up, so no menu loop blocks the test.
    Q_EMIT menu->aboutToShow();
    return menu;
  }
  void Key(int digit) {
    // The digit keys are consecutive in Qt, so digit 3 gives Key_3.
    QTest::keyClick(&*dialog, static_cast<Qt::Key>(Qt::Key_0 + digit),
                    Qt::ControlModifier | Qt::AltModifier);
    Settle();
  }

  // Members are destroyed from the last to the first, so the folders outlive the store and the
  // dialog that use them.
  TempDir folders;
  std::optional<Automation::SnapshotStore> store;
  std::optional<CCalyxonDlg> dialog;
};

TEST_F(WindowFiles, TheMenuEndsWithRecentFilesAndSnapshotsWhichListWhatThereIs) {
  const QList<QAction*> actions = dialog->SystemMenu()->actions();
  // Guards the indexes below, which count from both ends of the list.
  ASSERT_GE(actions.size(), 7);
  EXPECT_EQ(actions[1], dialog->AboutAction()) << "About stays the menu's first entry";
  EXPECT_TRUE(actions[actions.size() - 3]->isSeparator());
  EXPECT_EQ(actions[actions.size() - 2], dialog->RecentFilesMenu()->menuAction());
  EXPECT_EQ(actions.back(), dialog->SnapshotsMenu()->menuAction());
  EXPECT_EQ(dialog->RecentFilesMenu()->title(), "Recent &files");
  EXPECT_EQ(dialog->SnapshotsMenu()->title(), "&Snapshots");

  // An empty list still shows one entry, switched off, so the submenu is never blank.
  EXPECT_EQ(Entries(Opened(dialog->RecentFilesMenu())), QStringList{"No recent files (off)"});
  EXPECT_EQ(Entries(Opened(dialog->SnapshotsMenu())),
            (QStringList{"&Save current state as\u2026", "-", "No snapshots (off)", "-",
                         "&Rename (off)", "&Delete (off)", "&Open snapshots folder"}));

  const std::string older = folders.File("older.xml");
  const std::string newer = folders.File("Rock & roll.xml");
  // Neither file is written, as the list accepts a path without it. The name holds an ampersand
  // because a menu text must double it, or it would turn into a mnemonic.
  ASSERT_TRUE(GUI::RecentFiles().Add(older));
  ASSERT_TRUE(GUI::RecentFiles().Add(newer));
  // The file added last comes first. Entries show the bare file name, and the full path is left to
  // the tool tip and status tip.
  EXPECT_EQ(Entries(Opened(dialog->RecentFilesMenu())),
            (QStringList{"Rock && roll.xml", "older.xml"}));
  EXPECT_EQ(dialog->RecentFilesMenu()->actions()[0]->toolTip(), QString::fromStdString(newer));
  EXPECT_EQ(dialog->RecentFilesMenu()->actions()[1]->statusTip(), QString::fromStdString(older));

  // Ten snapshots, in the store's order: the first nine show their keys.
  for (const char* name : {"j", "B", "a", "c", "d", "e", "f", "g", "h", "i"}) SaveSnapshot(name);
  QMenu* menu = Opened(dialog->SnapshotsMenu());
  // The order ignores case: by byte value "B" would come before "a". The snapshots were saved
  // starting with "j", so the order of saving is ruled out as well.
  const QStringList names{"a", "B", "c", "d", "e", "f", "g", "h", "i", "j"};
  QStringList expected{"&Save current state as\u2026", "-"};
  expected << names << QStringList{"-", "&Rename", "&Delete", "&Open snapshots folder"};
  EXPECT_EQ(Entries(menu), expected);
  for (int i = 0; i < names.size(); ++i) {
    // The first two actions are the save entry and a separator, so snapshot i sits at 2 + i. The
    // entry at i = 0 has Ctrl+Alt+1, and "j" at i = 9 has no key.
    const QAction* entry = menu->actions()[2 + i];
    EXPECT_EQ(entry->shortcut(), i < CCalyxonDlg::kSnapshotKeys
                                     ? QKeySequence(QStringLiteral("Ctrl+Alt+%1").arg(i + 1))
                                     : QKeySequence())
        << entry->text().toStdString();
  }
  for (const char* submenu : {"&Rename", "&Delete"}) {
    EXPECT_EQ(Entries(Entry(menu, submenu)->menu()), names) << submenu;
  }
}

TEST_F(WindowFiles, CtrlAltOneRecallsTheFirstSnapshotAndADamagedOneChangesNothing) {
  // The two snapshots differ only in the sync role, 2 for Evening and 1 for Morning. By name
  // Evening gets key 1 and Morning key 2. The unit is left at 1, so recalling Evening has to
  // change something.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));
  SaveSnapshot("Evening");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));
  SaveSnapshot("Morning");
  Settle();
  ASSERT_EQ(SyncShown(), 1);

  Key(1);
  EXPECT_EQ(Notice(), "Recalled Evening");
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 2);
  EXPECT_EQ(SyncShown(), 2) << "the view follows the recall as after LOAD";
  EXPECT_TRUE(GUI::RecentFiles().List().empty()) << "a snapshot is no recent file";
  Key(2);
  EXPECT_EQ(Notice(), "Recalled Morning");
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 1);

  // A key without a snapshot does nothing.
  View()->Notice()->hide();
  // Only two snapshots exist. The notice was hidden first, because the message of the last recall
  // would otherwise still be read here.
  Key(3);
  EXPECT_EQ(Notice(), QString());
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 1);

  std::string path;
  ASSERT_TRUE(store->Locate("Evening", &path));
  // Cuts the file off in the middle of a tag while its name stays in the store, so the key still
  // finds it and the failure comes from reading it.
  TempDir::Write(path, "<?xml version=\"1.0\"?><Calyx");
  Key(1);
  EXPECT_EQ(Notice(), "Could not recall Evening: malformed file");
  // Evening held 2, so a role of 1 shows that nothing from the damaged file was applied.
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 1);
  EXPECT_EQ(SyncShown(), 1);

  // The menu's entry recalls the same way.
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));
  // The unit was just set to 2, so the return to 1 can only come from this entry.
  Entry(Opened(dialog->SnapshotsMenu()), "Morning")->trigger();
  Settle();
  EXPECT_EQ(Notice(), "Recalled Morning");
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 1);
}

TEST_F(WindowFiles, ARecentFileLoadsAsLoadDoesAndOneThatIsGoneSaysSo) {
  const std::string kept = folders.File("kept.xml");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));
  ASSERT_TRUE(Unit()->SaveConfig(kept));
  // This path is listed but never written, which makes it the missing file. The kept file holds
  // role 2 while the unit is set to 1 before loading.
  const std::string gone = folders.File("gone.xml");
  ASSERT_TRUE(GUI::RecentFiles().Add(kept));
  ASSERT_TRUE(GUI::RecentFiles().Add(gone));
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));

  Entry(Opened(dialog->RecentFilesMenu()), "gone.xml")->trigger();
  EXPECT_EQ(Notice(), "Could not load gone.xml: cannot open file");
  // A failed load leaves the entry in the list, so the user can try again once the file is back.
  EXPECT_EQ(GUI::RecentFiles().List(), (std::vector<std::string>{gone, kept}));
  Entry(Opened(dialog->RecentFilesMenu()), "kept.xml")->trigger();
  Settle();
  EXPECT_EQ(Notice(), "Loaded kept.xml");
  EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), 2);
  EXPECT_EQ(SyncShown(), 2);
  // A successful load moves its file to the front; before it, the missing file was first.
  EXPECT_EQ(GUI::RecentFiles().List(), (std::vector<std::string>{kept, gone}));
}

TEST_F(WindowFiles, SavingOverASnapshotAndDeletingOneAskFirstAndRefusalsAreShown) {
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 2));
  SaveSnapshot("Live");
  ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));

  // A name the store refuses is shown, and nothing is saved.
  AnswerNextDialog([](QWidget* box) {
    TypeName(box, QStringLiteral("a/b"));
    AnswerNextDialog([](QWidget* refusal) { Press(refusal, QMessageBox::Ok); });
  });
  // Returns only after both the name dialog and the refusal have been answered, so the store can
  // be checked right away.
  Entry(Opened(dialog->SnapshotsMenu()), "&Save current state as\u2026")->trigger();
  std::vector<std::string> names;
  ASSERT_TRUE(store->List(&names));
  EXPECT_EQ(names, std::vector<std::string>{"Live"});

  // Replacing asks; No keeps the old state, Yes saves the new one.
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    // The snapshot holds role 2 and the unit 1. After No the recall brings back 2, after Yes it
    // gives 1, because the new state was saved.
    AnswerNextDialog([answer](QWidget* box) {
      TypeName(box, QStringLiteral("Live"));
      AnswerNextDialog([answer](QWidget* question) { Press(question, answer); });
    });
    Entry(Opened(dialog->SnapshotsMenu()), "&Save current state as\u2026")->trigger();
    ASSERT_TRUE(store->Recall(Hardware::Devices::Instance(), "Live"));
    EXPECT_EQ(Unit()->GetUnitItem(UnitItem::kSyncRole), answer == QMessageBox::Yes ? 1 : 2);
    // The recall after No has put the unit at 2; setting it back to 1 gives the Yes round a state
    // that differs from the snapshot.
    ASSERT_TRUE(Unit()->SetUnitItem(UnitItem::kSyncRole, 1));
  }

  // A rename to a name that is taken shows the store's refusal and changes nothing.
  SaveSnapshot("Taken");
  AnswerNextDialog([](QWidget* box) {
    TypeName(box, QStringLiteral("Taken"));
    AnswerNextDialog([](QWidget* refusal) { Press(refusal, QMessageBox::Ok); });
  });
  Entry(Entry(Opened(dialog->SnapshotsMenu()), "&Rename")->menu(), "Live")->trigger();
  ASSERT_TRUE(store->List(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"Live", "Taken"}));
  // The new name is free, so a single dialog appears and no second answer is armed.
  AnswerNextDialog([](QWidget* box) { TypeName(box, QStringLiteral("Show")); });
  Entry(Entry(Opened(dialog->SnapshotsMenu()), "&Rename")->menu(), "Taken")->trigger();
  ASSERT_TRUE(store->List(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"Live", "Show"}));
  EXPECT_EQ(Notice(), "Renamed Taken to Show");
  // Leaves Live as the only snapshot, so an empty list below means exactly that Live was deleted.
  ASSERT_TRUE(store->Delete("Show"));

  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    AnswerNextDialog([answer](QWidget* question) { Press(question, answer); });
    Entry(Entry(Opened(dialog->SnapshotsMenu()), "&Delete")->menu(), "Live")->trigger();
    ASSERT_TRUE(store->List(&names));
    // After No the list still holds Live, which the second round then deletes.
    EXPECT_EQ(names.empty(), answer == QMessageBox::Yes);
  }
  EXPECT_EQ(Notice(), "Deleted snapshot Live");
}

}  // namespace
}  // namespace Calyxon::App
