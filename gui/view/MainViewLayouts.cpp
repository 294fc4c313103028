// What each page shows and how it is filled from the selected unit. Every show re-reads
// what it displays from the unit model (through a lease that keeps the unit open for the
// whole page), so showing a page again always brings it up to date. The requests go into
// the page change's batch.
#include <QString>

#include "gui/view/MainView.h"
#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {
namespace {

using namespace Hardware;

// The input types double as indexes into kTypePictures and kTypeLegends, so their values and the
// order of those arrays have to change together.
constexpr int kLine = 0;
constexpr int kMicrophone = 1;
constexpr int kInstrument = 2;
constexpr int kMicChannels = 4;   // channels 0-3 have phantom power, filter, phase, mic gain
constexpr int kInstChannels = 2;  // channels 0-1 also take an instrument
constexpr int kLineUpPlus4 = 1;
constexpr int kDoRateOnOutput = 2;  // the rate converter sits on the digital output
constexpr int kBusItem = 2;         // the "Bus" item of the headphone selectors
constexpr int kPlaybackPair = 5;    // strips 10 and 11, the computer playback
// Follows directly after strips 0-11, so a loop up to and including this index covers the strips
// and the bus.
constexpr int kBusIndex = 12;       // the bus element of the fader, gain and mute arrays
constexpr int kMixStrips = 12;
constexpr int kAdatChannels = 8;
constexpr int kClipsafeStrips = 8;

// The values index pages_, so their order has to match the order in which that array is filled.
enum Container { kInputContainer, kOutputContainer, kMixContainer, kAdatContainer, kDiagram };

constexpr std::array<int, 3> kTypePictures = {Res::kBitmapPictureLine, Res::kBitmapPictureMic,
                                              Res::kBitmapPictureInst};
const char* const kTypeLegends[] = {"Line", "Microphone", "Instrument"};
// Indexed by pair number, that is strip / 2. These names are used for linked pairs; separate
// strips take theirs from StripName.
const char* const kPairNames[] = {"AI1/2", "AI3/4", "AI5/6", "AI7/8", "DI1/2", "DAW1/2"};

// The name of a single mix strip: analogue inputs AI1-AI8, digital inputs DI1-DI2. The
// computer playback strips have none of their own.
QString StripName(int t) {
  // Strip 0 gives AI1, strip 8 gives DI1 and strip 10 would give DAW1. LayoutMixPair asks for
  // strips 0-9 only, because it treats the playback pair as linked at all times.
  if (t < 8) return QStringLiteral("AI%1").arg(t + 1);
  if (t < 10) return QStringLiteral("DI%1").arg(t - 7);
  return QStringLiteral("DAW%1").arg(t - 9);
}

// The accessible name serves as the record of the current tip. If the text is the same, SetTip is
// skipped, so laying out a page again does not touch tips that still hold.
void SetTipIfChanged(Window* w, const QString& text) {
  if (w->accessibleName() != text) ViewControls::SetTip(w, text);
}

}  // namespace

// Runs body with deferHandle_ set, so that Show, Hide and Move collect their requests instead of
// acting at once. A nested call joins the batch already open, and the outermost call applies it.
template <class F>
void MainView::Batched(F&& body) {
  if (deferHandle_) {
    body();
    return;
  }
  PageBatch batch(this);
  // The batch lives on this stack frame, so the pointer is valid only until this method ends and
  // is cleared after Apply. Code called from body must not keep it.
  deferHandle_ = &batch;
  body();
  batch.Apply();
  deferHandle_ = nullptr;
}

// Null is accepted, so callers can pass the result of a lookup straight on. Outside a batch the
// control is shown immediately.
void MainView::Show(Window* control) {
  if (!control) return;
  if (deferHandle_)
    deferHandle_->Show(control);
  else
    control->show();
}

void MainView::Hide(Window* control) {
  if (!control) return;
  if (deferHandle_)
    deferHandle_->Hide(control);
  else
    control->hide();
}

// Takes edges, not a size: left 31, top 213, right 71, bottom 229 gives a control 40 wide and 16
// high.
void MainView::Move(Window* control, int left, int top, int right, int bottom) {
  if (!control) return;
  const QRect rect(left, top, right - left, bottom - top);
  if (deferHandle_) {
    // The batch receives the rectangle untranslated, in the same coordinates the caller used.
    deferHandle_->Move(control, rect);
  } else {
    // setGeometry works in the parent's coordinates, so the parent's position is subtracted: with
    // a parent at (0, 100), a top edge of 213 becomes 113. The control must have a parent.
    control->setGeometry(rect.translated(-control->parentWidget()->pos()));
    // Moving also shows the control, which is why LayoutMixPair places its strip controls without
    // a separate Show.
    control->show();
  }
}

// ---- Input page -------------------------------------------------------------------------

void MainView::ShowInputPage(bool show) {
  // Set before the branch, so the tab follows the page in both directions. The page calls below go
  // through deferHandle_ unchecked, so an open batch is a precondition.
  Tab(kInputPage)->SetOn(show);
  if (!show) {
    HideInputControls();
    deferHandle_->HidePage(pages_[kInputContainer]);
    return;
  }
  ShowOutputPage(false);
  // The mix number is ignored when hiding; the call clears the tabs of all mixes.
  ShowMixPage(false, 0);
  ShowAdatPage(false);
  Tab(kDiagramPage)->SetOn(false);
  deferHandle_->HidePage(pages_[kDiagram]);
  deferHandle_->ShowPage(pages_[kInputContainer]);

  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return;
  (void)unit->ArmNotification();
  for (int c = 0; c < kChannelCount; ++c)
    LayoutInputChannel(unit, c, unit->GetChannelItem(ChannelItem::kInputType, c));
  // Runs after all channels are laid out, because each pair's switch depends on the types stored
  // for both of its channels.
  for (int p = 0; p < 2; ++p) LayoutMidSide(unit, p);
  auto* diType = Get<DiTypeCombo>(Member::DiType);
  (void)diType->SelectValue(unit->GetDigitalItem(DigitalItem::kInputType));
  Show(diType);
  Get<Button>(Member::DiUnlocked)->SetOn(unit->GetDigitalItem(DigitalItem::kInputUnlocked) != 0);
  Show(Get(Member::DiUnlocked));
  Get<Button>(Member::DiAsync)->SetOn(unit->GetDigitalItem(DigitalItem::kInputAsynchronous) != 0);
  Show(Get(Member::DiAsync));
  for (int k = 8; k < 10; ++k) {
    (void)Get<Meter>(Member::InputMeters, k)->SetValue(0);
    Show(Get(Member::InputMeters, k));
    Show(Get(Member::InputOverloads, k));
  }
  StartMeterTimer(0);
}

// Each loop is bounded by how many channels own that kind of control. The meters go by the array's
// size instead, which takes in the two beyond the channel strips.
void MainView::HideInputControls() {
  for (int c = 0; c < kInstChannels; ++c) {
    Hide(Get(Member::InstFader, c));
    Hide(Get(Member::InstNumber, c));
  }
  for (int c = 0; c < kMicChannels; ++c) {
    Hide(Get(Member::Phantom, c));
    Hide(Get(Member::Filter, c));
    Hide(Get(Member::Phase, c));
    Hide(Get(Member::MicFader, c));
    Hide(Get(Member::MicNumber, c));
  }
  for (int c = 0; c < kChannelCount; ++c) {
    Hide(Get(Member::InputTypePicture, c));
    Hide(Get(Member::Clipsafe, c));
    Hide(Get(Member::InputClipsafeActivity, c));
    Hide(Get(Member::InputPlus4, c));
    Hide(Get(Member::InputMinus10, c));
  }
  for (int k = 0; k < MemberSize(Member::InputMeters); ++k) {
    Hide(Get(Member::InputMeters, k));
    Hide(Get(Member::InputOverloads, k));
  }
  Hide(Get(Member::DiType));
  Hide(Get(Member::DiUnlocked));
  Hide(Get(Member::DiAsync));
  Hide(Get(Member::MidSide, 0));
  Hide(Get(Member::MidSide, 1));
}

// The caller passes the type in: ShowInputPage reads it from the unit, while OnChannelItemChanged
// takes it from the change message.
void MainView::LayoutInputChannel(UnitLease& unit, int c, int type) {
  auto* clipsafe = Get<Button>(Member::Clipsafe, c);
  clipsafe->SetOn(unit->GetChannelItem(ChannelItem::kClipsafe, c) != 0);
  Show(clipsafe);
  Show(Get(Member::InputClipsafeActivity, c));
  (void)Get<Meter>(Member::InputMeters, c)->SetValue(0);
  Show(Get(Member::InputMeters, c));
  Show(Get(Member::InputOverloads, c));
  // Must come before the early return, since LayoutMidSide reads this array and has to see unknown
  // types as well.
  inputTypes_[static_cast<std::size_t>(c)] = type;
  auto* plus4 = Get<Button>(Member::InputPlus4, c);
  auto* minus10 = Get<Button>(Member::InputMinus10, c);
  plus4->update();
  minus10->update();
  if (type < kLine || type > kInstrument) return;

  auto* picture = Get<Bitmap>(Member::InputTypePicture, c);
  (void)picture->Load(kTypePictures[static_cast<std::size_t>(type)]);
  picture->setAccessibleDescription(QString::fromUtf8(kTypeLegends[type]));
  Show(picture);

  // A type the channel has no controls for (a microphone on inputs 5-8, an instrument on
  // inputs 3-8) is shown with the line-up buttons, as a line input; the picture still
  // says what the unit reports.
  const bool hasControls = type == kLine || (type == kMicrophone && c < kMicChannels) ||
                           (type == kInstrument && c < kInstChannels);
  const int layout = hasControls ? type : kLine;
  // Depends on the channel alone: filter and phase stay available on channels 0-3 when a line or
  // an instrument is plugged in.
  const bool micControls = c < kMicChannels;
  if (layout == kLine) {
    const bool plus = unit->GetChannelItem(ChannelItem::kInputLineup, c) == kLineUpPlus4;
    plus4->SetOn(plus);
    minus10->SetOn(!plus);
    Show(plus4);
    Show(minus10);
  } else {
    Hide(plus4);
    Hide(minus10);
  }
  if (micControls) {
    auto* phantom = Get<Button>(Member::Phantom, c);
    if (layout == kMicrophone) {
      phantom->SetOn(unit->GetChannelItem(ChannelItem::kPhantom, c) != 0);
      Show(phantom);
    } else {
      Hide(phantom);
    }
    // The filter's items are in value order, so the value is the index.
    auto* filter = Get<FilterCombo>(Member::Filter, c);
    (void)filter->Select(unit->GetChannelItem(ChannelItem::kFilter, c), false);
    Show(filter);
    auto* phase = Get<Button>(Member::Phase, c);
    phase->SetOn(unit->GetChannelItem(ChannelItem::kPhase, c) != 0);
    Show(phase);
    auto* micFader = Get<MicSlider>(Member::MicFader, c);
    auto* micNumber = Get<MicNumber>(Member::MicNumber, c);
    if (layout == kMicrophone) {
      const int gain = unit->GetChannelItem(ChannelItem::kMicGain, c);
      (void)micFader->SetValue(gain);
      (void)micNumber->SetValue(gain);
      Show(micFader);
      Show(micNumber);
    } else {
      Hide(micFader);
      Hide(micNumber);
    }
  }
  if (c < kInstChannels) {
    auto* instFader = Get<InstSlider>(Member::InstFader, c);
    auto* instNumber = Get<InstNumber>(Member::InstNumber, c);
    if (layout == kInstrument) {
      const int gain = unit->GetChannelItem(ChannelItem::kInstGain, c);
      (void)instFader->SetValue(gain);
      (void)instNumber->SetValue(gain);
      Show(instFader);
      Show(instNumber);
    } else {
      Hide(instFader);
      Hide(instNumber);
    }
  }
}

void MainView::LayoutMidSide(UnitLease& unit, int pair) {
  auto* midSide = Get<Button>(Member::MidSide, pair);
  const auto lineOrMic = [](int type) { return type == kLine || type == kMicrophone; };
  // Reads the stored types rather than the unit, so after a change to one channel the other's type
  // is the one from its last layout.
  if (lineOrMic(inputTypes_[static_cast<std::size_t>(2 * pair)]) &&
      lineOrMic(inputTypes_[static_cast<std::size_t>(2 * pair + 1)])) {
    midSide->SetOn(unit->GetChannelItem(ChannelItem::kMidSide, pair) != 0);
    Show(midSide);
  } else {
    Hide(midSide);
  }
}

// ---- Output page ------------------------------------------------------------------------

void MainView::ShowOutputPage(bool show) {
  // Hiding the page and showing it without a unit share one path: the lease starts out empty and
  // is filled only when showing, so both cases end in HideOutputControls.
  Tab(kOutputPage)->SetOn(show);
  UnitLease unit;
  if (show) {
    ShowInputPage(false);
    ShowMixPage(false, 0);
    ShowAdatPage(false);
    Tab(kDiagramPage)->SetOn(false);
    deferHandle_->HidePage(pages_[kDiagram]);
    deferHandle_->ShowPage(pages_[kOutputContainer]);
    unit = devices_->LeaseSelectedUnit();
  } else {
    deferHandle_->HidePage(pages_[kOutputContainer]);
  }
  if (!unit) {
    HideOutputControls();
    return;
  }
  (void)unit->ArmNotification();
  for (int c = 0; c < kChannelCount; ++c) {
    const bool plus = unit->GetChannelItem(ChannelItem::kOutputLineup, c) == kLineUpPlus4;
    Get<Button>(Member::OutputPlus4, c)->SetOn(plus);
    Get<Button>(Member::OutputMinus10, c)->SetOn(!plus);
    Show(Get(Member::OutputPlus4, c));
    Show(Get(Member::OutputMinus10, c));
  }
  for (int k = 0; k < MemberSize(Member::OutputMeters); ++k) {
    (void)Get<Meter>(Member::OutputMeters, k)->SetValue(0);
    Show(Get(Member::OutputMeters, k));
    Show(Get(Member::OutputOverloads, k));
  }
  // One bit per assign button, with bit k for button k: a mask of 5 lights buttons 0 and 2.
  const int mask = unit->GetUnitItem(UnitItem::kVolumeAssign);
  for (int k = 0; k < MemberSize(Member::MasterAssign); ++k) {
    Get<Button>(Member::MasterAssign, k)->SetOn(((mask >> k) & 1) != 0);
    Show(Get(Member::MasterAssign, k));
  }
  auto* bitDepth = Get<BitDepthDitherCombo>(Member::BitDepth);
  (void)bitDepth->SelectValue(unit->GetDigitalItem(DigitalItem::kBitDepth));
  // The description is taken after the selection has been set, so that the tip is built from the
  // new state.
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
  doSync->setEnabled(converterOnOutput);
  doRate->setEnabled(converterOnOutput);

  const int gain = unit->GetUnitItem(UnitItem::kMasterVolume);
  auto* knob = Get<MasterVolKnob>(Member::MasterKnob);
  (void)knob->SetGain(gain);
  Show(knob);
  // One flag drives two controls: the lock button is lit and the volume number is disabled while
  // the lock is on.
  const bool locked = unit->GetUnitItem(UnitItem::kVolumeLock) != 0;
  auto* number = Get<VolNumber>(Member::MasterNumber);
  (void)number->SetValue(gain);
  number->setEnabled(!locked);
  Show(number);
  Get<Button>(Member::MasterMute)->SetOn(unit->GetUnitItem(UnitItem::kMasterMute) != 0);
  Show(Get(Member::MasterMute));
  Get<Button>(Member::VolumeLock)->SetOn(locked);
  Show(Get(Member::VolumeLock));

  // A source below kHeadphoneMix means the headphones listen to that bus, and its button is lit.
  // The value kHeadphoneMix means they have their own mix, and then no bus button is lit.
  const int source = unit->GetChannelItem(ChannelItem::kHeadphoneSource, 0);
  for (int k = 0; k < kHeadphoneMix; ++k) {
    Show(Get(Member::OutputSource, k));
    Show(Get(Member::HeadphoneBus, k));
    Get<Button>(Member::HeadphoneBus, k)->SetOn(k == source);
    (void)Get<Combo>(Member::OutputSource, k)
        ->SelectValue(unit->GetMixItem(MixItem::kMixSource, k));
  }
  // This selector shows the source held for the headphone mix only while the headphones are on
  // that mix. With source 0 it shows the "Bus" item instead, and HeadphoneBus 0 is lit.
  auto* headphones = Get<Combo>(Member::OutputSource, kHeadphoneMix);
  Show(headphones);
  (void)headphones->SelectValue(
      source == kHeadphoneMix ? unit->GetMixItem(MixItem::kMixSource, kHeadphoneMix) : kBusItem);
  // The argument picks what is metered: 0 for the input page, 1 for output, 2 for a mix, 3 for the
  // ADAT return and 4 for the ADAT send.
  StartMeterTimer(1);
}

// Needs no unit. It serves both for leaving the page and for showing it when no unit can be
// leased.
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

// ---- Mix pages --------------------------------------------------------------------------

void MainView::ShowMixPage(bool show, int m) {
  // All mixes share one container and one set of controls, so hiding ignores m and switches off
  // every mix tab.
  if (!show) {
    for (int k = 0; k < kMixCount; ++k) Tab(kFirstMixPage + k)->SetOn(false);
    HideMixControls();
    deferHandle_->HidePage(pages_[kMixContainer]);
    return;
  }
  ShowInputPage(false);
  ShowOutputPage(false);
  ShowAdatPage(false);
  Tab(kDiagramPage)->SetOn(false);
  deferHandle_->HidePage(pages_[kDiagram]);
  deferHandle_->ShowPage(pages_[kMixContainer]);
  // The page's tab is on also without a unit: it is the page being shown.
  for (int k = 0; k < kMixCount; ++k) Tab(kFirstMixPage + k)->SetOn(k == m);

  UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) {
    HideMixControls();
    return;
  }
  // Tells the unit which mix the panel shows; newer firmware keeps the mix itself, so the
  // model reloads it from the unit.
  (void)unit->SetMixItem(MixItem::kMixShown, m, 0);
  // The result is discarded; the call is made for the reload. It has to come before the strips,
  // mutes and gains are read below, or they would show the model's older values.
  if (unit->HasNewFirmware()) (void)unit->GetMixItem(MixItem::kWholeMix, m);

  // The bus pictures are found by adding the mix number to the first id, so their resource ids
  // must stay consecutive and in mix order.
  auto* busName = Get<Bitmap>(Member::BusName);
  (void)busName->Load(Res::kBitmapBusAo12 + m);
  Show(busName);
  for (int p = 0; p < kMixStrips / 2; ++p) LayoutMixPair(unit, m, p);

  // Element 12 of the mute, fader and gain arrays belongs to the bus. LayoutMixPair works on
  // elements 0-11 and leaves it alone.
  auto* busMute = Get<Button>(Member::MixMutes, kBusIndex);
  busMute->SetOn(unit->GetMixItem(MixItem::kBusMute, m) != 0);
  Show(busMute);
  const int busGain = unit->GetMixItem(MixItem::kBusGain, m);
  (void)Get<MixSlider>(Member::MixFaders, kBusIndex)->SetValue(busGain);
  (void)Get<MixNumber>(Member::MixGains, kBusIndex)->SetValue(busGain);
  Show(Get(Member::MixFaders, kBusIndex));
  Show(Get(Member::MixGains, kBusIndex));
  // Meters 12 and 13 follow those of the strips, which LayoutMixPair has already placed and
  // zeroed.
  for (int k = kMixStrips; k < kMixStrips + 2; ++k) {
    (void)Get<Meter>(Member::MixMeters, k)->SetValue(0);
    Show(Get(Member::MixMeters, k));
    Show(Get(Member::MixOverloads, k));
  }
  // Filled for this mix before a value is selected, since the list of items is built from m.
  auto* source = Get<MixDefeatCombo>(Member::MixSource);
  (void)source->Fill(m);
  const int held = unit->GetMixItem(MixItem::kMixSource, m);
  // Same rule as on the output page: a mix below kHeadphoneMix shows its held source, while the
  // headphone mix shows "Bus" unless the headphones are listening to it.
  const bool headphonesOnMix =
      unit->GetChannelItem(ChannelItem::kHeadphoneSource, 0) == kHeadphoneMix;
  (void)source->SelectValue(m < kHeadphoneMix || headphonesOnMix ? held : kBusItem);
  Show(source);
  StartMeterTimer(2);
}

void MainView::HideMixControls() {
  Hide(Get(Member::BusName));
  for (int k = 0; k < MemberSize(Member::Links); ++k) Hide(Get(Member::Links, k));
  for (int s = 0; s < kMixStrips; ++s) {
    Hide(Get(Member::MixKnobs, s));
    Hide(Get(Member::MixPans, s));
    Hide(Get(Member::MixSolos, s));
  }
  // The bound is inclusive, so the bus mute, fader and gain at index 12 are hidden along with the
  // strips.
  for (int s = 0; s <= kBusIndex; ++s) {
    Hide(Get(Member::MixMutes, s));
    Hide(Get(Member::MixFaders, s));
    Hide(Get(Member::MixGains, s));
  }
  for (int k = 0; k < MemberSize(Member::MixMeters); ++k) {
    Hide(Get(Member::MixMeters, k));
    Hide(Get(Member::MixOverloads, k));
  }
  for (int s = 0; s < kClipsafeStrips; ++s) Hide(Get(Member::MixClipsafeActivity, s));
  Hide(Get(Member::MixSource));
}

// Lays out strips 2p and 2p + 1 of mix m, either as one stereo strip or as two single ones. Both
// layouts use the same controls, so each places all it needs and the linked one hides the rest.
// ShowMixPage calls it for all six pairs, OnMixChanged for one.
void MainView::LayoutMixPair(UnitLease& unit, int m, int p) {
  const int s = 2 * p;
  // Pairs are 92 apart and single strips 46, so both layouts fill the same columns: pair 2 starts
  // at 192, which is also where strip 4 starts (8 + 46 * 4).
  const int x0 = 8 + 92 * p;
  // The computer playback pair has no link switch and is always shown as one stereo
  // strip: its second strip's controls carry the bus controls' ids.
  const bool linked = p == kPlaybackPair || unit->GetMixInput(m, s).linked != 0;
  if (p < kPlaybackPair) {
    Get<Button>(Member::Links, p)->SetOn(linked);
    Show(Get(Member::Links, p));
  }
  // One mask for the whole mix, with a bit for each strip; a value of 16 means strip 4 is soloed.
  const int solo = unit->GetMixItem(MixItem::kSolo, m);
  // Stacks one metering column at mx: the overload lamp on top, the meter below it and, for strips
  // 0-7, the clipsafe lamp at the bottom.
  const auto placeMeter = [&](int t, int mx, const QString& tip) {
    Move(Get(Member::MixOverloads, t), mx, 231, mx + 17, 250);
    auto* meter = Get<Meter>(Member::MixMeters, t);
    Move(meter, mx, 252, mx + 17, 411);
    (void)meter->SetValue(0);
    SetTipIfChanged(meter, tip);
    if (t < kClipsafeStrips) Move(Get(Member::MixClipsafeActivity, t), mx, 413, mx + 17, 432);
  };

  if (linked) {
    const QString name = QString::fromUtf8(kPairNames[p]);
    // The first strip's entry speaks for the whole pair: mute, gain and balance are read from
    // strip s alone.
    const MixInput in = unit->GetMixInput(m, s);
    auto* mute = Get<Button>(Member::MixMutes, s);
    // The 40-wide controls are centred over the pair, whose two strips span 86. For pair 1, x0 is
    // 100, the control runs from 123 to 163, and its middle is the pair's middle, 143.
    Move(mute, x0 + 23, 213, x0 + 63, 229);
    mute->SetOn(in.mute != 0);
    SetTipIfChanged(mute, FormatTip(Res::kStrTipMute, name));
    auto* gain = Get<MixNumber>(Member::MixGains, s);
    Move(gain, x0 + 23, 436, x0 + 63, 452);
    (void)gain->SetValue(in.gain);
    SetTipIfChanged(gain, FormatTip(Res::kStrTipGain, name));
    // The same knob and number show balance for a linked pair and pan for a single strip, so value
    // and tip both change with the link.
    auto* knob = Get<Pot>(Member::MixKnobs, s);
    Move(knob, x0 + 23, 137, x0 + 63, 177);
    (void)knob->SetValue(in.balance);
    SetTipIfChanged(knob, FormatTip(Res::kStrTipBalance, name));
    auto* pan = Get<PanNumber>(Member::MixPans, s);
    Move(pan, x0 + 23, 177, x0 + 63, 193);
    (void)pan->SetValue(in.balance);
    SetTipIfChanged(pan, FormatTip(Res::kStrTipBalance, name));
    auto* soloButton = Get<Button>(Member::MixSolos, s);
    Move(soloButton, x0 + 23, 195, x0 + 63, 211);
    soloButton->SetOn(((solo >> s) & 1) != 0);
    SetTipIfChanged(soloButton, FormatTip(Res::kStrTipSolo, name));
    auto* fader = Get<MixSlider>(Member::MixFaders, s);
    Move(fader, x0 + 13, 232, x0 + 33, 431);
    (void)fader->SetValue(in.gain);
    SetTipIfChanged(fader, FormatTip(Res::kStrTipGain, name));
    // A linked pair still has two meters, side by side to the right of the single fader, at x0 +
    // 36 and x0 + 56.
    for (int i = 0; i < 2; ++i) {
      const int t = s + i;
      // Analogue strips are numbered through, so strip 7 reads 8. The digital and playback pairs
      // count from 1 again: strip 9 is digital input 2.
      const QString tip = p <= 3   ? FormatTip(Res::kStrTipInputMeter, QString::number(t + 1))
                          : p == 4 ? FormatTip(Res::kStrTipDiMeter, QString::number(i + 1))
                                   : FormatTip(Res::kStrTipPlaybackMeter, QString::number(i + 1));
      placeMeter(t, x0 + 36 + 20 * i, tip);
    }
    // The second strip's controls may still be visible from the unlinked layout and would overlap
    // the stereo strip. Its meters are left out of the list because they stay in use.
    for (Member partner : {Member::MixKnobs, Member::MixPans, Member::MixMutes, Member::MixSolos,
                           Member::MixGains, Member::MixFaders})
      Hide(Get(partner, s + 1));
    return;
  }

  // Both strips are placed in full, and since Move also shows, the controls the linked layout hid
  // come back here.
  for (int t = s; t < s + 2; ++t) {
    const int x = 8 + 46 * t;
    const QString name = StripName(t);
    // Each strip has its own entry once unlinked, so mute, gain and pan can differ between the
    // two.
    const MixInput in = unit->GetMixInput(m, t);
    auto* knob = Get<Pot>(Member::MixKnobs, t);
    Move(knob, x, 137, x + 40, 177);
    (void)knob->SetValue(in.pan);
    SetTipIfChanged(knob, FormatTip(Res::kStrTipPan, name));
    auto* pan = Get<PanNumber>(Member::MixPans, t);
    Move(pan, x, 177, x + 40, 193);
    (void)pan->SetValue(in.pan);
    SetTipIfChanged(pan, FormatTip(Res::kStrTipPan, name));
    auto* soloButton = Get<Button>(Member::MixSolos, t);
    Move(soloButton, x, 195, x + 40, 211);
    soloButton->SetOn(((solo >> t) & 1) != 0);
    SetTipIfChanged(soloButton, FormatTip(Res::kStrTipSolo, name));
    auto* mute = Get<Button>(Member::MixMutes, t);
    Move(mute, x, 213, x + 40, 229);
    mute->SetOn(in.mute != 0);
    SetTipIfChanged(mute, FormatTip(Res::kStrTipMute, name));
    auto* gain = Get<MixNumber>(Member::MixGains, t);
    Move(gain, x, 436, x + 40, 452);
    (void)gain->SetValue(in.gain);
    SetTipIfChanged(gain, FormatTip(Res::kStrTipGain, name));
    auto* fader = Get<MixSlider>(Member::MixFaders, t);
    Move(fader, x, 232, x + 20, 431);
    (void)fader->SetValue(in.gain);
    SetTipIfChanged(fader, FormatTip(Res::kStrTipGain, name));
    Get<Button>(Member::MixOverloads, t)->SetOn(false);
    // Strips 8 and 9 are the digital inputs, so 7 is subtracted to number them 1 and 2.
    const QString tip = t < 8 ? FormatTip(Res::kStrTipInputMeter, QString::number(t + 1))
                              : FormatTip(Res::kStrTipDiMeter, QString::number(t - 7));
    placeMeter(t, x + 23, tip);
  }
}

// ---- ADAT page and diagram --------------------------------------------------------------

void MainView::ShowAdatPage(bool show) {
  // Unlike the other pages with controls, this one takes no lease: it resets the meters and starts
  // the timer only if a unit is selected.
  Tab(kAdatPage)->SetOn(show);
  if (!show) {
    HideAdatControls();
    deferHandle_->HidePage(pages_[kAdatContainer]);
    return;
  }
  ShowInputPage(false);
  ShowOutputPage(false);
  ShowMixPage(false, 0);
  Tab(kDiagramPage)->SetOn(false);
  deferHandle_->HidePage(pages_[kDiagram]);
  deferHandle_->ShowPage(pages_[kAdatContainer]);
  for (int k = 0; k < kAdatChannels; ++k) {
    (void)Get<Meter>(Member::AdatMeters, k)->SetValue(0);
    Show(Get(Member::AdatMeters, k));
    Show(Get(Member::AdatOverloads, k));
  }
  auto* send = Get<Button>(Member::AdatSend);
  auto* ret = Get<Button>(Member::AdatReturn);
  Show(send);
  Show(ret);
  // The send button holds the choice between visits to the page; the return button is always
  // derived from it here, so exactly one is lit.
  ret->SetOn(!send->IsOn());
  // Nothing is read from the unit here, but without one there is nothing to meter.
  if (devices_->UnitCount() > 0 && devices_->GetSelectedUnit())
    StartMeterTimer(send->IsOn() ? 4 : 3);
}

void MainView::HideAdatControls() {
  for (int k = 0; k < kAdatChannels; ++k) {
    Hide(Get(Member::AdatMeters, k));
    Hide(Get(Member::AdatOverloads, k));
  }
  Hide(Get(Member::AdatSend));
  Hide(Get(Member::AdatReturn));
}

// There is no hide counterpart; each of the other pages switches the diagram's tab and container
// off when it is shown. The calls below leave the diagram alone, so the order here is not
// critical.
void MainView::ShowDiagramPage() {
  Tab(kDiagramPage)->SetOn(true);
  ShowInputPage(false);
  ShowOutputPage(false);
  ShowMixPage(false, 0);
  ShowAdatPage(false);
  deferHandle_->ShowPage(pages_[kDiagram]);
}

LRESULT MainView::OnAdatSend(const Message&, int) {
  ChooseAdatSource(true);
  return 0;
}

LRESULT MainView::OnAdatReturn(const Message&, int) {
  ChooseAdatSource(false);
  return 0;
}

// Takes the clicked button's state as it stands and sets the other to its opposite, so one of the
// two is always lit.
void MainView::ChooseAdatSource(bool sendClicked) {
  auto* send = Get<Button>(Member::AdatSend);
  auto* ret = Get<Button>(Member::AdatReturn);
  if (sendClicked)
    ret->SetOn(!send->IsOn());
  else
    send->SetOn(!ret->IsOn());
  // Stopped before the source changes, then restarted for the new one if a unit is selected.
  // Without a unit it stays stopped.
  KillMeterTimer();
  const bool sending = send->IsOn();
  if (devices_->GetSelectedUnit()) StartMeterTimer(sending ? 4 : 3);
  // Meters and overload lamps are cleared so that no level from the previous source remains under
  // the new tips.
  for (int k = 0; k < kAdatChannels; ++k) {
    auto* meter = Get<Meter>(Member::AdatMeters, k);
    ViewControls::SetTip(
        meter, FormatTip(sending ? Res::kStrTipAdatSendMeter : Res::kStrTipAdatReturnMeter,
                         QString::number(k + 1)));
    (void)meter->SetValue(0);
    Get<Button>(Member::AdatOverloads, k)->SetOn(false);
  }
}

}  // namespace Calyxon::GUI

namespace Calyxon::GUI {

// Changes that alter a page's arrangement: a channel's input type (the front-panel jacks)
// and a stereo link. Each re-lays out only what it touches, in one batch.
// TODO(view handlers): the other channel and mix items update single controls; they join
// these two handlers with the rest of the refresh from the unit.
LRESULT MainView::OnChannelItemChanged(const Message& m, int) {
  // Ignoring the change while another page is up loses nothing, because ShowInputPage reads every
  // type again.
  if (m.wParam != static_cast<WPARAM>(Hardware::ChannelItem::kInputType) ||
      currentPage_ != kInputPage)
    return 0;
  const Hardware::ChannelChange change = Hardware::DecodeChannelChange(m.lParam);
  // The channel comes from the message and is used as an index into inputTypes_ and the control
  // arrays, so it is checked first.
  if (change.channel < 0 || change.channel >= Hardware::kChannelCount) return 0;
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  Batched([&] {
    // Comes first because it stores the new type that LayoutMidSide then reads. Sharing one batch
    // applies the strip and the switch together.
    LayoutInputChannel(unit, change.channel, change.value);
    LayoutMidSide(unit, change.channel / 2);
  });
  return 0;
}

LRESULT MainView::OnMixChanged(const Message& m, int) {
  const Hardware::MixTarget target = Hardware::DecodeMixTarget(m.wParam);
  // All mixes share the same controls, so a link change in a mix other than the one on screen must
  // not be laid out; it is read when that mix is shown.
  if (currentPage_ < kFirstMixPage || currentPage_ > kLastMixPage ||
      target.mix != currentPage_ - kFirstMixPage || target.kind != Hardware::MixElement::kLink)
    return 0;
  const Hardware::MixChange change = Hardware::DecodeMixChange(m.lParam);
  if (change.strip < 0 || change.strip >= Hardware::kMixInputCount) return 0;
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return 0;
  // Either strip of a pair leads to the same layout: strip 5 gives pair 2, which places strips 4
  // and 5. The message supplies only the strip; the link state is read from the unit.
  Batched([&] { LayoutMixPair(unit, target.mix, change.strip / 2); });
  return 0;
}

}  // namespace Calyxon::GUI
