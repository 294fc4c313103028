// The output page: line-up and master volume assignment of the outputs, the headphone and
// output pair sources, the digital output's selectors, and the master volume. Every show
// re-reads what it displays from the unit model; the requests go into the page change's
// batch.
#include "gui/view/MainView.h"
#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI {
namespace {

using namespace Hardware;

constexpr int kLineUpPlus4 = 1;
constexpr int kDoRateOnOutput = 2;  // the rate converter sits on the digital output
constexpr int kBusItem = 2;         // the "Bus" item of the headphone selectors

}  // namespace

// Showing first hides the other pages, then fills every control from the unit and shows it. Hiding
// turns the tab off, hides the page's container and ends in HideOutputControls. Since the values
// are read again on each show, nothing has to be saved when the page goes away.
void MainView::ShowOutputPage(bool show) {
  Tab(kOutputPage)->SetOn(show);
  // Stays empty when the page is being hidden, so hiding and showing without a unit share the one
  // early exit below.
  UnitLease unit;
  if (show) {
    ShowInputPage(false);
    // The mix number is ignored here: ShowMixPage returns from its hide branch before it reads it.
    ShowMixPage(false, 0);
    ShowAdatPage(false);
    Tab(kDiagramPage)->SetOn(false);
    deferHandle_->HidePage(pages_[kDiagramContainer]);
    deferHandle_->ShowPage(pages_[kOutputContainer]);
    unit = devices_->LeaseSelectedUnit();
  } else {
    deferHandle_->HidePage(pages_[kOutputContainer]);
  }
  // On a show without a unit the tab stays on and the container stays shown, but its controls are
  // hidden, as no values exist to fill them.
  if (!unit) {
    HideOutputControls();
    return;
  }
  (void)unit->ArmNotification();
  for (int c = 0; c < kChannelCount; ++c) {
    // The two lamps of a channel are always opposite: any reading other than kLineUpPlus4 lights
    // the minus 10 button.
    const bool plus = unit->GetChannelItem(ChannelItem::kOutputLineup, c) == kLineUpPlus4;
    Get<Button>(Member::OutputPlus4, c)->SetOn(plus);
    Get<Button>(Member::OutputMinus10, c)->SetOn(!plus);
    Show(Get(Member::OutputPlus4, c));
    Show(Get(Member::OutputMinus10, c));
  }
  // Clears the bars so that no old level stands until the first meter tick brings a reading.
  for (int k = 0; k < MemberSize(Member::OutputMeters); ++k) {
    (void)Get<Meter>(Member::OutputMeters, k)->SetValue(0);
    Show(Get(Member::OutputMeters, k));
    Show(Get(Member::OutputOverloads, k));
  }
  // Bit k of the mask belongs to button k: a mask of 5 (binary 101) lights buttons 0 and 2 and
  // turns the others off.
  const int mask = unit->GetUnitItem(UnitItem::kVolumeAssign);
  for (int k = 0; k < MemberSize(Member::MasterAssign); ++k) {
    Get<Button>(Member::MasterAssign, k)->SetOn(((mask >> k) & 1) != 0);
    Show(Get(Member::MasterAssign, k));
  }
  auto* bitDepth = Get<BitDepthDitherCombo>(Member::BitDepth);
  (void)bitDepth->SelectValue(unit->GetDigitalItem(DigitalItem::kBitDepth));
  ViewControls::SetTip(bitDepth, bitDepth->Describe());
  Show(bitDepth);
  (void)Get<Combo>(Member::ChannelStatus)
      ->SelectValue(unit->GetDigitalItem(DigitalItem::kChannelStatus));
  Show(Get(Member::ChannelStatus));
  auto* doRate = Get<DoSamplerateCombo>(Member::DoSampleRate);
  doRate->Fill(static_cast<std::uint32_t>(unit->GetDigitalItem(DigitalItem::kOutputRate)));
  Show(doRate);
  auto* doSync = Get<Combo>(Member::DoSync);
  (void)doSync->SelectValue(unit->GetDigitalItem(DigitalItem::kOutputSync));
  Show(doSync);
  // The digital output's own rate and sync apply only while the rate converter sits on
  // it; otherwise the output follows the system rate.
  const bool converterOnOutput = unit->GetUnitItem(UnitItem::kRateConverter) == kDoRateOnOutput;
  // Both selectors are disabled rather than hidden, so the values just selected remain readable.
  doSync->setEnabled(converterOnOutput);
  doRate->setEnabled(converterOnOutput);

  // One reading feeds both the knob and the number, so the two cannot disagree after a show.
  const int gain = unit->GetUnitItem(UnitItem::kMasterVolume);
  auto* knob = Get<MasterVolKnob>(Member::MasterKnob);
  (void)knob->SetGain(gain);
  Show(knob);
  const bool locked = unit->GetUnitItem(UnitItem::kVolumeLock) != 0;
  auto* number = Get<VolNumber>(Member::MasterNumber);
  (void)number->SetValue(gain);
  number->setEnabled(!locked);
  Show(number);
  Get<Button>(Member::MasterMute)->SetOn(unit->GetUnitItem(UnitItem::kMasterMute) != 0);
  Show(Get(Member::MasterMute));
  Get<Button>(Member::VolumeLock)->SetOn(locked);
  Show(Get(Member::VolumeLock));

  // Holds the index of the mix the headphones listen to. With a value of 2 only HeadphoneBus
  // button 2 lights; with kHeadphoneMix none does, because the loop stops before that index.
  const int source = unit->GetChannelItem(ChannelItem::kHeadphoneSource, 0);
  for (int k = 0; k < kHeadphoneMix; ++k) {
    Show(Get(Member::OutputSource, k));
    Show(Get(Member::HeadphoneBus, k));
    Get<Button>(Member::HeadphoneBus, k)->SetOn(k == source);
    (void)Get<Combo>(Member::OutputSource, k)
        ->SelectValue(unit->GetMixItem(MixItem::kMixSource, k));
  }
  // The headphone selector shows its own mix's source only while the headphones are on that mix;
  // on any other bus it shows the "Bus" item. ShowMixPage applies the same rule to its source
  // selector, so change both together.
  auto* headphones = Get<Combo>(Member::OutputSource, kHeadphoneMix);
  Show(headphones);
  (void)headphones->SelectValue(
      source == kHeadphoneMix ? unit->GetMixItem(MixItem::kMixSource, kHeadphoneMix) : kBusItem);
  // Replaces the meter timer of the page shown before. If the view itself is hidden, the number is
  // only remembered and showEvent starts the timer later.
  StartMeterTimer(1);
}

// Needs no unit, so it can run when none is selected. It must cover each control ShowOutputPage
// shows; one added there but not here would stay up after the unit is gone.
void MainView::HideOutputControls() {
  for (int c = 0; c < kChannelCount; ++c) {
    Hide(Get(Member::OutputPlus4, c));
    Hide(Get(Member::OutputMinus10, c));
  }
  for (int k = 0; k < MemberSize(Member::MasterAssign); ++k) Hide(Get(Member::MasterAssign, k));
  for (int k = 0; k < MemberSize(Member::HeadphoneBus); ++k) Hide(Get(Member::HeadphoneBus, k));
  for (int k = 0; k < MemberSize(Member::OutputSource); ++k) Hide(Get(Member::OutputSource, k));
  for (int k = 0; k < MemberSize(Member::OutputMeters); ++k) {
    Hide(Get(Member::OutputMeters, k));
    Hide(Get(Member::OutputOverloads, k));
  }
  for (Member m :
       {Member::BitDepth, Member::ChannelStatus, Member::DoSampleRate, Member::DoSync,
        Member::MasterKnob, Member::MasterNumber, Member::MasterMute, Member::VolumeLock})
    Hide(Get(m));
}

}  // namespace Calyxon::GUI
