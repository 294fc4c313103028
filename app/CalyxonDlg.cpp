#include "app/CalyxonDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "app/AboutDlg.h"
#include "app/BusNames.h"
#include "app/PositionFile.h"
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

  RestorePosition();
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

}  // namespace Calyxon::App
