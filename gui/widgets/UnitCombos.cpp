/*
 * Builds each selector's list from the unit, the directory or fixed values, then restores the
 * choice. Every Fill clears the list, adds the items and selects last, because a value can be
 * selected only once its item is there. The meter selector also holds one brightness level: it
 * decides which menu entry is checked, and a menu choice replaces it and sends it to the units.
 * Unit and directory pointers may be null, so each use is guarded.
 */
#include "gui/widgets/UnitCombos.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <array>
#include <vector>

#include "gui/widgets/UnitAccess.h"
#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::GUI {
namespace {

using Res::String;

constexpr std::array<std::uint32_t, 6> kStandardRates = {44100, 48000,  88200,
                                                         96000, 176400, 192000};

// LED brightness levels of the menu entries (the unit takes 1-15).
constexpr int kLevelMax = 15;
// Each level set by the menu has to lie in its own band of CommandOfLevel, or the next menu would
// check a different entry: 8 is in 5-8, 4 in 2-4 and 1 below 2.
constexpr int kLevelHigh = 8;
constexpr int kLevelLow = 4;
constexpr int kLevelMin = 1;

// The menu entry that shows a level: 9 and above Max, 5-8 High, 2-4 Low, below Min.
int CommandOfLevel(int level) {
  // Tested from the top down, so each test needs only a lower bound: 6 fails the first and passes
  // the second. Zero and negative levels end at Min.
  if (level >= 9) return FpMetersCombo::kCommandMax;
  if (level >= 5) return FpMetersCombo::kCommandHigh;
  if (level >= 2) return FpMetersCombo::kCommandLow;
  return FpMetersCombo::kCommandMin;
}

}  // namespace

QString SampleRateText(std::uint32_t rate) {
  // The hundreds of hertz: 88200 % 1000 is 200, which gives 2 and the text "88k2". A remainder
  // under 100 Hz is dropped.
  const std::uint32_t tenths = (rate % 1000) / 100;
  if (tenths != 0) return QString::asprintf("%uk%u", rate / 1000, tenths);
  return QString::asprintf("%uk", rate / 1000);
}

void AdatCombo::Fill(std::uint32_t sampleRate, UnitAccess* unit) {
  Clear();
  switch (sampleRate) {
    case 44100:
    case 48000:
    case 88200:
    case 96000:
      AddItem(QStringLiteral("None"), 0);
      AddItem(QStringLiteral("Send"), 1);
      AddItem(QStringLiteral("Return"), 2);
      AddItem(QStringLiteral("Send/Rtn"), 3);
      // The pointer is tested before the version is read through it. The list depends on the unit
      // as well as the rate, so a change of either calls for a new Fill.
      if (unit && IsFirmwareLaterThanOne(unit->GetFirmwareVersion(), 1))
        AddItem(QStringLiteral("Direct"), 4);
      break;
    case 176400:
    case 192000:
      AddItem(QStringLiteral("None"), 0);
      break;
    default:
      break;
  }
  // A mode the list lacks (the unit reports one the rate does not allow) leaves no choice.
  if (unit) static_cast<void>(SelectValue(unit->GetAdatMode()));
}

void SamplerateCombo::AddRate(std::uint32_t rate) {
  AddItem(SampleRateText(rate), static_cast<std::int32_t>(rate));
}

void SamplerateCombo::Fill(std::uint32_t rate) {
  Clear();
  std::vector<std::uint32_t> rates;
  // One call yields both the list and the fallback rate. Without a directory the list stays empty.
  const std::uint32_t current = directory_ ? directory_->GetAvailableSampleRates(rates) : 0;
  for (std::uint32_t r : rates) AddRate(r);
  // Neither rate in the list (no unit attached): the selection stays as it was.
  if (!SelectValue(static_cast<std::int32_t>(rate)))
    static_cast<void>(SelectValue(static_cast<std::int32_t>(current)));
}

void DoSamplerateCombo::Fill(std::uint32_t rate) {
  Clear();
  for (std::uint32_t r : kStandardRates) AddRate(r);
  // A rate outside the fixed six leaves the selection as it was.
  static_cast<void>(SelectValue(static_cast<std::int32_t>(rate)));
}

void FpMetersCombo::Fill(bool withFollowGlobal) {
  Clear();
  AddItem(String(Res::kStrItemInput), 0);
  AddItem(String(Res::kStrItemOutput), 1);
  if (withFollowGlobal) AddItem(String(Res::kStrItemFollowGlobal), 2);
  Select(0, false);
}

bool FpMetersCombo::SetMode(int mode) {
  // Mode 7 asks for index 2, and the comparison below then gives false, which tells the caller
  // that the mode was not one of the three.
  Select(mode == 0 ? 0 : mode == 1 ? 1 : 2, false);
  return GetSelection() == mode;
}

void FpMetersCombo::contextMenuEvent(QContextMenuEvent* event) {
  // Accepted before the early returns, so a right click that opens no menu is still not passed on
  // to the parent widget.
  event->accept();
  if (!directory_) return;
  // Units before firmware 1.3 have no brightness control.
  bool anyCanDim = false;
  directory_->ForEachUnit([&](UnitAccess& unit) {
    if (IsFirmwareLaterThanOne(unit.GetFirmwareVersion(), 2)) anyCanDim = true;
  });
  if (!anyCanDim) return;

  auto* menu = new QMenu(String(Res::kStrLedBrightness), this);
  // popup() returns at once, so the menu has to outlive this function. Deleting itself on close
  // keeps menus from piling up as children of the selector.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QMenu* levels = menu->addMenu(String(Res::kStrLedBrightness));
  const int checked = CommandOfLevel(ledBrightness_);
  const std::array<std::pair<int, int>, 4> entries = {{{kCommandMax, Res::kStrLedMax},
                                                       {kCommandHigh, Res::kStrLedHigh},
                                                       {kCommandLow, Res::kStrLedLow},
                                                       {kCommandMin, Res::kStrLedMin}}};
  for (const auto& [command, text] : entries) {
    QAction* action = levels->addAction(String(text));
    action->setCheckable(true);
    action->setChecked(command == checked);
    action->setData(command);
    // The command is copied into the handler because the entries array is gone by the time the
    // user picks one.
    QObject::connect(action, &QAction::triggered, this,
                     [this, cmd = command] { ChooseBrightness(cmd); });
  }
  menu->popup(event->globalPos());
}

void FpMetersCombo::ChooseBrightness(int command) {
  switch (command) {
    case kCommandMax:
      ledBrightness_ = kLevelMax;
      break;
    case kCommandHigh:
      ledBrightness_ = kLevelHigh;
      break;
    case kCommandLow:
      ledBrightness_ = kLevelLow;
      break;
    case kCommandMin:
      ledBrightness_ = kLevelMin;
      break;
    default:
      return;
  }
  // The level is already stored here, so a choice made without a directory still determines the
  // entry checked later.
  if (!directory_) return;
  const int level = ledBrightness_;
  directory_->ForEachUnit([level](UnitAccess& unit) { unit.SendLedBrightness(level); });
}

}  // namespace Calyxon::GUI
