// The input page: each channel's strip laid out by the input type the unit reports (line,
// microphone or instrument), the mid+side switches of the pairs that take them, and the
// digital input. Every show re-reads what it displays from the unit model through one lease
// for the whole page; the requests go into the page change's batch.
#include <QString>

#include "gui/view/MainView.h"
#include "gui/view/PageBatch.h"
#include "gui/view/PagePanel.h"
#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "res/ResourceIds.h"

namespace Calyxon::GUI {
namespace {

using namespace Hardware;

// These three values are the input types the unit reports. They also index kTypePictures and
// kTypeLegends, so both arrays have to keep this order.
constexpr int kLine = 0;
constexpr int kMicrophone = 1;
constexpr int kInstrument = 2;
constexpr int kMicChannels = 4;   // channels 0-3 have phantom power, filter, phase, mic gain
constexpr int kInstChannels = 2;  // channels 0-1 also take an instrument
constexpr int kLineUpPlus4 = 1;

constexpr std::array<int, 3> kTypePictures = {Res::kBitmapPictureLine, Res::kBitmapPictureMic,
                                              Res::kBitmapPictureInst};
const char* const kTypeLegends[] = {"Line", "Microphone", "Instrument"};

}  // namespace

// Must run inside a page change's batch, because deferHandle_ is used here without a null check.
// Hiding returns early and touches no other page, so the pages can switch each other off without
// recursing.
void MainView::ShowInputPage(bool show) {
  Tab(kInputPage)->SetOn(show);
  if (!show) {
    HideInputControls();
    deferHandle_->HidePage(pages_[kInputContainer]);
    return;
  }
  ShowOutputPage(false);
  ShowMixPage(false, 0);
  ShowAdatPage(false);
  // The diagram has no hide call of its own, so its tab and its container are switched off by
  // hand.
  Tab(kDiagramPage)->SetOn(false);
  deferHandle_->HidePage(pages_[kDiagramContainer]);
  deferHandle_->ShowPage(pages_[kInputContainer]);

  UnitLease unit = devices_->LeaseSelectedUnit();
  // Without a unit the tab and the page container stay on, but no control is filled and the meter
  // timer is not started.
  if (!unit) return;
  (void)unit->ArmNotification();
  for (int c = 0; c < kChannelCount; ++c)
    LayoutInputChannel(unit, c, unit->GetChannelItem(ChannelItem::kInputType, c));
  // Has to follow the channel loop: LayoutMidSide decides from inputTypes_, which
  // LayoutInputChannel fills for both channels of a pair.
  for (int p = 0; p < 2; ++p) LayoutMidSide(unit, p);
  auto* diType = Get<DiTypeCombo>(Member::DiType);
  (void)diType->SelectValue(unit->GetDigitalItem(DigitalItem::kInputType));
  Show(diType);
  Get<Button>(Member::DiUnlocked)->SetOn(unit->GetDigitalItem(DigitalItem::kInputUnlocked) != 0);
  Show(Get(Member::DiUnlocked));
  Get<Button>(Member::DiAsync)->SetOn(unit->GetDigitalItem(DigitalItem::kInputAsynchronous) != 0);
  Show(Get(Member::DiAsync));
  // Meters 8 and 9 lie beyond the channel strips, whose meters LayoutInputChannel resets, so they
  // are zeroed and shown here.
  for (int k = 8; k < 10; ++k) {
    (void)Get<Meter>(Member::InputMeters, k)->SetValue(0);
    Show(Get(Member::InputMeters, k));
    Show(Get(Member::InputOverloads, k));
  }
  StartMeterTimer(0);
}

// Hides everything any input type could have shown, without asking which type was laid out. It
// therefore needs no unit and works after the unit has gone.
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

// Fills one strip in two stages: clipsafe and metering, which do not depend on the type, then the
// controls chosen by type. Controls that do not fit the type are hidden explicitly, since the
// strip may still show those of its previous type.
void MainView::LayoutInputChannel(UnitLease& unit, int c, int type) {
  auto* clipsafe = Get<Button>(Member::Clipsafe, c);
  clipsafe->SetOn(unit->GetChannelItem(ChannelItem::kClipsafe, c) != 0);
  Show(clipsafe);
  Show(Get(Member::InputClipsafeActivity, c));
  (void)Get<Meter>(Member::InputMeters, c)->SetValue(0);
  Show(Get(Member::InputMeters, c));
  Show(Get(Member::InputOverloads, c));
  // Stored before the range check below, so that LayoutMidSide also sees a type this page does not
  // know. A type of 3, for example, ends this method early and then hides the pair's mid+side
  // switch.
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
  // Channel 5 reporting a microphone (1) gets layout 0, with the line-up buttons, while the
  // picture above was loaded with index 1.
  const int layout = hasControls ? type : kLine;
  // Kept apart from the layout because filter and phase are shown on channels 0-3 for every known
  // type; phantom power and microphone gain also need the microphone layout.
  const bool micControls = c < kMicChannels;
  if (layout == kLine) {
    const bool plus = unit->GetChannelItem(ChannelItem::kInputLineup, c) == kLineUpPlus4;
    // The two buttons show one setting, so exactly one is lit; any value other than kLineUpPlus4
    // lights -10.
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
  // On channel 0 with an instrument, the line-up, phantom and microphone gain controls were hidden
  // above, and this gain pair takes their place.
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
  // Pair p covers channels 2p and 2p + 1, so pair 1 looks at channels 2 and 3. One instrument or
  // unknown type in the pair is enough to hide the switch.
  if (lineOrMic(inputTypes_[static_cast<std::size_t>(2 * pair)]) &&
      lineOrMic(inputTypes_[static_cast<std::size_t>(2 * pair + 1)])) {
    // The mid+side item is addressed by pair number, not by channel.
    midSide->SetOn(unit->GetChannelItem(ChannelItem::kMidSide, pair) != 0);
    Show(midSide);
  } else {
    Hide(midSide);
  }
}

}  // namespace Calyxon::GUI
