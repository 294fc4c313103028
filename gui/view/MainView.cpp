#include "gui/view/MainView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include "gui/view/MessageMap.h"
#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/view/UndoRecorder.h"
#include "gui/view/UnitAdapters.h"
#include "gui/view/ViewAccessible.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/SkinBitmapCache.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace Calyxon::GUI {

MainView::MainView(QWidget* parent) : Window(parent, kControlId) {
  setGeometry(kLeft, kTop, kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  InstallViewAccessibility();
  CreateUndoKeys();
}

MainView::~MainView() {
  UnsubscribeFromDriver();
  KillMeterTimer();
  // devices_ is still null if Initialise never accepted a directory.
  if (devices_) {
    // Every listener goes, not only the view: the directory closes with the panel.
    devices_->RemoveAllListeners();
    // The unit keeps its own listeners, so the view leaves it separately, before the directory
    // closes.
    if (Hardware::Device* unit = devices_->GetSelectedUnit()) unit->RemoveListener(this);
    devices_->Close();
  }
}

bool MainView::Initialise(Hardware::Devices* devices) {
  // A second call returns false and leaves the built view as it is.
  if (!devices || built_) return false;
  devices_ = devices;
  devices_->AddListener(this);
  // The main window's font, shared by every text-drawing control.
  const QFont parentFont = parentWidget() ? parentWidget()->font() : QApplication::font();
  // Must precede Build, which hands this font to the controls.
  font_.CopyFrom(&parentFont);

  // The order fixes the container indices that PageContainer and SelectPage use.
  const std::array<int, 5> backgrounds = {Res::kBitmapInputPage, Res::kBitmapOutputPage,
                                          Res::kBitmapMixPage, Res::kBitmapAdatPage,
                                          Res::kBitmapDiagramPage};
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i] = new PagePanel(this, backgrounds[i]);
  // Only four containers receive controls; the diagram page has just its background.
  setupFailures_ = controls_.Build(this, {pages_[0], pages_[1], pages_[2], pages_[3]}, font_);
  directoryAccess_ = std::make_unique<DevicesAccess>(*devices_);
  // These selectors exist only after Build, and they read through an adapter that the view owns.
  Get<SamplerateCombo>(Member::SampleRate)->SetDirectory(directoryAccess_.get());
  Get<FpMetersCombo>(Member::FpMetersAll)->SetDirectory(directoryAccess_.get());
  Get<FpMetersCombo>(Member::FpMetersUnit)->SetDirectory(directoryAccess_.get());
  built_ = true;
  AttachDirectory();
  FillUnitList(true);
  return true;
}

QWidget* MainView::PageContainer(int index) const {
  return index >= 0 && index < static_cast<int>(pages_.size())
             ? pages_[static_cast<std::size_t>(index)]
             : nullptr;
}

Button* MainView::Tab(int page) const { return Get<Button>(Member::Tabs, page); }

int MainView::SelectPage(int page) {
  if (!built_) return currentPage_;
  if (page < kInputPage || page > kDiagramPage) return currentPage_;
  KillMeterTimer();
  // Kept before the overwrite, because the repaint choice below depends on the page being left.
  const int old = currentPage_;
  currentPage_ = page;
  PageBatch batch(this);
  // From here Show, Hide and Move collect in this batch. It is a local object, so the pointer must
  // be cleared before the method returns.
  deferHandle_ = &batch;
  if (page == kInputPage) {
    ShowInputPage(true);
  } else if (page == kOutputPage) {
    ShowOutputPage(true);
  } else if (page == kAdatPage) {
    ShowAdatPage(true);
  } else if (page == kDiagramPage) {
    ShowDiagramPage();
  } else {
    // Mix numbers count from zero: page 2 shows mix 0 and page 7 shows mix 5.
    ShowMixPage(true, page - kFirstMixPage);
  }
  // Also true when the current mix page is selected again.
  const bool mixToMix =
      old >= kFirstMixPage && old <= kLastMixPage && page >= kFirstMixPage && page <= kLastMixPage;
  // Applied before the repaint requests, so that the isHidden test sees the new page's controls.
  batch.Apply();
  deferHandle_ = nullptr;
  // Between two mix pages the background stays as it is: only the controls repaint, and
  // the background only where a control moved away. Any other switch shows another page
  // container, which paints itself whole.
  PagePanel* shown = pages_[page == kInputPage     ? 0
                            : page == kOutputPage  ? 1
                            : page == kAdatPage    ? 3
                            : page == kDiagramPage ? 4
                                                   : 2];
  if (mixToMix) {
    for (QObject* child : shown->children())
      if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden()) w->update();
  } else {
    shown->update();
  }
  return currentPage_;
}

LRESULT MainView::OnMessage(const Message& message) {
  const int code = message.message == WM_COMMAND ? HiWord(message.wParam) : MessageRoute::kAnyCode;
  const RouteHit hit = FindRoute(message.message, code, MessageRouteId(message));
  if (!hit.route) return 0;
  // A control's message is the user's action: it is recorded as an undo step.
  if (hit.route->NamesControl()) return HandleControlMessage(message, hit);
  return (this->*hit.route->handler)(message, hit.index);
}

void MainView::OnEvent(std::uint32_t event, std::uintptr_t wParam, std::intptr_t lParam) {
  NoteUndoEvent(event, wParam, lParam);
  Post(*this, Message{event, wParam, lParam});
}

// The tabs are stored in page order, so the element index is already the page number.
LRESULT MainView::OnTab(const Message&, int page) { return SelectPage(page); }

void MainView::keyPressEvent(QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  int step = 0;
  if (modifiers & Qt::ControlModifier) {
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    switch (event->key()) {
      case Qt::Key_Tab:
        step = shift ? -1 : 1;
        break;
      // Qt usually reports Shift+Tab as Key_Backtab, so stepping back is handled under both keys.
      case Qt::Key_Backtab:
        step = -1;
        break;
      case Qt::Key_PageDown:
        step = 1;
        break;
      case Qt::Key_PageUp:
        step = -1;
        break;
      default:
        break;
    }
  }
  // Keys that don't change the page go on to the base class.
  if (step == 0 || !built_) {
    Window::keyPressEvent(event);
    return;
  }
  const int pages = kDiagramPage + 1;
  // Adding the page count keeps the remainder from going negative: page 0 with step -1 gives 9,
  // and page 9 with step 1 gives 0.
  const int next = (currentPage_ + step + pages) % pages;
  Button* tab = Tab(next);
  // The tab's own click: the same message, handler and refresh as the mouse's.
  tab->Click();
  // The control that had the focus may have gone with its page; the keyboard carries on
  // from the page's tab.
  tab->setFocus(Qt::TabFocusReason);
}

// wParam is unsigned, so a negative number arrives as a huge one and also just returns the current
// page.
LRESULT MainView::OnSelectPageMessage(const Message& m, int) {
  // Values outside 0-9 only ask (the automation interface asks with 255).
  return m.wParam <= static_cast<WPARAM>(kDiagramPage) ? SelectPage(static_cast<int>(m.wParam))
                                                       : currentPage_;
}

LRESULT MainView::OnTimerMessage(const Message&, int timer) {
  UpdateMeters(timer);
  return 0;
}

void MainView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect clip = event->rect();
  const SkinBitmap* header = SkinBitmapCache::Instance().LoadSkinBitmap(Res::kBitmapHeader);
  const QRect headerArea(0, 0, width(), Res::kHeaderHeight);
  if (clip.intersects(headerArea)) {
    // Without the header bitmap the strip is filled with a plain colour, so no stale pixels
    // remain.
    if (header)
      header->Draw(p, clip.intersected(headerArea).topLeft(), clip.intersected(headerArea));
    else
      p.fillRect(clip.intersected(headerArea), QColor(Res::kFrameFillColour));
  }
  // The page area beneath the containers: only seen while no page is shown.
  const int background = PageTable()[static_cast<std::size_t>(currentPage_)].background;
  // Page backgrounds start below the header, hence the offset and the reduced height.
  PagePanel::PaintBackground(p, QPoint(0, Res::kHeaderHeight), background, clip, width(),
                             height() - Res::kHeaderHeight);
}

}  // namespace Calyxon::GUI
