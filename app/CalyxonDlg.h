// CCalyxonDlg: the main window. The skinned, shaped background, its own close and
// minimise buttons, the view that carries every control, the system menu's About and
// Always on top items in a context menu (with the recent files and the snapshots at its
// end), the window position file, and the closing rules: a window closed while automation
// objects exist is only hidden, and the panel ends once the window is closed and no
// automation object is left.
#pragma once

#include <QRect>
#include <functional>
#include <optional>

#include "app/DialogSK.h"
#include "automation/PageHost.h"
#include "gui/MessageTarget.h"
#include "gui/widgets/Button.h"

class QAction;
class QMenu;

namespace Calyxon::Automation {
class SnapshotStore;
}  // namespace Calyxon::Automation

namespace Calyxon::GUI {
class MainView;
}  // namespace Calyxon::GUI

namespace Calyxon::App {

// Control ids and places of the window's children, in window coordinates.
inline constexpr int kCloseButtonId = 42;
inline constexpr int kMinimiseButtonId = 43;
inline constexpr int kViewId = 44;
inline constexpr QRect kCloseButtonRect{QPoint(658, 109), QPoint(686, 118)};
inline constexpr QRect kMinimiseButtonRect{QPoint(624, 109), QPoint(652, 118)};
inline constexpr QRect kViewRect{QPoint(30, 145), QPoint(669, 627)};  // 640 x 483

// The colour of the background that is cut out of the window: pure green.
inline constexpr QRgb kColourKey = 0xFF00FF00;

// Messages of the window itself, with their Windows numbers.
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
// What a page request carries to ask for the current page instead of choosing one.
inline constexpr GUI::WPARAM kAskPage = 0xFFFF;

class CCalyxonDlg : public CDialogSK, public GUI::MessageTarget, public Automation::PageHost {
 public:
  // Builds the view into the window; returns null when there is none.
  using ViewFactory = std::function<QWidget*(QWidget* parent)>;

  // `positionFile` empty: the position is neither read nor written.
  explicit CCalyxonDlg(std::string positionFile, const ViewFactory& makeView = {});
  ~CCalyxonDlg() override;

  GUI::LRESULT OnMessage(const GUI::Message& message) override;

  // The instance hand-over from a second start: 1 closes as the close button does, 0
  // brings the window to the front (showing it again when it was closed while
  // automation objects held the panel). Answers with the hand-over's own number.
  std::uint32_t InstanceMessage(int lParam);

  // How many automation objects hold the panel; closing only hides the window while
  // there are any, and the panel ends when the last one goes after it was closed.
  void SetAutomationObjectCount(int count);
  // Called once, when the panel is to end.
  void SetEndHandler(std::function<void()> handler) { onEnd_ = std::move(handler); }
  [[nodiscard]] bool HasEnded() const { return ended_; }
  // Whether a close path has closed (hidden) the window.
  [[nodiscard]] bool IsClosed() const { return closed_; }

  // The page shown by the view, and choosing one: the automation object's Page.
  [[nodiscard]] int Page() override;
  void SetPage(int page) override;

  // The system menu: separator, About, separator, Always on top, then the entries below.
  [[nodiscard]] QMenu* SystemMenu() const { return systemMenu_; }
  [[nodiscard]] QAction* AboutAction() const { return aboutAction_; }
  [[nodiscard]] QAction* AlwaysOnTopAction() const { return alwaysOnTopAction_; }
  // After a separator: Undo and Redo of the view's changes, shown with the view's keys and
  // enabled when the selected unit has a step to take; null without a panel view.
  [[nodiscard]] QAction* UndoAction() const { return undoAction_; }
  [[nodiscard]] QAction* RedoAction() const { return redoAction_; }
  [[nodiscard]] bool IsAlwaysOnTop() const;
  [[nodiscard]] QWidget* View() const { return view_; }
  [[nodiscard]] GUI::Button& CloseButton() { return closeButton_; }
  [[nodiscard]] GUI::Button& MinimiseButton() { return minimiseButton_; }
  [[nodiscard]] bool RepaintAfterMove() const { return repaintAfterMove_; }
  [[nodiscard]] bool IsClosing() const { return closing_; }

  // The position file is read and written only where the platform keeps positions
  // (PlatformKeepsPosition), and only with a file named.
  [[nodiscard]] bool KeepsPosition() const;
  void SavePosition();
  void RestorePosition();
  void ToggleAlwaysOnTop();
  void ShowAbout();

  // The menu's last entries, after a separator: "Recent files" (the files last loaded or
  // saved, loaded as LOAD does) and "Snapshots" (save, recall, rename, delete, open the
  // folder). Both are filled again each time they open. Ctrl+Alt+1 to 9 recall the first
  // nine snapshots in the store's order. Without a store the snapshot entries are off.
  static constexpr int kSnapshotKeys = 9;
  void SetSnapshots(Automation::SnapshotStore* store);
  [[nodiscard]] QMenu* RecentFilesMenu() const { return recentFilesMenu_; }
  [[nodiscard]] QMenu* SnapshotsMenu() const { return snapshotsMenu_; }
  // The index-th snapshot of the store's list (0-8: the keys), or the named one, through
  // the view's load path; a snapshot that is not there changes nothing and says so.
  void RecallSnapshotAt(int index);
  void RecallSnapshot(const QString& name);

 protected:
  [[nodiscard]] bool IsDragArea(QPoint point) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void OnFirstPaint() override;

 private:
  void OnCloseButton();
  void OnMinimiseButton();
  void OnClose();   // WM_CLOSE
  void OnCancel();  // Esc and the end of a requested close
  void EndDialog();
  void HideClosed();
  void MaybeEnd();
  // The recent files and snapshots.
  void AddFileMenus();
  void FillRecentFiles();
  void FillSnapshots();
  void SaveSnapshot();
  void RenameSnapshot(const QString& name);
  void DeleteSnapshot(const QString& name);
  void OpenSnapshotsFolder();
  void ShowNotice(const QString& text);
  [[nodiscard]] GUI::MainView* PanelView() const;
  void AddUndoEntries();

  std::string positionFile_;
  bool closing_ = false;
  bool repaintAfterMove_ = false;
  bool closed_ = false;
  bool ended_ = false;
  int automationObjects_ = 0;
  std::optional<QSize> moveLimits_;  // screen size less the window's, from the first move
  std::function<void()> onEnd_;
  GUI::Button closeButton_;
  GUI::Button minimiseButton_;
  QWidget* view_ = nullptr;  // owned; destroyed first
  QMenu* systemMenu_;
  QAction* aboutAction_;
  QAction* alwaysOnTopAction_;
  Automation::SnapshotStore* snapshots_ = nullptr;  // not owned
  QMenu* recentFilesMenu_ = nullptr;
  QMenu* snapshotsMenu_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
};

}  // namespace Calyxon::App
