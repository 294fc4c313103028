#include "gui/view/MainView.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <span>

#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/view/UnitAdapters.h"
#include "gui/view/ViewAccessible.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/SkinBitmapCache.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace Calyxon::GUI {

// One row of the message map: a message (for WM_COMMAND also its notification code) from
// a range of control ids, and the handler it goes to. Rows are tried in order; the first
// that matches handles the message. The control handlers and the refresh from the unit
// join this table as rows.
struct MessageRoute {
  static constexpr int kAnyCode = -1;
  std::uint32_t message;
  int code;
  int firstId;
  int lastId;
  LRESULT (MainView::*handler)(const Message&, int id);
};

struct MessageMap {
  static constexpr int kNoId = 0;
  static std::span<const MessageRoute> Routes();
  // The control id a message names: the sender of a command or scroll message, the
  // control of a typed number or rename, the timer of WM_TIMER; 0 for the others.
  static int RouteId(const Message& m);
};

std::span<const MessageRoute> MessageMap::Routes() {
  using M = MainView;
  static constexpr MessageRoute kRoutes[] = {
      // Header.
      {WM_COMMAND, CBN_SELCHANGE, 100, 100, &M::OnUnitChosen},
      {WM_APP_ITEM_RENAMED, MessageRoute::kAnyCode, 100, 100, &M::OnRename},
      {WM_COMMAND, CBN_SELCHANGE, 101, 101, &M::OnSampleRate},
      {WM_COMMAND, BN_CLICKED, 102, 102, &M::OnHelp},
      {WM_COMMAND, CBN_SELCHANGE, 103, 103, &M::OnSyncSource},
      {WM_COMMAND, BN_CLICKED, 104, 104, &M::OnIdentify},
      {WM_COMMAND, CBN_SELCHANGE, 105, 105, &M::OnFpMetersAll},
      {WM_COMMAND, BN_CLICKED, 106, 107, &M::OnConfigButton},
      {WM_COMMAND, CBN_SELCHANGE, 108, 108, &M::OnFpMetersUnit},
      {WM_COMMAND, CBN_SELCHANGE, 109, 109, &M::OnSrc},
      {WM_COMMAND, CBN_SELCHANGE, 110, 110, &M::OnClockOut},
      {WM_COMMAND, CBN_SELCHANGE, 111, 111, &M::OnAdatMode},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 112, 112, &M::OnBufferTime},
      {WM_COMMAND, CBN_SELCHANGE, 113, 113, &M::OnLatency},
      {WM_COMMAND, BN_CLICKED, 114, 123, &M::OnTab},
      // Input page.
      {WM_COMMAND, BN_CLICKED, 124, 139, &M::OnInputLineup},
      {WM_COMMAND, BN_CLICKED, 140, 147, &M::OnClipsafe},
      {WM_COMMAND, BN_CLICKED, 148, 151, &M::OnPhantom},
      {WM_COMMAND, CBN_SELCHANGE, 152, 155, &M::OnFilter},
      {WM_COMMAND, BN_CLICKED, 156, 159, &M::OnPhase},
      {WM_VSCROLL, MessageRoute::kAnyCode, 160, 163, &M::OnMicGain},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 164, 167, &M::OnMicGain},
      {WM_VSCROLL, MessageRoute::kAnyCode, 168, 169, &M::OnInstGain},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 172, 173, &M::OnInstGain},
      {WM_COMMAND, CBN_SELCHANGE, 176, 176, &M::OnDiType},
      {WM_COMMAND, BN_CLICKED, 177, 178, &M::OnMidSide},
      // Output page.
      {WM_COMMAND, BN_CLICKED, 186, 201, &M::OnOutputLineup},
      {WM_COMMAND, BN_CLICKED, 202, 210, &M::OnAssign},
      {WM_COMMAND, BN_CLICKED, 212, 216, &M::OnHeadphoneBus},
      {WM_COMMAND, CBN_SELCHANGE, 217, 221, &M::OnOutputSource},
      {WM_COMMAND, CBN_SELCHANGE, 222, 222, &M::OnHeadphoneSource},
      {WM_COMMAND, CBN_SELCHANGE, 223, 223, &M::OnBitDepth},
      {WM_COMMAND, CBN_SELCHANGE, 224, 224, &M::OnChannelStatus},
      {WM_COMMAND, CBN_SELCHANGE, 225, 225, &M::OnDoRate},
      {WM_COMMAND, CBN_SELCHANGE, 226, 226, &M::OnDoSync},
      {WM_HSCROLL, MessageRoute::kAnyCode, 227, 227, &M::OnMasterVolume},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 228, 228, &M::OnMasterVolume},
      {WM_COMMAND, BN_CLICKED, 229, 229, &M::OnMasterMute},
      {WM_COMMAND, BN_CLICKED, 230, 230, &M::OnVolumeLock},
      // Mix pages. Seven ids are shared by two controls: 242, 254 and 288 are the bus
      // controls', 300 is link switch 0's and 305 the mix source selector's (the strip-11
      // controls and link switch 5 never act on their own: strip 10's act on both
      // playback strips); 266 and 277 are told apart by the message, and a typed pan for
      // 277 is not handled.
      {WM_VSCROLL, MessageRoute::kAnyCode, 231, 241, &M::OnStripGain},
      {WM_VSCROLL, MessageRoute::kAnyCode, 242, 242, &M::OnBusGain},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 243, 253, &M::OnStripGain},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 254, 254, &M::OnBusGain},
      {WM_HSCROLL, MessageRoute::kAnyCode, 255, 266, &M::OnStripPlace},
      {WM_APP_NUMBER_ENTERED, MessageRoute::kAnyCode, 266, 276, &M::OnStripPlace},
      {WM_COMMAND, BN_CLICKED, 277, 287, &M::OnStripMute},
      {WM_COMMAND, BN_CLICKED, 288, 288, &M::OnBusMute},
      {WM_COMMAND, BN_CLICKED, 289, 299, &M::OnSolo},
      {WM_COMMAND, BN_CLICKED, 300, 304, &M::OnLink},
      {WM_COMMAND, CBN_SELCHANGE, 305, 305, &M::OnMixSource},
      // ADAT page.
      {WM_COMMAND, BN_CLICKED, 306, 307, &M::OnAdatSource},
      {WM_TIMER, MessageRoute::kAnyCode, 0, 4, &M::OnTimerMessage},
      {WM_APP_SELECT_PAGE, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnSelectPageMessage},
      {WM_APP_UNIT_SELECTED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnUnitSelected},
      {Hardware::WM_APP_UNITS_RESCANNED, MessageRoute::kAnyCode, kNoId, kNoId,
       &M::OnUnitsRescanned},
      {WM_APP_RATE_CHANGED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnRateChanged},
      {WM_APP_DRIVER_NOTIFICATION_3, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnStreamingChanged},
      {WM_APP_UNIT_ITEM_CHANGED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnUnitItemChanged},
      {WM_APP_CHANNEL_ITEM_CHANGED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnChannelEvent},
      {WM_APP_DIGITAL_ITEM_CHANGED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnDigitalItemChanged},
      {WM_APP_MIX_CHANGED, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnMixEvent},
      {WM_APP_CONFIG_FILE, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnConfigFile},
      {M::WM_DEVICECHANGE, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnDeviceChange},
      {M::kRefreshMessage, MessageRoute::kAnyCode, kNoId, kNoId, &M::OnRefreshAfterFailure},
  };
  return kRoutes;
}

int MessageMap::RouteId(const Message& m) {
  switch (m.message) {
    case WM_COMMAND:
      return LoWord(m.wParam);
    case WM_HSCROLL:
    case WM_VSCROLL:
      return Window::ControlIdFromHandle(m.lParam);
    case WM_APP_NUMBER_ENTERED:
    case WM_APP_ITEM_RENAMED:
      return LoWord(static_cast<std::uintptr_t>(m.lParam));
    case WM_TIMER:
      return static_cast<int>(m.wParam);
    default:
      return kNoId;
  }
}

MainView::MainView(QWidget* parent) : Window(parent, kControlId) {
  setGeometry(kLeft, kTop, kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  InstallViewAccessibility();
}

MainView::~MainView() {
  UnsubscribeFromDriver();
  KillMeterTimer();
  if (devices_) {
    // Every listener goes, not only the view: the directory closes with the panel.
    devices_->RemoveAllListeners();
    if (Hardware::Device* unit = devices_->GetSelectedUnit()) unit->RemoveListener(this);
    devices_->Close();
  }
}

bool MainView::Initialise(Hardware::Devices* devices) {
  if (!devices || built_) return false;
  devices_ = devices;
  devices_->AddListener(this);
  // The main window's font, shared by every text-drawing control.
  const QFont parentFont = parentWidget() ? parentWidget()->font() : QApplication::font();
  font_.CopyFrom(&parentFont);

  const std::array<int, 5> backgrounds = {Res::kBitmapInputPage, Res::kBitmapOutputPage,
                                          Res::kBitmapMixPage, Res::kBitmapAdatPage,
                                          Res::kBitmapDiagramPage};
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i] = new PagePanel(this, backgrounds[i]);
  setupFailures_ = controls_.Build(this, {pages_[0], pages_[1], pages_[2], pages_[3]}, font_);
  directoryAccess_ = std::make_unique<DevicesAccess>(*devices_);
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
  const int old = currentPage_;
  currentPage_ = page;
  PageBatch batch(this);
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
    ShowMixPage(true, page - kFirstMixPage);
  }
  const bool mixToMix =
      old >= kFirstMixPage && old <= kLastMixPage && page >= kFirstMixPage && page <= kLastMixPage;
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
  const int id = MessageMap::RouteId(message);
  for (const MessageRoute& route : MessageMap::Routes()) {
    if (route.message != message.message) continue;
    if (message.message == WM_COMMAND && route.code != MessageRoute::kAnyCode &&
        HiWord(message.wParam) != route.code)
      continue;
    if (route.firstId != MessageMap::kNoId && (id < route.firstId || id > route.lastId)) continue;
    return (this->*route.handler)(message, id);
  }
  return 0;
}

void MainView::OnEvent(std::uint32_t event, std::uintptr_t wParam, std::intptr_t lParam) {
  Post(*this, Message{event, wParam, lParam});
}

LRESULT MainView::OnTab(const Message&, int id) { return SelectPage(id - Tab(0)->ControlId()); }

LRESULT MainView::OnSelectPageMessage(const Message& m, int) {
  // Values outside 0-9 only ask (the automation interface asks with 255).
  return m.wParam <= static_cast<WPARAM>(kDiagramPage) ? SelectPage(static_cast<int>(m.wParam))
                                                       : currentPage_;
}

LRESULT MainView::OnTimerMessage(const Message&, int id) {
  UpdateMeters(id);
  return 0;
}

void MainView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRect clip = event->rect();
  const QImage* header = SkinBitmapCache::Instance().LoadSkinBitmap(Res::kBitmapHeader);
  const QRect headerArea(0, 0, width(), Res::kHeaderHeight);
  if (clip.intersects(headerArea)) {
    if (header)
      p.drawImage(clip.intersected(headerArea).topLeft(), *header, clip.intersected(headerArea));
    else
      p.fillRect(clip.intersected(headerArea), QColor(Res::kFrameFillColour));
  }
  // The page area beneath the containers: only seen while no page is shown.
  const int background = PageTable()[static_cast<std::size_t>(currentPage_)].background;
  PagePanel::PaintBackground(p, QPoint(0, Res::kHeaderHeight), background, clip, width(),
                             height() - Res::kHeaderHeight);
}

}  // namespace Calyxon::GUI
