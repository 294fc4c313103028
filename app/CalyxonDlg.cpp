#include "app/CalyxonDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "app/AboutDlg.h"
#include "app/BusNames.h"
#include "app/PositionFile.h"
#include "automation/Snapshots.h"
#include "gui/view/MainView.h"
#include "gui/view/RecentFiles.h"
#include "hardware/Devices.h"
#include "res/PanelFont.h"
#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"
#include "res/Strings.h"

namespace Calyxon::App {
namespace {

// A window whose corner lies beyond these distances from the screen's right and bottom
// edges (its own size and a frame's) is partly off the screen; the next move brings
// back parts that may not have been painted.
constexpr int kOffScreenWidth = 714;
constexpr int kOffScreenHeight = 687;

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().size() : QSize();
}

// The menu's texts of the recent files and snapshots, with their mnemonics.
constexpr const char* kRecentFiles = "Recent &files";
constexpr const char* kNoRecentFiles = "No recent files";
constexpr const char* kSnapshots = "&Snapshots";
constexpr const char* kSaveSnapshot = "&Save current state as\u2026";
constexpr const char* kNoSnapshots = "No snapshots";
constexpr const char* kRename = "&Rename";
constexpr const char* kDelete = "&Delete";
constexpr const char* kOpenFolder = "&Open snapshots folder";
constexpr const char* kSnapshotTitle = "Snapshots";

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// A name as a menu entry's text: an ampersand in it is shown, not taken for a mnemonic.
QString EntryText(const QString& name) {
  QString text = name;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QKeySequence SnapshotKey(int index) {
  return QKeySequence(Qt::CTRL | Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + index));
}

QAction* AddDisabled(QMenu* menu, const char* text) {
  QAction* action = menu->addAction(Text(text));
  action->setEnabled(false);
  return action;
}

}  // namespace

CCalyxonDlg::CCalyxonDlg(std::string positionFile, const ViewFactory& makeView)
    : positionFile_(std::move(positionFile)),
      closeButton_(this, kCloseButtonId),
      minimiseButton_(this, kMinimiseButtonId),
      systemMenu_(new QMenu(this)) {
  systemMenu_->addSeparator();
  aboutAction_ = systemMenu_->addAction(Res::String(Res::kStrAboutMenu));
  systemMenu_->addSeparator();
  alwaysOnTopAction_ = systemMenu_->addAction(Res::String(Res::kStrAlwaysOnTop));
  alwaysOnTopAction_->setCheckable(true);
  QObject::connect(aboutAction_, &QAction::triggered, this, [this] { ShowAbout(); });
  QObject::connect(alwaysOnTopAction_, &QAction::triggered, this, [this] { ToggleAlwaysOnTop(); });

  setWindowTitle(Res::String(Res::kStrWindowTitle));
  // The view copies this font into every text it draws, so the panel shows its own linked
  // face, not whatever the desktop's default happens to be.
  setFont(Res::PanelFont());

  SetDragAnywhere(true);
  // None: the window keeps its template size.
  if (const GUI::SkinBitmap* background =
          GUI::SkinBitmapCache::Instance().LoadSkinBitmap(Res::kBitmapBackground)) {
    (void)SetBackground(*background);
  } else {
    (void)SetBackground(QImage());
  }
  SetBackgroundLayout(BackgroundLayout::Sized);
  SetColourKey(kColourKey);

  closeButton_.setGeometry(kCloseButtonRect);
  (void)closeButton_.Load(Res::kBitmapCloseButton, GUI::Push);
  minimiseButton_.setGeometry(kMinimiseButtonRect);
  (void)minimiseButton_.Load(Res::kBitmapMinimiseButton, GUI::Push);
  // The skin draws the two buttons' pictures; screen readers need their names.
  closeButton_.setAccessibleName(QStringLiteral("Close"));
  minimiseButton_.setAccessibleName(QStringLiteral("Minimise"));

  if (makeView) view_ = makeView(this);
  if (view_ != nullptr) view_->setGeometry(kViewRect);
  AddUndoEntries();

  RestorePosition();
  // Last, so that they end the menu whatever entries come before them.
  AddFileMenus();
}

CCalyxonDlg::~CCalyxonDlg() {
  // The view goes first: its destruction leaves the unit directory's listeners and
  // closes the directory while every widget it reports to still exists.
  delete view_;
  view_ = nullptr;
}

GUI::LRESULT CCalyxonDlg::OnMessage(const GUI::Message& message) {
  switch (message.message) {
    case GUI::WM_COMMAND:
      if (GUI::HiWord(message.wParam) != GUI::BN_CLICKED) return 0;
      if (GUI::LoWord(message.wParam) == kCloseButtonId) OnCloseButton();
      if (GUI::LoWord(message.wParam) == kMinimiseButtonId) OnMinimiseButton();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case GUI::WM_APP_SELECT_PAGE:
      // The view answers with the page it shows, so a page request is sent, never posted.
      if (auto* view = dynamic_cast<GUI::MessageTarget*>(view_)) return GUI::Send(*view, message);
      return 0;
    default:
      return 0;
  }
}

std::uint32_t CCalyxonDlg::InstanceMessage(int lParam) {
  if (lParam != 0) {
    OnCloseButton();
  } else {
    // A window closed while automation held the panel is open again: closing it later
    // takes the ordinary path.
    closed_ = false;
    closing_ = false;
    showNormal();
    raise();
    activateWindow();
  }
  return kInstanceMessage;
}

void CCalyxonDlg::SetAutomationObjectCount(int count) {
  automationObjects_ = count;
  MaybeEnd();
}

int CCalyxonDlg::Page() {
  return static_cast<int>(Send(*this, GUI::Message{GUI::WM_APP_SELECT_PAGE, kAskPage, 0}));
}

void CCalyxonDlg::SetPage(int page) {
  (void)Send(*this, GUI::Message{GUI::WM_APP_SELECT_PAGE, static_cast<GUI::WPARAM>(page), 0});
}

bool CCalyxonDlg::IsAlwaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void CCalyxonDlg::ToggleAlwaysOnTop() {
  const bool top = !IsAlwaysOnTop();
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, top);
  // Changing a window's flags unmaps it; a visible window comes back at once.
  if (visible) show();
  alwaysOnTopAction_->setChecked(top);
}

void CCalyxonDlg::ShowAbout() {
  CAboutDlg about(this);
  about.exec();
}

bool CCalyxonDlg::KeepsPosition() const {
  return !positionFile_.empty() &&
         PlatformKeepsPosition(QGuiApplication::platformName().toStdString());
}

void CCalyxonDlg::SavePosition() {
  // Where the platform reports no position (Wayland) the window's is always 0, 0: the
  // file keeps the one stored where it does.
  if (!KeepsPosition()) return;
  (void)WritePosition(positionFile_, pos());  // a failed write keeps the old file
}

void CCalyxonDlg::RestorePosition() {
  if (!KeepsPosition()) return;
  // Without a stored position the window is not moved at all: a window that was moved
  // before it is shown asks the window manager for that place, and one that was not is
  // placed by it.
  if (const std::optional<QPoint> at = ReadPosition(positionFile_, pos(), ScreenSize())) move(*at);
}

bool CCalyxonDlg::IsDragArea(QPoint point) const {
  // A press on the view's own background stays with the view.
  if (view_ != nullptr && view_->geometry().contains(point)) return false;
  return CDialogSK::IsDragArea(point);
}

void CCalyxonDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OnCancel();
    return;
  }
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
    systemMenu_->popup(mapToGlobal(QPoint(0, 0)));
    return;
  }
  CDialogSK::keyPressEvent(event);
}

void CCalyxonDlg::closeEvent(QCloseEvent* event) {
  // The window manager's close (its menu, a keyboard shortcut, a task bar) is the
  // system menu's Close: the position is kept and the window ends.
  event->ignore();
  SavePosition();
  EndDialog();
}

void CCalyxonDlg::AddUndoEntries() {
  auto* view = dynamic_cast<GUI::MainView*>(view_);
  if (view == nullptr) return;
  systemMenu_->addSeparator();
  undoAction_ = systemMenu_->addAction(view->UndoKeys()->text());
  redoAction_ = systemMenu_->addAction(view->RedoKeys()->text());
  // The keys are the view's shortcuts in this window; the entries only show them (the same
  // keys on two actions would make both ambiguous).
  for (auto [entry, keys] :
       {std::pair{undoAction_, view->UndoKeys()}, {redoAction_, view->RedoKeys()}}) {
    entry->setShortcuts(keys->shortcuts());
    entry->setShortcutContext(Qt::WidgetShortcut);
  }
  QObject::connect(undoAction_, &QAction::triggered, this, [view] { (void)view->Undo(); });
  QObject::connect(redoAction_, &QAction::triggered, this, [view] { (void)view->Redo(); });
  QObject::connect(systemMenu_, &QMenu::aboutToShow, this, [this, view] {
    undoAction_->setEnabled(view->CanUndo());
    redoAction_->setEnabled(view->CanRedo());
  });
}

void CCalyxonDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!IsDragArea(event->pos())) {
    event->ignore();
    return;
  }
  systemMenu_->popup(event->globalPos());
}

void CCalyxonDlg::moveEvent(QMoveEvent* event) {
  if (repaintAfterMove_ && view_ != nullptr) {
    view_->update();
    closeButton_.update();
    minimiseButton_.update();
  }
  if (!moveLimits_) {
    const QSize screen = ScreenSize();
    moveLimits_ = QSize(screen.width() - kOffScreenWidth, screen.height() - kOffScreenHeight);
  }
  const QPoint at = event->pos();
  repaintAfterMove_ =
      at.x() < 0 || at.y() < 0 || at.x() > moveLimits_->width() || at.y() > moveLimits_->height();
  CDialogSK::moveEvent(event);
}

void CCalyxonDlg::OnFirstPaint() {
  // The icon's bitmaps take a few milliseconds to load: the task bar gets them right
  // after the window shows, instead of the user waiting for the window.
  QMetaObject::invokeMethod(
      this, [this] { setWindowIcon(Res::ProgramIcon(Res::kIconProgram)); }, Qt::QueuedConnection);
  CDialogSK::OnFirstPaint();
}

void CCalyxonDlg::OnCloseButton() {
  closing_ = true;
  hide();
  GUI::Post(*this, GUI::Message{WM_CLOSE, 0, 0});
}

void CCalyxonDlg::OnMinimiseButton() {
  showMinimized();
  repaintAfterMove_ = true;
}

void CCalyxonDlg::OnClose() {
  if (automationObjects_ > 0) {
    HideClosed();
    return;
  }
  SavePosition();
  OnCancel();
}

void CCalyxonDlg::OnCancel() {
  if (!closing_) return;
  if (automationObjects_ > 0) {
    HideClosed();
    return;
  }
  EndDialog();
}

void CCalyxonDlg::EndDialog() { HideClosed(); }

void CCalyxonDlg::HideClosed() {
  hide();
  closed_ = true;
  MaybeEnd();
}

void CCalyxonDlg::MaybeEnd() {
  if (ended_ || !closed_ || automationObjects_ > 0) return;
  ended_ = true;
  if (onEnd_) onEnd_();
}

// The recent files and the snapshots.

void CCalyxonDlg::SetSnapshots(Automation::SnapshotStore* store) { snapshots_ = store; }

GUI::MainView* CCalyxonDlg::PanelView() const { return dynamic_cast<GUI::MainView*>(view_); }

void CCalyxonDlg::ShowNotice(const QString& text) {
  if (GUI::MainView* view = PanelView()) view->Notify(text);
}

void CCalyxonDlg::AddFileMenus() {
  systemMenu_->addSeparator();
  recentFilesMenu_ = systemMenu_->addMenu(Text(kRecentFiles));
  snapshotsMenu_ = systemMenu_->addMenu(Text(kSnapshots));
  QObject::connect(recentFilesMenu_, &QMenu::aboutToShow, this, [this] { FillRecentFiles(); });
  QObject::connect(snapshotsMenu_, &QMenu::aboutToShow, this, [this] { FillSnapshots(); });
  // Filled now too, so that the entries are there before the first opening (the
  // accessibility tree, tests).
  FillRecentFiles();
  FillSnapshots();
  for (int i = 0; i < kSnapshotKeys; ++i) {
    auto* key = new QAction(this);
    key->setShortcut(SnapshotKey(i));
    key->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(key, &QAction::triggered, this, [this, i] { RecallSnapshotAt(i); });
    addAction(key);
  }
}

void CCalyxonDlg::FillRecentFiles() {
  recentFilesMenu_->clear();
  const std::vector<std::string> files = GUI::RecentFiles().List();
  if (files.empty()) AddDisabled(recentFilesMenu_, kNoRecentFiles);
  for (const std::string& file : files) {
    const QString path = QString::fromStdString(file);
    QAction* entry = recentFilesMenu_->addAction(EntryText(QFileInfo(path).fileName()));
    entry->setToolTip(path);
    entry->setStatusTip(path);
    // A file that has gone since says so in the header's notice and stays listed: it may
    // be on a disk that comes back.
    QObject::connect(entry, &QAction::triggered, this, [this, path] {
      if (GUI::MainView* view = PanelView()) (void)view->LoadFile(path);
    });
  }
  recentFilesMenu_->setToolTipsVisible(true);
}

void CCalyxonDlg::FillSnapshots() {
  snapshotsMenu_->clear();
  std::vector<std::string> names;
  const bool listed = snapshots_ != nullptr && snapshots_->List(&names);
  QAction* save = snapshotsMenu_->addAction(Text(kSaveSnapshot));
  save->setEnabled(snapshots_ != nullptr);
  QObject::connect(save, &QAction::triggered, this, [this] { SaveSnapshot(); });
  snapshotsMenu_->addSeparator();
  if (!listed || names.empty()) AddDisabled(snapshotsMenu_, kNoSnapshots);
  QMenu* rename = new QMenu(Text(kRename), snapshotsMenu_);
  QMenu* remove = new QMenu(Text(kDelete), snapshotsMenu_);
  for (size_t i = 0; listed && i < names.size(); ++i) {
    const QString name = QString::fromStdString(names[i]);
    QAction* recall = snapshotsMenu_->addAction(EntryText(name));
    // The window's own keys recall; the menu only shows them (a second shortcut of the
    // same keys would make both ambiguous).
    if (i < kSnapshotKeys) {
      recall->setShortcut(SnapshotKey(static_cast<int>(i)));
      recall->setShortcutContext(Qt::WidgetShortcut);
    }
    QObject::connect(recall, &QAction::triggered, this, [this, name] { RecallSnapshot(name); });
    QObject::connect(rename->addAction(EntryText(name)), &QAction::triggered, this,
                     [this, name] { RenameSnapshot(name); });
    QObject::connect(remove->addAction(EntryText(name)), &QAction::triggered, this,
                     [this, name] { DeleteSnapshot(name); });
  }
  snapshotsMenu_->addSeparator();
  snapshotsMenu_->addMenu(rename)->setEnabled(!rename->isEmpty());
  snapshotsMenu_->addMenu(remove)->setEnabled(!remove->isEmpty());
  QAction* open = snapshotsMenu_->addAction(Text(kOpenFolder));
  open->setEnabled(snapshots_ != nullptr);
  QObject::connect(open, &QAction::triggered, this, [this] { OpenSnapshotsFolder(); });
}

void CCalyxonDlg::RecallSnapshotAt(int index) {
  std::vector<std::string> names;
  if (snapshots_ == nullptr || index < 0) return;
  if (const Automation::SnapshotResult listed = snapshots_->List(&names); !listed) {
    ShowNotice(QString::fromStdString(listed.message));
    return;
  }
  if (static_cast<size_t>(index) >= names.size()) return;  // no snapshot on that key
  RecallSnapshot(QString::fromStdString(names[static_cast<size_t>(index)]));
}

void CCalyxonDlg::RecallSnapshot(const QString& name) {
  if (snapshots_ == nullptr) return;
  std::string path;
  if (const Automation::SnapshotResult found = snapshots_->Locate(name.toStdString(), &path);
      !found) {
    ShowNotice(QString::fromStdString(found.message));
    return;
  }
  // The view's own load path, so the header follows as after LOAD; it tells the outcome.
  if (GUI::MainView* view = PanelView()) {
    (void)view->LoadFile(QString::fromStdString(path), GUI::MainView::LoadSource::kSnapshot, name);
  }
}

void CCalyxonDlg::SaveSnapshot() {
  if (snapshots_ == nullptr) return;
  bool ok = false;
  const QString name =
      QInputDialog::getText(this, Text(kSnapshotTitle), QStringLiteral("Name of the snapshot:"),
                            QLineEdit::Normal, QString(), &ok);
  if (!ok) return;
  const std::string utf8 = name.toStdString();
  if (const Automation::SnapshotResult check = Automation::SnapshotStore::CheckName(utf8); !check) {
    QMessageBox::warning(this, Text(kSnapshotTitle), QString::fromStdString(check.message));
    return;
  }
  std::vector<std::string> names;
  if (snapshots_->List(&names) && std::find(names.begin(), names.end(), utf8) != names.end() &&
      QMessageBox::question(this, Text(kSnapshotTitle),
                            QStringLiteral("Replace the snapshot \u201c%1\u201d?").arg(name)) !=
          QMessageBox::Yes) {
    return;
  }
  const Automation::SnapshotResult saved = snapshots_->Save(Hardware::Devices::Instance(), utf8);
  if (!saved) {
    QMessageBox::warning(this, Text(kSnapshotTitle), QString::fromStdString(saved.message));
    return;
  }
  ShowNotice(QStringLiteral("Saved snapshot %1").arg(name));
}

void CCalyxonDlg::RenameSnapshot(const QString& name) {
  if (snapshots_ == nullptr) return;
  bool ok = false;
  const QString to = QInputDialog::getText(this, Text(kSnapshotTitle),
                                           QStringLiteral("New name of \u201c%1\u201d:").arg(name),
                                           QLineEdit::Normal, name, &ok);
  if (!ok || to == name) return;
  const Automation::SnapshotResult renamed =
      snapshots_->Rename(name.toStdString(), to.toStdString());
  if (!renamed) {
    QMessageBox::warning(this, Text(kSnapshotTitle), QString::fromStdString(renamed.message));
    return;
  }
  ShowNotice(QStringLiteral("Renamed %1 to %2").arg(name, to));
}

void CCalyxonDlg::DeleteSnapshot(const QString& name) {
  if (snapshots_ == nullptr) return;
  if (QMessageBox::question(this, Text(kSnapshotTitle),
                            QStringLiteral("Delete the snapshot \u201c%1\u201d?").arg(name)) !=
      QMessageBox::Yes) {
    return;
  }
  const Automation::SnapshotResult deleted = snapshots_->Delete(name.toStdString());
  if (!deleted) {
    QMessageBox::warning(this, Text(kSnapshotTitle), QString::fromStdString(deleted.message));
    return;
  }
  ShowNotice(QStringLiteral("Deleted snapshot %1").arg(name));
}

void CCalyxonDlg::OpenSnapshotsFolder() {
  if (snapshots_ == nullptr) return;
  std::error_code error;
  std::filesystem::create_directories(snapshots_->Folder(), error);
  if (error) {
    QMessageBox::warning(this, Text(kSnapshotTitle),
                         QStringLiteral("The snapshots folder %1 could not be made: %2")
                             .arg(QString::fromStdString(snapshots_->Folder()),
                                  QString::fromStdString(error.message())));
    return;
  }
  (void)QDesktopServices::openUrl(
      QUrl::fromLocalFile(QString::fromStdString(snapshots_->Folder())));
}

}  // namespace Calyxon::App
