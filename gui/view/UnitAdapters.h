// What the selectors read from the unit directory and from a unit, over the directory and
// its units: the sample rates the attached units allow, a unit's firmware and ADAT mode,
// and the LED brightness command sent to every attached unit.
#pragma once

#include "gui/widgets/UnitAccess.h"

namespace Calyxon::Hardware {
class Device;
class Devices;
}  // namespace Calyxon::Hardware

namespace Calyxon::GUI {

class DeviceAccess : public UnitAccess {
 public:
  explicit DeviceAccess(Hardware::Device& unit) : unit_(unit) {}
  FirmwareVersion GetFirmwareVersion() override;
  int GetAdatMode() override;
  void SendLedBrightness(int level) override;

 private:
  Hardware::Device& unit_;
};

class DevicesAccess : public DirectoryAccess {
 public:
  explicit DevicesAccess(Hardware::Devices& devices) : devices_(devices) {}
  std::uint32_t GetAvailableSampleRates(std::vector<std::uint32_t>& rates) override;
  void ForEachUnit(const std::function<void(UnitAccess& unit)>& visit) override;

 private:
  Hardware::Devices& devices_;
};

}  // namespace Calyxon::GUI
