// The unit list and the header. The view hears the directory and the selected unit
// through OnEvent, which posts each event to the view's own window, so every update runs
// on the user-interface thread in the order the events were raised.
#include "gui/view/MainView.h"
#include "gui/view/UnitAdapters.h"
#include "gui/view/ViewControls.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::GUI {

void MainView::ListUnitNames() {
  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  units->Clear();
  const int count = devices_->UnitCount();
  for (int i = 0; i < count; ++i) {
    Hardware::UnitLease unit = devices_->LeaseUnit(i);
    if (unit) units->AddItem(QString::fromUtf8(unit->Name()), i);
  }
}

void MainView::FillUnitList(bool rescan) {
  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  units->Clear();
  if (rescan) (void)devices_->Rescan();
  ListUnitNames();
  // With a unit this changes the selection (a rescan clears it), and the directory
  // announces it; the header and the current page follow from that event.
  (void)devices_->SelectUnit(0);
  if (units->GetCount() > 0) {
    (void)units->Select(0, false);
    show();
  } else {
    hide();
  }
}

void MainView::RefreshHeader() {
  Get<SamplerateCombo>(Member::SampleRate)->Fill(0);
  auto* meterDefault = Get<FpMetersCombo>(Member::FpMetersAll);
  (void)meterDefault->SetMode(devices_->FrontPanelMeterDefault());
  RefreshStreaming();

  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return;
  using Hardware::UnitItem::kAdatMode;
  const int brightness = unit->GetUnitItem(Hardware::UnitItem::kLedBrightness);
  auto* meterUnit = Get<FpMetersCombo>(Member::FpMetersUnit);
  meterDefault->SetLedBrightness(brightness);
  meterUnit->SetLedBrightness(brightness);

  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  if (units->TextPart()) {
    // The pattern is the program's own string ("%s, Hardware version: %d.%02x"); the
    // unit's name only ever travels as an argument.
    const QByteArray pattern = Res::String(Res::kStrUnitTooltip).toUtf8();
    const std::string name = unit->Name();
    const auto firmware = unit->Firmware();
    units->TextPart()->setToolTip(
        QString::asprintf(pattern.constData(), name.c_str(), firmware[0], firmware[1]));
  }
  unit->AddListener(this);

  DeviceAccess access(*unit);
  Get<AdatCombo>(Member::AdatMode)->Fill(devices_->GetSampleRate(), &access);
  (void)Get<Combo>(Member::SrcSelector)
      ->SelectValue(unit->GetUnitItem(Hardware::UnitItem::kRateConverter));
  (void)meterUnit->SetMode(unit->GetUnitItem(Hardware::UnitItem::kFrontPanelMeters));
  (void)Get<Combo>(Member::ClockOut)
      ->SelectValue(unit->GetUnitItem(Hardware::UnitItem::kWordclockOut));
  Get<Button>(Member::Identify)->SetOn(unit->GetUnitItem(Hardware::UnitItem::kIdentify) != 0);

  // While the computer's audio program is the clock master, the rate is its to choose.
  constexpr std::uint32_t kRoleDawMaster = 1;
  const std::uint32_t role = devices_->Sync().RoleOf(devices_->SelectedIndex());
  (void)Get<SyncSourceCombo>(Member::SyncSource)
      ->Fill(static_cast<int>(role), unit->GetUnitItem(kAdatMode));
  Get(Member::SampleRate)->setEnabled(role != kRoleDawMaster);
  Post(*this, Message{WM_APP_SELECT_PAGE, static_cast<WPARAM>(currentPage_), 0});
}

void MainView::RefreshStreaming() {
  const std::uint32_t buffer = devices_->GetBufferSize();
  const std::uint32_t latency = devices_->GetLatency();
  auto* display = Get<NumberDisplay>(Member::BufferTime);
  // An audio server may run a buffer beyond the display's own range (PipeWire's default
  // quantum of 1024 frames is 21333 microseconds at 48 kHz): the range grows to take it,
  // so that the display shows what runs rather than the end of its range.
  const auto shown = static_cast<std::int32_t>(buffer);
  if (buffer != 0 && shown > display->GetMaximum())
    (void)display->SetRange(display->GetMinimum(), shown);
  if (buffer != 0 && shown < display->GetMinimum())
    (void)display->SetRange(shown, display->GetMaximum());
  (void)display->SetValue(shown);
  Get<LatencyCombo>(Member::Latency)
      ->Fill(static_cast<std::int32_t>(buffer), static_cast<std::int32_t>(latency));
  // A driver that keeps no streaming buffer (the FireWire transport with no audio server
  // running) answers no buffer size; both controls are then shown unavailable instead of
  // offering settings that would only be refused. Where the buffer is the audio server's
  // quantum there is still no latency to set: only that control is unavailable. The
  // tooltips say why.
  const bool buffered = buffer != 0;
  const bool latencyKept = buffered && latency != 0;
  Get(Member::BufferTime)->setEnabled(buffered);
  Get(Member::Latency)->setEnabled(latencyKept);
  ViewControls::SetTip(Get(Member::BufferTime),
                       Res::String(buffered ? Res::kStrTipBufferSize : Res::kStrTipNoBuffer));
  ViewControls::SetTip(
      Get(Member::Latency),
      Res::String(latencyKept || !buffered ? Res::kStrTipLatency : Res::kStrTipLatencyOfServer));
}

LRESULT MainView::OnUnitSelected(const Message&, int) {
  RefreshHeader();
  return 0;
}

LRESULT MainView::OnUnitsRescanned(const Message&, int) {
  // The directory's worker has rescanned already; the list is refilled from it.
  FillUnitList(false);
  return 0;
}

}  // namespace Calyxon::GUI
