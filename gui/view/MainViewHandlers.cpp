// What every control does. A handler acts on the selected unit through the unit model
// (or on the directory alone where the header's driver-wide settings are concerned); the
// model stores, sends one command and reports the change, and the view updates the other
// controls when that report comes back as a posted event. A handler therefore rarely
// touches the screen itself: the control the user moved already shows the new value.
//
// A command the unit does not take (refused, no answer in time, unit gone) shows the
// header's notice and makes the view read its controls back from the model at the next
// refresh, so what the panel shows never drifts from what the model holds.
#include "gui/view/MainView.h"
#include "gui/view/UnitAdapters.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "hardware/UnitName.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {

using namespace Hardware;

namespace {

constexpr int kBusItem = 2;         // the "Bus" item of the headphone selectors
constexpr int kFollowGlobal = 2;    // this unit's front-panel meters follow the default
constexpr int kDoRateOnOutput = 2;  // the rate converter sits on the digital output
constexpr int kPlaybackStrip = 10;  // strips 10 and 11 are always driven together
constexpr uint32_t kComputerIsMaster = 1;
constexpr int kAdatChannelCount = 8;

// The value a fader or knob reports: the high word of wParam, a signed 16-bit number.
int ScrollValue(const Message& m) { return SignedHiWord(m.wParam); }
// The value a number display took.
int TypedValue(const Message& m) { return static_cast<int32_t>(static_cast<uint32_t>(m.wParam)); }

// A click on a line-up button: the +4 dBu and -10 dBV buttons of a channel are latches the
// view keeps mutually exclusive. Gives the channel and whether +4 dBu is now chosen.
struct LineupChoice {
  int channel;
  bool plus4;
};
LineupChoice LineupClick(const ViewControls& controls, Member plus4s, Member minus10s, int c,
                         bool plus4Clicked) {
  auto* plus4 = controls.Get<Button>(plus4s, c);
  auto* minus10 = controls.Get<Button>(minus10s, c);
  const bool value = plus4Clicked ? plus4->IsOn() : !minus10->IsOn();
  if (plus4Clicked)
    minus10->SetOn(!value);
  else
    plus4->SetOn(value);
  return {c, value};
}

}  // namespace

// Watches the unit's failed commands over one handler: when the count went up, the
// unit did not take (all of) what the handler sent.
class CommandWatch {
 public:
  CommandWatch(MainView& view, const UnitLease& unit)
      : view_(view), unit_(unit.Get()), before_(unit_ ? unit_->FailedCommands() : 0) {}
  ~CommandWatch() {
    if (unit_ && unit_->FailedCommands() != before_) {
      view_.ReportFailedCommand(unit_->LastFailure());
    }
  }
  CommandWatch(const CommandWatch&) = delete;
  CommandWatch& operator=(const CommandWatch&) = delete;

 private:
  MainView& view_;
  Device* unit_;
  uint64_t before_;
};

// The selected unit for one handler, watched for the commands it does not take; empty
// (and the handler does nothing) when no unit is selected.
class ActingUnit {
 public:
  explicit ActingUnit(MainView& view)
      : lease_(view.devices_->LeaseSelectedUnit()), watch_(view, lease_) {}
  explicit operator bool() const { return static_cast<bool>(lease_); }
  Device* operator->() const { return lease_.Get(); }
  Device& operator*() const { return *lease_.Get(); }

 private:
  UnitLease lease_;
  CommandWatch watch_;
};

void MainView::AttachDirectory() {
  notice_ = new UnitNotice(this);
  SubscribeToDriver();
}

void MainView::ReportFailedCommand(Hardware::CommandFailure failure) {
  ReportFailedSetting(UnitNotice::FailureText(failure));
}

void MainView::ReportFailedSetting(const char* text) {
  if (!notice_) return;
  notice_->Notify(QString::fromUtf8(text));
  // One refresh however many commands failed before it runs (a fader dragged on a unit
  // that has gone reports every position).
  if (refreshPending_) return;
  refreshPending_ = true;
  Post(*this, Message{kRefreshMessage, 0, 0});
}

LRESULT MainView::OnRefreshAfterFailure(const Message&, int) {
  refreshPending_ = false;
  // The header and the page are read again from the model; for a unit that keeps its own
  // mix, showing a mix page also reloads it from the unit.
  RefreshHeader();
  return 0;
}

// ---- Header -----------------------------------------------------------------------------

LRESULT MainView::OnUnitChosen(const Message&, int) {
  const int index = Get<Combo>(Member::UnitSelector)->GetSelection();
  if (index != -1) (void)devices_->SelectUnit(index);
  return 0;
}

LRESULT MainView::OnRename(const Message& m, int) {
  auto* units = Get<Combo>(Member::UnitSelector);
  QString text;
  if (!units->GetItemText(static_cast<int>(m.wParam), text)) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  const std::string name = text.toStdString();
  const UnitNameCheck check = CheckUnitName(name);
  if (!check.Ok()) {
    // A name the unit's record cannot hold is never stored altered: the selector shows
    // the unit's own name again, and the notice says why.
    ListUnitNames();
    (void)units->Select(units->GetSelection(), false);
    if (notice_) {
      notice_->Notify(
          QStringLiteral("Name not taken: %1").arg(QString::fromStdString(check.refusal)));
    }
    return 0;
  }
  (void)unit->Rename(name);
  return 0;
}

LRESULT MainView::OnSampleRate(const Message&, int) {
  (void)devices_->SetSampleRate(
      static_cast<uint32_t>(Get<Combo>(Member::SampleRate)->GetSelectedValue()));
  RefreshSampleRate();
  return 0;
}

void MainView::RefreshSampleRate() {
  const uint32_t rate = devices_->GetSampleRate();
  (void)Get<Combo>(Member::SampleRate)->SelectValue(static_cast<int32_t>(rate));
  UnitLease unit = devices_->LeaseSelectedUnit();
  auto* adat = Get<AdatCombo>(Member::AdatMode);
  if (!unit) {
    adat->Fill(rate, nullptr);
    return;
  }
  DeviceAccess access(*unit);
  adat->Fill(rate, &access);
  // Unless the rate converter sits on it, the digital output runs at the system rate.
  if (unit->GetUnitItem(UnitItem::kRateConverter) != kDoRateOnOutput &&
      DigitalRateCode(static_cast<int32_t>(rate)) != 0) {
    CommandWatch watch(*this, unit);
    (void)unit->SetDigitalItem(DigitalItem::kOutputRate, static_cast<int>(rate));
  }
}

LRESULT MainView::OnHelp(const Message&, int) {
  if (helpHook_) helpHook_();
  return 0;
}

LRESULT MainView::OnSyncSource(const Message&, int) {
  const int value = Get<Combo>(Member::SyncSource)->GetSelectedValue();
  const int index = devices_->SelectedIndex();
  (void)devices_->ApplySync(static_cast<uint32_t>(value), index);
  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  const uint32_t role = devices_->Sync().RoleOf(index);
  (void)Get<SyncSourceCombo>(Member::SyncSource)
      ->Fill(static_cast<int>(role), unit->GetUnitItem(UnitItem::kAdatMode));
  // The sample rate is the computer's to choose when its audio program is the master.
  Get(Member::SampleRate)->setEnabled(role != kComputerIsMaster);
  return 0;
}

LRESULT MainView::OnIdentify(const Message&, int) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kIdentify, Get<Button>(Member::Identify)->IsOn());
  return 0;
}

LRESULT MainView::OnFpMetersAll(const Message&, int) {
  (void)devices_->SetFrontPanelMeterDefault(Get<Combo>(Member::FpMetersAll)->GetSelectedValue());
  return 0;
}

LRESULT MainView::OnFpMetersUnit(const Message&, int) {
  int value = Get<Combo>(Member::FpMetersUnit)->GetSelectedValue();
  // "Follow Global" carries the default along: 2 follows Input, 3 follows Output.
  if (value == kFollowGlobal)
    value = kFollowGlobal | Get<Combo>(Member::FpMetersAll)->GetSelectedValue();
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kFrontPanelMeters, value);
  return 0;
}

LRESULT MainView::OnSrc(const Message&, int) {
  const int value = Get<Combo>(Member::SrcSelector)->GetSelectedValue();
  if (!kThreeWayRange.Contains(value)) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kRateConverter, value);
  return 0;
}

LRESULT MainView::OnClockOut(const Message&, int) {
  const int value = Get<Combo>(Member::ClockOut)->GetSelectedValue();
  if (!kThreeWayRange.Contains(value)) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kWordclockOut, value);
  return 0;
}

LRESULT MainView::OnAdatMode(const Message&, int) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kAdatMode, Get<Combo>(Member::AdatMode)->GetSelectedValue());
  return 0;
}

LRESULT MainView::OnBufferTime(const Message& m, int) {
  auto value = static_cast<uint32_t>(TypedValue(m));
  if (!devices_->SetBufferSize(value)) {
    // Refused, not answered in time, or the audio server gone: the display goes back to
    // what the driver has in force.
    ReportFailedSetting(UnitNotice::kBufferNotTaken);
    return 0;
  }
  auto* latency = Get<LatencyCombo>(Member::Latency);
  auto chosen = static_cast<uint32_t>(latency->GetSelectedValue());
  (void)devices_->SetLatency(chosen);
  (void)Get<NumberDisplay>(Member::BufferTime)->SetValue(static_cast<int32_t>(value));
  latency->Fill(static_cast<int32_t>(value), static_cast<int32_t>(chosen));
  return 0;
}

LRESULT MainView::OnLatency(const Message&, int) {
  auto* latency = Get<Combo>(Member::Latency);
  auto value = static_cast<uint32_t>(latency->GetSelectedValue());
  (void)devices_->SetLatency(value);
  latency->SelectFirstAtLeast(static_cast<int32_t>(value));
  return 0;
}

// ---- Input page -------------------------------------------------------------------------

LRESULT MainView::OnInputPlus4(const Message&, int channel) {
  const auto [c, value] =
      LineupClick(controls_, Member::InputPlus4, Member::InputMinus10, channel, true);
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kInputLineup, value);
  return 0;
}

LRESULT MainView::OnInputMinus10(const Message&, int channel) {
  const auto [c, value] =
      LineupClick(controls_, Member::InputPlus4, Member::InputMinus10, channel, false);
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kInputLineup, value);
  return 0;
}

LRESULT MainView::OnClipsafe(const Message&, int c) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kClipsafe, Get<Button>(Member::Clipsafe, c)->IsOn());
  return 0;
}

LRESULT MainView::OnPhantom(const Message&, int c) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kPhantom, Get<Button>(Member::Phantom, c)->IsOn());
  return 0;
}

LRESULT MainView::OnFilter(const Message&, int c) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kFilter,
                             Get<Combo>(Member::Filter, c)->GetSelectedValue());
  return 0;
}

LRESULT MainView::OnPhase(const Message&, int c) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kPhase, Get<Button>(Member::Phase, c)->IsOn());
  return 0;
}

LRESULT MainView::OnMicGain(const Message& m, int c) {
  const bool fader = m.message == WM_VSCROLL;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kMicGain, fader ? ScrollValue(m) : TypedValue(m));
  return 0;
}

LRESULT MainView::OnInstGain(const Message& m, int c) {
  const bool fader = m.message == WM_VSCROLL;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kInstGain, fader ? ScrollValue(m) : TypedValue(m));
  return 0;
}

LRESULT MainView::OnDiType(const Message&, int) {
  const int value = Get<Combo>(Member::DiType)->GetSelectedValue();
  if (!kDigitalInputRange.Contains(value)) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetDigitalItem(DigitalItem::kInputType, value);
  return 0;
}

LRESULT MainView::OnMidSide(const Message&, int pair) {
  auto* button = Get<Button>(Member::MidSide, pair);
  ActingUnit unit(*this);
  if (!unit) return 0;
  if (!unit->SetChannelItem(pair, ChannelItem::kMidSide, button->IsOn()))
    button->SetOn(unit->GetChannelItem(ChannelItem::kMidSide, pair) != 0);
  return 0;
}

// ---- Output page ------------------------------------------------------------------------

LRESULT MainView::OnOutputPlus4(const Message&, int channel) {
  const auto [c, value] =
      LineupClick(controls_, Member::OutputPlus4, Member::OutputMinus10, channel, true);
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kOutputLineup, value);
  return 0;
}

LRESULT MainView::OnOutputMinus10(const Message&, int channel) {
  const auto [c, value] =
      LineupClick(controls_, Member::OutputPlus4, Member::OutputMinus10, channel, false);
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(c, ChannelItem::kOutputLineup, value);
  return 0;
}

LRESULT MainView::OnAssign(const Message&, int k) {
  auto* button = Get<Button>(Member::MasterAssign, k);
  ActingUnit unit(*this);
  if (!unit) return 0;
  const int mask = unit->GetUnitItem(UnitItem::kVolumeAssign);
  // The lock holds the assignment too: the button goes straight back.
  if (unit->GetUnitItem(UnitItem::kVolumeLock) != 0) {
    button->SetOn(((mask >> k) & 1) != 0);
    return 0;
  }
  const int bit = 1 << k;
  (void)unit->SetUnitItem(UnitItem::kVolumeAssign, button->IsOn() ? mask | bit : mask & ~bit);
  return 0;
}

LRESULT MainView::OnHeadphoneBus(const Message&, int k) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, k);
  (void)Get<Combo>(Member::OutputSource, kHeadphoneMix)->SelectValue(kBusItem);
  return 0;
}

LRESULT MainView::OnOutputSource(const Message&, int k) {
  const int value = Get<Combo>(Member::OutputSource, k)->GetSelectedValue();
  if (value != 0 && value != 1) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetMixItem(MixItem::kMixSource, k, value);
  return 0;
}

LRESULT MainView::OnHeadphoneSource(const Message&, int) {
  const int value = Get<Combo>(Member::OutputSource, kHeadphoneMix)->GetSelectedValue();
  ActingUnit unit(*this);
  if (!unit) return 0;
  if (value == kBusItem) {
    // Back to the bus of the output pair chosen last.
    (void)unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, -1);
  } else if (value == 0 || value == 1) {
    (void)unit->SetMixItem(MixItem::kMixSource, kHeadphoneMix, value);
    (void)unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, kHeadphoneMix);
  }
  return 0;
}

LRESULT MainView::OnBitDepth(const Message&, int) {
  auto* bitDepth = Get<BitDepthDitherCombo>(Member::BitDepth);
  ActingUnit unit(*this);
  if (!unit) return 0;
  if (unit->SetDigitalItem(DigitalItem::kBitDepth, bitDepth->GetSelectedValue()))
    ViewControls::SetTip(bitDepth, bitDepth->Describe());
  else
    (void)bitDepth->SelectValue(unit->GetDigitalItem(DigitalItem::kBitDepth));
  return 0;
}

LRESULT MainView::OnChannelStatus(const Message&, int) {
  auto* status = Get<Combo>(Member::ChannelStatus);
  ActingUnit unit(*this);
  if (!unit) return 0;
  if (!unit->SetDigitalItem(DigitalItem::kChannelStatus, status->GetSelectedValue() != 0))
    (void)status->SelectValue(unit->GetDigitalItem(DigitalItem::kChannelStatus));
  return 0;
}

LRESULT MainView::OnDoRate(const Message&, int) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetDigitalItem(DigitalItem::kOutputRate,
                             Get<Combo>(Member::DoSampleRate)->GetSelectedValue());
  return 0;
}

LRESULT MainView::OnDoSync(const Message&, int) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetDigitalItem(DigitalItem::kOutputSync,
                             Get<Combo>(Member::DoSync)->GetSelectedValue());
  return 0;
}

LRESULT MainView::OnMasterVolume(const Message& m, int) {
  const int gain = m.message == WM_HSCROLL ? ScrollValue(m) : TypedValue(m);
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kMasterVolume, gain);
  return 0;
}

LRESULT MainView::OnMasterMute(const Message&, int) {
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kMasterMute, Get<Button>(Member::MasterMute)->IsOn());
  return 0;
}

LRESULT MainView::OnVolumeLock(const Message&, int) {
  const bool locked = Get<Button>(Member::VolumeLock)->IsOn();
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetUnitItem(UnitItem::kVolumeLock, locked);
  Get(Member::MasterNumber)->setEnabled(!locked);
  if (!locked) Get(Member::MasterKnob)->setEnabled(true);
  return 0;
}

// ---- Mix pages --------------------------------------------------------------------------

namespace {

// The mix of the page shown; -1 off the mix pages.
int ShownMix(int page) {
  return page >= MainView::kFirstMixPage && page <= MainView::kLastMixPage
             ? page - MainView::kFirstMixPage
             : -1;
}

// Whether a strip acts for its pair: the first strip of a linked pair, and the computer
// playback pair, which is always one stereo strip.
bool ActsOnPair(Device& unit, int mix, int strip) {
  if (strip == kPlaybackStrip) return true;
  return strip % 2 == 0 && strip < kMixInputCount && unit.GetMixInput(mix, strip).linked != 0;
}

}  // namespace

LRESULT MainView::OnStripGain(const Message& m, int s) {
  const bool fader = m.message == WM_VSCROLL;
  const int value = fader ? ScrollValue(m) : TypedValue(m);
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetMixElement(mix, s, MixElement::kGain, value);
  if (ActsOnPair(*unit, mix, s)) (void)unit->SetMixElement(mix, s + 1, MixElement::kGain, value);
  return 0;
}

LRESULT MainView::OnBusGain(const Message& m, int) {
  const int value = m.message == WM_VSCROLL ? ScrollValue(m) : TypedValue(m);
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetMixItem(MixItem::kBusGain, mix, value);
  return 0;
}

LRESULT MainView::OnStripPlace(const Message& m, int s) {
  const bool knob = m.message == WM_HSCROLL;
  const int value = knob ? ScrollValue(m) : TypedValue(m);
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  // A linked strip's knob is its pair's balance, an unlinked one's its pan.
  const bool linked = s == kPlaybackStrip || unit->GetMixInput(mix, s).linked != 0;
  (void)unit->SetMixElement(mix, s, linked ? MixElement::kBalance : MixElement::kPan, value);
  return 0;
}

LRESULT MainView::OnStripMute(const Message&, int s) {
  const bool on = Get<Button>(Member::MixMutes, s)->IsOn();
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetMixElement(mix, s, MixElement::kMute, on);
  if (ActsOnPair(*unit, mix, s)) (void)unit->SetMixElement(mix, s + 1, MixElement::kMute, on);
  return 0;
}

LRESULT MainView::OnBusMute(const Message&, int) {
  const bool on = Get<Button>(Member::MixMutes, kMixInputCount)->IsOn();
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  (void)unit->SetMixItem(MixItem::kBusMute, mix, on);
  return 0;
}

LRESULT MainView::OnSolo(const Message&, int s) {
  const bool on = Get<Button>(Member::MixSolos, s)->IsOn();
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  // One solo replaces any other; the model adds a linked strip's partner, and the other
  // solo buttons follow when the mask comes back.
  (void)unit->SetMixItem(MixItem::kSolo, mix, on ? 1 << s : 0);
  return 0;
}

LRESULT MainView::OnLink(const Message&, int p) {
  const bool on = Get<Button>(Member::Links, p)->IsOn();
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  // The model's link rule turns two pans into a balance and back, and reports the new
  // link state, on which the pair is laid out again.
  (void)unit->SetMixElement(mix, 2 * p, MixElement::kLink, on);
  return 0;
}

LRESULT MainView::OnMixSource(const Message&, int) {
  const int value = Get<Combo>(Member::MixSource)->GetSelectedValue();
  const int mix = ShownMix(currentPage_);
  if (mix < 0) return 0;
  ActingUnit unit(*this);
  if (!unit) return 0;
  if (value == kBusItem) {
    (void)unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, -1);
  } else if (value == 0 || value == 1) {
    (void)unit->SetMixItem(MixItem::kMixSource, mix, value);
    if (mix == kHeadphoneMix)
      (void)unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, kHeadphoneMix);
  }
  return 0;
}

// ---- ADAT page --------------------------------------------------------------------------

LRESULT MainView::OnAdatSend(const Message&, int) {
  ChooseAdatSource(true);
  return 0;
}

LRESULT MainView::OnAdatReturn(const Message&, int) {
  ChooseAdatSource(false);
  return 0;
}

void MainView::ChooseAdatSource(bool sendClicked) {
  auto* send = Get<Button>(Member::AdatSend);
  auto* ret = Get<Button>(Member::AdatReturn);
  if (sendClicked)
    ret->SetOn(!send->IsOn());
  else
    send->SetOn(!ret->IsOn());
  KillMeterTimer();
  const bool sending = send->IsOn();
  if (devices_->GetSelectedUnit()) StartMeterTimer(sending ? 4 : 3);
  for (int k = 0; k < kAdatChannelCount; ++k) {
    auto* meter = Get<Meter>(Member::AdatMeters, k);
    ViewControls::SetTip(
        meter, FormatTip(sending ? Res::kStrTipAdatSendMeter : Res::kStrTipAdatReturnMeter,
                         QString::number(k + 1)));
    (void)meter->SetValue(0);
    Get<Button>(Member::AdatOverloads, k)->SetOn(false);
  }
}

}  // namespace Calyxon::GUI
