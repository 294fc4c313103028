// The mix pages: one set of strips shared by the six mixes, each pair laid out as two
// single strips or as one stereo strip by its link state, and the bus. Showing a mix tells
// the unit which mix the panel shows; the requests go into the page change's batch.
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
#include "res/ResourceIds.h"

namespace Calyxon::GUI {
namespace {

using namespace Hardware;

constexpr int kBusItem = 2;       // the "Bus" item of the headphone selectors
constexpr int kPlaybackPair = 5;  // strips 10 and 11, the computer playback
constexpr int kBusIndex = 12;     // the bus element of the fader, gain and mute arrays
constexpr int kMixStrips = 12;
constexpr int kClipsafeStrips = 8;

// The strips' names come from MixStripName and MixPairName; the computer playback strips
// are shown only as their pair.
QString StripName(int t) { return MixStripName(t); }

// The mix a mix page shows, as the start of its controls' names ("Mix AO 1/2").
QString MixContext(int mix) {
  static const char* const kMixes[] = {"AO 1/2", "AO 3/4", "AO 5/6",
                                       "AO 7/8", "DO 1/2", "Headphones"};
  if (mix < 0 || mix >= static_cast<int>(std::size(kMixes))) return QString();
  return QStringLiteral("Mix ") + QString::fromUtf8(kMixes[mix]);
}

// Renames only what changed. A name SetTip made from the same tooltip differs only in the
// mix it starts with, so comparing that start is enough (and builds no string on the
// switch between pages).
void SetTipIfChanged(Window* w, const QString& text, const QString& context) {
  const QString& name = w->accessibleName();
  const bool sameMix = name.startsWith(context) && name.size() > context.size() &&
                       name.at(context.size()) == QLatin1Char(',');
  if (w->accessibleDescription() != text || !sameMix) ViewControls::SetTip(w, text, context);
}

}  // namespace

void MainView::ShowMixPage(bool show, int m) {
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
  deferHandle_->HidePage(pages_[kDiagramContainer]);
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
  if (unit->HasNewFirmware()) (void)unit->GetMixItem(MixItem::kWholeMix, m);

  auto* busName = Get<Bitmap>(Member::BusName);
  (void)busName->Load(Res::kBitmapBusAo12 + m);
  Show(busName);
  for (int p = 0; p < kMixStrips / 2; ++p) LayoutMixPair(unit, m, p);

  auto* busMute = Get<Button>(Member::MixMutes, kBusIndex);
  busMute->SetOn(unit->GetMixItem(MixItem::kBusMute, m) != 0);
  Show(busMute);
  const int busGain = unit->GetMixItem(MixItem::kBusGain, m);
  (void)Get<MixSlider>(Member::MixFaders, kBusIndex)->SetValue(busGain);
  (void)Get<MixNumber>(Member::MixGains, kBusIndex)->SetValue(busGain);
  Show(Get(Member::MixFaders, kBusIndex));
  Show(Get(Member::MixGains, kBusIndex));
  for (int k = kMixStrips; k < kMixStrips + 2; ++k) {
    (void)Get<Meter>(Member::MixMeters, k)->SetValue(0);
    Show(Get(Member::MixMeters, k));
    Show(Get(Member::MixOverloads, k));
  }
  auto* source = Get<MixDefeatCombo>(Member::MixSource);
  (void)source->Fill(m);
  const int held = unit->GetMixItem(MixItem::kMixSource, m);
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

void MainView::LayoutMixPair(UnitLease& unit, int m, int p) {
  const int s = 2 * p;
  const int x0 = 8 + 92 * p;
  // The computer playback pair has no link switch and is always shown as one stereo
  // strip: its second strip's controls carry the bus controls' ids.
  const bool linked = p == kPlaybackPair || unit->GetMixInput(m, s).linked != 0;
  if (p < kPlaybackPair) {
    Get<Button>(Member::Links, p)->SetOn(linked);
    Show(Get(Member::Links, p));
  }
  const int solo = unit->GetMixItem(MixItem::kSolo, m);
  const QString context = MixContext(m);
  const auto placeMeter = [&](int t, int mx, const QString& tip) {
    Move(Get(Member::MixOverloads, t), mx, 231, mx + 17, 250);
    auto* meter = Get<Meter>(Member::MixMeters, t);
    Move(meter, mx, 252, mx + 17, 411);
    (void)meter->SetValue(0);
    SetTipIfChanged(meter, tip, context);
    if (t < kClipsafeStrips) Move(Get(Member::MixClipsafeActivity, t), mx, 413, mx + 17, 432);
  };

  if (linked) {
    const QString name = MixPairName(p);
    const MixInput in = unit->GetMixInput(m, s);
    auto* mute = Get<Button>(Member::MixMutes, s);
    Move(mute, x0 + 23, 213, x0 + 63, 229);
    mute->SetOn(in.mute != 0);
    SetTipIfChanged(mute, FormatTip(Res::kStrTipMute, name), context);
    auto* gain = Get<MixNumber>(Member::MixGains, s);
    Move(gain, x0 + 23, 436, x0 + 63, 452);
    (void)gain->SetValue(in.gain);
    SetTipIfChanged(gain, FormatTip(Res::kStrTipGain, name), context);
    auto* knob = Get<Pot>(Member::MixKnobs, s);
    Move(knob, x0 + 23, 137, x0 + 63, 177);
    (void)knob->SetValue(in.balance);
    SetTipIfChanged(knob, FormatTip(Res::kStrTipBalance, name), context);
    auto* pan = Get<PanNumber>(Member::MixPans, s);
    Move(pan, x0 + 23, 177, x0 + 63, 193);
    (void)pan->SetValue(in.balance);
    SetTipIfChanged(pan, FormatTip(Res::kStrTipBalance, name), context);
    auto* soloButton = Get<Button>(Member::MixSolos, s);
    Move(soloButton, x0 + 23, 195, x0 + 63, 211);
    soloButton->SetOn(((solo >> s) & 1) != 0);
    SetTipIfChanged(soloButton, FormatTip(Res::kStrTipSolo, name), context);
    auto* fader = Get<MixSlider>(Member::MixFaders, s);
    Move(fader, x0 + 13, 232, x0 + 33, 431);
    (void)fader->SetValue(in.gain);
    SetTipIfChanged(fader, FormatTip(Res::kStrTipGain, name), context);
    for (int i = 0; i < 2; ++i) {
      const int t = s + i;
      const QString tip = p <= 3   ? FormatTip(Res::kStrTipInputMeter, QString::number(t + 1))
                          : p == 4 ? FormatTip(Res::kStrTipDiMeter, QString::number(i + 1))
                                   : FormatTip(Res::kStrTipPlaybackMeter, QString::number(i + 1));
      placeMeter(t, x0 + 36 + 20 * i, tip);
    }
    for (Member partner : {Member::MixKnobs, Member::MixPans, Member::MixMutes, Member::MixSolos,
                           Member::MixGains, Member::MixFaders})
      Hide(Get(partner, s + 1));
    return;
  }

  for (int t = s; t < s + 2; ++t) {
    const int x = 8 + 46 * t;
    const QString name = StripName(t);
    const MixInput in = unit->GetMixInput(m, t);
    auto* knob = Get<Pot>(Member::MixKnobs, t);
    Move(knob, x, 137, x + 40, 177);
    (void)knob->SetValue(in.pan);
    SetTipIfChanged(knob, FormatTip(Res::kStrTipPan, name), context);
    auto* pan = Get<PanNumber>(Member::MixPans, t);
    Move(pan, x, 177, x + 40, 193);
    (void)pan->SetValue(in.pan);
    SetTipIfChanged(pan, FormatTip(Res::kStrTipPan, name), context);
    auto* soloButton = Get<Button>(Member::MixSolos, t);
    Move(soloButton, x, 195, x + 40, 211);
    soloButton->SetOn(((solo >> t) & 1) != 0);
    SetTipIfChanged(soloButton, FormatTip(Res::kStrTipSolo, name), context);
    auto* mute = Get<Button>(Member::MixMutes, t);
    Move(mute, x, 213, x + 40, 229);
    mute->SetOn(in.mute != 0);
    SetTipIfChanged(mute, FormatTip(Res::kStrTipMute, name), context);
    auto* gain = Get<MixNumber>(Member::MixGains, t);
    Move(gain, x, 436, x + 40, 452);
    (void)gain->SetValue(in.gain);
    SetTipIfChanged(gain, FormatTip(Res::kStrTipGain, name), context);
    auto* fader = Get<MixSlider>(Member::MixFaders, t);
    Move(fader, x, 232, x + 20, 431);
    (void)fader->SetValue(in.gain);
    SetTipIfChanged(fader, FormatTip(Res::kStrTipGain, name), context);
    Get<Button>(Member::MixOverloads, t)->SetOn(false);
    const QString tip = t < 8 ? FormatTip(Res::kStrTipInputMeter, QString::number(t + 1))
                              : FormatTip(Res::kStrTipDiMeter, QString::number(t - 7));
    placeMeter(t, x + 23, tip);
  }
}

}  // namespace Calyxon::GUI
