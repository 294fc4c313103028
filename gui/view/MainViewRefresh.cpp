// The unit list and the header. The view hears the directory and the selected unit
// through OnEvent, which posts each event to the view's own window, so every update runs
// on the user-interface thread in the order the events were raised.
#include "gui/view/MainView.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/UnitCombos.h"
#include "hardware/Devices.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::GUI {

void MainView::FillUnitList(bool rescan) {
  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  units->Clear();
  if (rescan) (void)devices_->Rescan();
  const int count = devices_->UnitCount();
  for (int i = 0; i < count; ++i) {
    Hardware::UnitLease unit = devices_->LeaseUnit(i);
    if (unit) units->AddItem(QString::fromUtf8(unit->Name()), i);
  }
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
  // TODO(view handlers): the sample-rate, sync source and ADAT mode selectors, the
  // buffer and latency read-outs and the front-panel meter default are filled here once
  // the directory adaptors of the selectors exist; the pages do not depend on them.
  Hardware::UnitLease unit = devices_->LeaseSelectedUnit();
  if (!unit) return;
  const auto firmware = unit->Firmware();
  auto* units = Get<DeviceCombo>(Member::UnitSelector);
  if (units->TextPart()) {
    // The pattern is the program's own string ("%s, Hardware version: %d.%02x"); the
    // unit's name only ever travels as an argument.
    const QByteArray pattern = Res::String(Res::kStrUnitTooltip).toUtf8();
    const std::string name = unit->Name();
    units->TextPart()->setToolTip(
        QString::asprintf(pattern.constData(), name.c_str(), firmware[0], firmware[1]));
  }
  unit->AddListener(this);
  (void)Get<Combo>(Member::SrcSelector)
      ->SelectValue(unit->GetUnitItem(Hardware::UnitItem::kRateConverter));
  (void)Get<FpMetersCombo>(Member::FpMetersUnit)
      ->SetMode(unit->GetUnitItem(Hardware::UnitItem::kFrontPanelMeters));
  (void)Get<Combo>(Member::ClockOut)
      ->SelectValue(unit->GetUnitItem(Hardware::UnitItem::kWordclockOut));
  Get<Button>(Member::Identify)->SetOn(unit->GetUnitItem(Hardware::UnitItem::kIdentify) != 0);
  Post(*this, Message{WM_APP_SELECT_PAGE, static_cast<WPARAM>(currentPage_), 0});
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
