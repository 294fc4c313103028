#include "gui/view/UnitAdapters.h"

#include <array>
#include <mutex>

#include "hardware/Devices.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::GUI {

FirmwareVersion DeviceAccess::GetFirmwareVersion() {
  const auto f = unit_.Firmware();
  return {f[0], f[1]};
}

int DeviceAccess::GetAdatMode() { return unit_.GetUnitItem(Hardware::UnitItem::kAdatMode); }

void DeviceAccess::SendLedBrightness(int level) {
  // A front-panel setting of the moment: sent to the unit, not kept in the model, and the
  // answer does not matter.
  const std::array<std::uint8_t, 1> operand = {static_cast<std::uint8_t>(level)};
  Hardware::Response response;
  (void)Hardware::Transact(
      unit_.Channel(), Hardware::VendorControl(Hardware::Cmd::kLedBrightness, operand), response);
}

std::uint32_t DevicesAccess::GetAvailableSampleRates(std::vector<std::uint32_t>& rates) {
  return devices_.GetAvailableSampleRates(rates);
}

void DevicesAccess::ForEachUnit(const std::function<void(UnitAccess& unit)>& visit) {
  std::lock_guard lock(devices_.Lock());
  for (int i = 0; i < devices_.UnitCount(); ++i) {
    if (Hardware::Device* unit = devices_.GetUnit(i)) {
      DeviceAccess access(*unit);
      visit(access);
    }
  }
}

}  // namespace Calyxon::GUI
