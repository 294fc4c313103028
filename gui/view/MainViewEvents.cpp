// The refresh from the unit: the events of the selected unit and the directory, which
// OnEvent posts to the view unchanged, update the controls that show what changed; and
// the driver's arrival and removal reports rebuild the unit list. Every update sets a
// control without it reporting back, so nothing here sends anything to the unit except
// where a row says so.
//
// Each event kind is a table of rows: the item, the page it is shown on (an event for a
// page not shown is dropped: showing the page later reads everything fresh), and the
// update.
#include <span>

#include "gui/view/MainView.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "platform/Driver.h"

namespace Calyxon::GUI {

using namespace Hardware;

namespace {

constexpr int kAnyPage = -1;
constexpr int kShownMix = -2;  // a mix event's row: the page of the event's own mix
constexpr int kBusItem = 2;    // the "Bus" item of the headphone selectors
constexpr int kDoRateOnOutput = 2;
constexpr int kBusStrip = -1;
constexpr int kBusIndex = 12;  // the bus element of the fader, gain and mute arrays
constexpr int kLineUpPlus4 = 1;

void SetOn(Window* w, bool on) {
  if (auto* button = static_cast<Button*>(w)) button->SetOn(on);
}
template <class T>
void SetNumber(T* w, int value) {
  if (w) (void)w->SetValue(value);
}
void SelectValue(Window* w, int value) {
  if (auto* combo = static_cast<Combo*>(w)) (void)combo->SelectValue(value);
}

}  // namespace

struct EventRefresh {
  struct UnitRow {
    int item;
    int page;
    void (*update)(MainView& view, int value);
  };
  struct ChannelRow {
    int item;
    int page;
    void (*update)(MainView& view, int channel, int value);
  };
  struct DigitalRow {
    int item;
    int page;
    void (*update)(MainView& view, int value);
  };
  // A mix event updates the page of its own mix, and for some kinds also the output page
  // (the output pairs' source selectors).
  struct MixRow {
    int kind;
    int page;  // kShownMix or MainView::kOutputPage
    void (*update)(MainView& view, int mix, MixChange change, LPARAM lParam);
  };

  static std::span<const UnitRow> UnitRows();
  static std::span<const ChannelRow> ChannelRows();
  static std::span<const DigitalRow> DigitalRows();
  static std::span<const MixRow> MixRows();

  static Window* At(const MainView& view, Member member, int index = 0) {
    return view.Get(member, index);
  }
  static void ShowPageAgain(MainView& view) { (void)view.SelectPage(view.currentPage_); }
  static void RefreshHeader(MainView& view) { view.RefreshHeader(); }

  // The changes that alter a page's arrangement go to the layouts' own handlers, which
  // re-lay out the strip in one batch.
  static void LayOutInputChannel(MainView& view, int channel, int type) {
    (void)view.OnChannelItemChanged(Message{WM_APP_CHANNEL_ITEM_CHANGED, ChannelItem::kInputType,
                                            EncodeChannelChange(channel, type)},
                                    0);
  }
  static void LayOutMixPair(MainView& view, int mix, LPARAM lParam) {
    (void)view.OnMixChanged(
        Message{WM_APP_MIX_CHANGED, EncodeMixTarget(mix, MixElement::kLink), lParam}, 0);
  }
  // A mix source: the mixer, the computer playback, or (for the headphone mix while the
  // headphones listen to an output pair's bus) the "Bus" item.
  static void SelectMixSource(MainView& view, Member selector, int index, int mix, int source) {
    int shown = source;
    if (mix == kHeadphoneMix) {
      UnitLease unit = view.devices_->LeaseSelectedUnit();
      if (unit && unit->GetChannelItem(ChannelItem::kHeadphoneSource, 0) != kHeadphoneMix)
        shown = kBusItem;
    }
    SelectValue(At(view, selector, index), shown);
  }
  static void FollowVolumeLock(MainView& view, int locked) {
    SetOn(At(view, Member::VolumeLock), locked != 0);
    // As after a click on the lock: the number is enabled exactly when unlocked, and
    // unlocking also enables the knob.
    At(view, Member::MasterNumber)->setEnabled(locked == 0);
    if (locked == 0) At(view, Member::MasterKnob)->setEnabled(true);
  }
  static void FollowRateConverter(MainView& view, int place) {
    SelectValue(At(view, Member::SrcSelector), place);
    // The digital output's own rate and sync apply only while the converter sits on it;
    // otherwise the output follows the system rate.
    At(view, Member::DoSampleRate)->setEnabled(place == kDoRateOnOutput);
    At(view, Member::DoSync)->setEnabled(place == kDoRateOnOutput);
    if (place == kDoRateOnOutput) return;
    UnitLease unit = view.devices_->LeaseSelectedUnit();
    if (unit)
      (void)unit->SetDigitalItem(DigitalItem::kOutputRate,
                                 static_cast<int>(view.devices_->GetSampleRate()));
  }
};

std::span<const EventRefresh::UnitRow> EventRefresh::UnitRows() {
  using V = MainView;
  static constexpr UnitRow kRows[] = {
      {UnitItem::kMasterVolume, MainView::kOutputPage,
       [](V& v, int gain) {
         (void)static_cast<MasterVolKnob*>(At(v, Member::MasterKnob))->SetGain(gain);
         SetNumber(static_cast<VolNumber*>(At(v, Member::MasterNumber)), gain);
       }},
      {UnitItem::kVolumeAssign, kAnyPage,
       [](V& v, int mask) {
         for (int k = 0; k < MemberSize(Member::MasterAssign); ++k)
           SetOn(At(v, Member::MasterAssign, k), ((mask >> k) & 1) != 0);
       }},
      {UnitItem::kMasterMute, kAnyPage,
       [](V& v, int on) { SetOn(At(v, Member::MasterMute), on != 0); }},
      {UnitItem::kVolumeLock, MainView::kOutputPage, &FollowVolumeLock},
      {UnitItem::kFrontPanelMeters, kAnyPage,
       [](V& v, int mode) {
         (void)static_cast<FpMetersCombo*>(At(v, Member::FpMetersUnit))->SetMode(mode);
       }},
      {UnitItem::kRateConverter, kAnyPage, &FollowRateConverter},
      {UnitItem::kWordclockOut, kAnyPage,
       [](V& v, int mode) { SelectValue(At(v, Member::ClockOut), mode); }},
      {UnitItem::kIdentify, kAnyPage,
       [](V& v, int on) { SetOn(At(v, Member::Identify), on != 0); }},
      {UnitItem::kSyncRole, kAnyPage,
       [](V& v, int role) { SelectValue(At(v, Member::SyncSource), role); }},
      {UnitItem::kWholeUnit, kAnyPage, [](V& v, int) { RefreshHeader(v); }},
  };
  return kRows;
}

std::span<const EventRefresh::ChannelRow> EventRefresh::ChannelRows() {
  using V = MainView;
  constexpr int kInput = MainView::kInputPage;
  static constexpr ChannelRow kRows[] = {
      {ChannelItem::kInputType, kInput, &LayOutInputChannel},
      // The output line-up lives on the output page, so it follows while that page shows.
      {ChannelItem::kOutputLineup, MainView::kOutputPage,
       [](V& v, int c, int value) {
         SetOn(At(v, Member::OutputPlus4, c), value == kLineUpPlus4);
         SetOn(At(v, Member::OutputMinus10, c), value != kLineUpPlus4);
       }},
      {ChannelItem::kInputLineup, kInput,
       [](V& v, int c, int value) {
         SetOn(At(v, Member::InputPlus4, c), value == kLineUpPlus4);
         SetOn(At(v, Member::InputMinus10, c), value != kLineUpPlus4);
       }},
      {ChannelItem::kMicGain, kInput,
       [](V& v, int c, int gain) {
         SetNumber(static_cast<MicSlider*>(At(v, Member::MicFader, c)), gain);
         SetNumber(static_cast<MicNumber*>(At(v, Member::MicNumber, c)), gain);
       }},
      {ChannelItem::kInstGain, kInput,
       [](V& v, int c, int gain) {
         SetNumber(static_cast<InstSlider*>(At(v, Member::InstFader, c)), gain);
         SetNumber(static_cast<InstNumber*>(At(v, Member::InstNumber, c)), gain);
       }},
      {ChannelItem::kMidSide, kInput,
       [](V& v, int pair, int on) { SetOn(At(v, Member::MidSide, pair), on != 0); }},
      {ChannelItem::kClipsafe, kInput,
       [](V& v, int c, int on) { SetOn(At(v, Member::Clipsafe, c), on != 0); }},
      {ChannelItem::kPhantom, kInput,
       [](V& v, int c, int on) { SetOn(At(v, Member::Phantom, c), on != 0); }},
      {ChannelItem::kFilter, kInput,
       [](V& v, int c, int filter) {
         if (auto* combo = static_cast<Combo*>(At(v, Member::Filter, c)))
           (void)combo->Select(filter, false);
       }},
      {ChannelItem::kPhase, kInput,
       [](V& v, int c, int on) { SetOn(At(v, Member::Phase, c), on != 0); }},
      {ChannelItem::kWholeChannel, kInput, [](V& v, int, int) { ShowPageAgain(v); }},
      {ChannelItem::kHeadphoneSource, MainView::kOutputPage,
       [](V& v, int, int source) {
         for (int k = 0; k < MemberSize(Member::HeadphoneBus); ++k)
           SetOn(At(v, Member::HeadphoneBus, k), k == source);
       }},
  };
  return kRows;
}

std::span<const EventRefresh::DigitalRow> EventRefresh::DigitalRows() {
  using V = MainView;
  constexpr int kInput = MainView::kInputPage;
  constexpr int kOutput = MainView::kOutputPage;
  static constexpr DigitalRow kRows[] = {
      {DigitalItem::kOutputRate, kOutput,
       [](V& v, int rate) { SelectValue(At(v, Member::DoSampleRate), rate); }},
      {DigitalItem::kBitDepth, kOutput,
       [](V& v, int bits) {
         auto* bitDepth = static_cast<BitDepthDitherCombo*>(At(v, Member::BitDepth));
         (void)bitDepth->SelectValue(bits);
         ViewControls::SetTip(bitDepth, bitDepth->Describe());
       }},
      {DigitalItem::kOutputSync, kOutput,
       [](V& v, int sync) { SelectValue(At(v, Member::DoSync), sync); }},
      {DigitalItem::kInputType, kInput,
       [](V& v, int type) { SelectValue(At(v, Member::DiType), type); }},
      {DigitalItem::kInputUnlocked, kInput,
       [](V& v, int on) { SetOn(At(v, Member::DiUnlocked), on != 0); }},
      {DigitalItem::kInputAsynchronous, kInput,
       [](V& v, int on) { SetOn(At(v, Member::DiAsync), on != 0); }},
      {DigitalItem::kChannelStatus, kOutput,
       [](V& v, int status) { SelectValue(At(v, Member::ChannelStatus), status); }},
      {DigitalItem::kWholeInterface, kAnyPage, [](V& v, int) { ShowPageAgain(v); }},
  };
  return kRows;
}

std::span<const EventRefresh::MixRow> EventRefresh::MixRows() {
  using V = MainView;
  static constexpr MixRow kRows[] = {
      {MixElement::kGain, kShownMix,
       [](V& v, int, MixChange c, LPARAM) {
         if (c.strip < kBusStrip || c.strip >= kMixInputCount) return;
         const int i = c.strip == kBusStrip ? kBusIndex : c.strip;
         SetNumber(static_cast<MixSlider*>(At(v, Member::MixFaders, i)), c.value);
         SetNumber(static_cast<MixNumber*>(At(v, Member::MixGains, i)), c.value);
       }},
      {MixElement::kBalance, kShownMix,
       [](V& v, int, MixChange c, LPARAM) {
         SetNumber(static_cast<Pot*>(At(v, Member::MixKnobs, c.strip)), c.value);
         SetNumber(static_cast<PanNumber*>(At(v, Member::MixPans, c.strip)), c.value);
       }},
      {MixElement::kPan, kShownMix,
       [](V& v, int, MixChange c, LPARAM) {
         SetNumber(static_cast<Pot*>(At(v, Member::MixKnobs, c.strip)), c.value);
         SetNumber(static_cast<PanNumber*>(At(v, Member::MixPans, c.strip)), c.value);
       }},
      {MixElement::kMute, kShownMix,
       [](V& v, int, MixChange c, LPARAM) {
         if (c.strip < kBusStrip || c.strip >= kMixInputCount) return;
         SetOn(At(v, Member::MixMutes, c.strip == kBusStrip ? kBusIndex : c.strip), c.value != 0);
       }},
      {MixItem::kSolo, kShownMix,
       [](V& v, int, MixChange, LPARAM mask) {
         for (int i = 0; i < kMixInputCount; ++i)
           SetOn(At(v, Member::MixSolos, i), ((mask >> i) & 1) != 0);
       }},
      {MixElement::kLink, kShownMix,
       [](V& v, int mix, MixChange, LPARAM lParam) { LayOutMixPair(v, mix, lParam); }},
      {MixItem::kWholeMix, kShownMix, [](V& v, int, MixChange, LPARAM) { ShowPageAgain(v); }},
      {MixItem::kMixSource, kShownMix,
       [](V& v, int mix, MixChange, LPARAM source) {
         SelectMixSource(v, Member::MixSource, 0, mix, static_cast<int>(source));
       }},
      {MixItem::kMixSource, MainView::kOutputPage,
       [](V& v, int mix, MixChange, LPARAM source) {
         SelectMixSource(v, Member::OutputSource, mix, mix, static_cast<int>(source));
       }},
  };
  return kRows;
}

namespace {

template <class Rows>
auto FindRow(Rows rows, int item) -> decltype(&rows[0]) {
  for (const auto& row : rows)
    if (row.item == item) return &row;
  return nullptr;
}

bool OnPage(int rowPage, int currentPage) { return rowPage == kAnyPage || rowPage == currentPage; }

}  // namespace

// Changes that alter a page's arrangement: a channel's input type (the front-panel jacks)
// and a stereo link (the rows above send them here). Each re-lays out only what it
// touches, in one batch.
LRESULT MainView::OnChannelItemChanged(const Message& m, int) {
  if (m.wParam != static_cast<WPARAM>(Hardware::ChannelItem::kInputType) ||
      currentPage_ != kInputPage)
    return 0;
  const Hardware::ChannelChange change = Hardware::DecodeChannelChange(m.lParam);
  if (change.channel < 0 || change.channel >= Hardware::kChannelCount) return 0;
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  Batched([&] {
    LayoutInputChannel(unit, change.channel, change.value);
    LayoutMidSide(unit, change.channel / 2);
  });
  return 0;
}

LRESULT MainView::OnMixChanged(const Message& m, int) {
  const Hardware::MixTarget target = Hardware::DecodeMixTarget(m.wParam);
  if (currentPage_ < kFirstMixPage || currentPage_ > kLastMixPage ||
      target.mix != currentPage_ - kFirstMixPage || target.kind != Hardware::MixElement::kLink)
    return 0;
  const Hardware::MixChange change = Hardware::DecodeMixChange(m.lParam);
  if (change.strip < 0 || change.strip >= Hardware::kMixInputCount) return 0;
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  Batched([&] { LayoutMixPair(unit, target.mix, change.strip / 2); });
  return 0;
}

LRESULT MainView::OnRateChanged(const Message&, int) {
  RefreshSampleRate();
  return 0;
}

// The driver's third notification: its streaming buffer or latency changed without the
// view (the audio server's quantum on the FireWire transport). Only the two controls are
// read again; nothing is sent.
LRESULT MainView::OnStreamingChanged(const Message&, int) {
  RefreshStreaming();
  return 0;
}

LRESULT MainView::OnUnitItemChanged(const Message& m, int) {
  const auto* row = FindRow(EventRefresh::UnitRows(), static_cast<int>(m.wParam));
  if (row && OnPage(row->page, currentPage_)) row->update(*this, static_cast<int>(m.lParam));
  return 0;
}

LRESULT MainView::OnChannelEvent(const Message& m, int) {
  const auto* row = FindRow(EventRefresh::ChannelRows(), static_cast<int>(m.wParam));
  if (!row || !OnPage(row->page, currentPage_)) return 0;
  const ChannelChange change = DecodeChannelChange(m.lParam);
  row->update(*this, change.channel, change.value);
  return 0;
}

LRESULT MainView::OnDigitalItemChanged(const Message& m, int) {
  if (!devices_->GetSelectedUnit()) return 0;
  const auto* row = FindRow(EventRefresh::DigitalRows(), static_cast<int>(m.wParam));
  if (row && OnPage(row->page, currentPage_)) row->update(*this, static_cast<int>(m.lParam));
  return 0;
}

LRESULT MainView::OnMixEvent(const Message& m, int) {
  const MixTarget target = DecodeMixTarget(m.wParam);
  if (target.mix < 0 || target.mix >= kMixCount) return 0;
  // Only the mix on screen follows; another mix is read fresh when its page shows.
  const bool mixShown = currentPage_ == kFirstMixPage + target.mix;
  for (const EventRefresh::MixRow& row : EventRefresh::MixRows()) {
    if (row.kind != target.kind) continue;
    if (row.page == kShownMix ? !mixShown : row.page != currentPage_) continue;
    row.update(*this, target.mix, DecodeMixChange(m.lParam), m.lParam);
    break;
  }
  return 0;
}

// ---- Hot-plug ---------------------------------------------------------------------------

void MainView::SubscribeToDriver() {
  // The driver reports on its own thread; the report is posted, so the unit list is
  // rebuilt on the user-interface thread in order with everything else.
  std::shared_ptr<Calyxon::Platform::Driver> driver = Calyxon::Platform::CurrentDriver();
  const uint64_t id = driver->Subscribe(
      kUnitInterfaceClass, [this](Calyxon::Platform::InterfaceChange change, const std::string&) {
        const WPARAM type = change == Calyxon::Platform::InterfaceChange::Arrival
                                ? kDeviceArrival
                                : kDeviceRemoveComplete;
        Post(*this, Message{WM_DEVICECHANGE, type, kDeviceTypeInterface});
      });
  driverSubscription_ =
      std::shared_ptr<void>(nullptr, [driver, id](void*) { driver->Unsubscribe(id); });
}

void MainView::UnsubscribeFromDriver() { driverSubscription_.reset(); }

LRESULT MainView::OnDeviceChange(const Message& m, int) {
  // The subscription is for the unit driver's interface class alone; any other kind of
  // device change is not the view's.
  if ((m.wParam == kDeviceArrival || m.wParam == kDeviceRemoveComplete) &&
      m.lParam == kDeviceTypeInterface)
    FillUnitList(true);
  return 1;
}

}  // namespace Calyxon::GUI
