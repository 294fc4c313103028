// What the selectors read from the unit directory and from one unit: the sample rates
// the attached units allow, a unit's firmware version and ADAT mode, and the LED
// brightness command that the front-panel meter selector sends to every unit. The view
// implements these over the directory and its units; tests use fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Calyxon::GUI {

struct FirmwareVersion {
  int major = 0;
  int minor = 0;
};

// Whether the firmware is later than 1.`minor`: any major other than 0, and for major 1
// a minor above `minor`. (Version 2.0 counts as later than 1.5.)
inline bool IsFirmwareLaterThanOne(FirmwareVersion v, int minor) {
  return v.major != 0 && (v.major != 1 || v.minor > minor);
}

class UnitAccess {
 public:
  virtual ~UnitAccess() = default;
  virtual FirmwareVersion GetFirmwareVersion() = 0;
  // Unit item 7: 0 none, 1 send, 2 return, 3 send and return, 4 direct.
  virtual int GetAdatMode() = 0;
  // Sends the LED brightness (1-15) to this unit as the vendor CONTROL command 0xB7 through
  // the unit's own channel with the usual 200 ms limit; the answer is ignored.
  virtual void SendLedBrightness(int level) = 0;
};

class DirectoryAccess {
 public:
  virtual ~DirectoryAccess() = default;
  // Empties `rates` and fills it with the rates the attached units allow; returns the
  // current rate, 0 (with `rates` empty) when the directory cannot tell.
  virtual std::uint32_t GetAvailableSampleRates(std::vector<std::uint32_t>& rates) = 0;
  // Calls `visit` for every attached unit in list order, under the directory's lock.
  virtual void ForEachUnit(const std::function<void(UnitAccess& unit)>& visit) = 0;
};

}  // namespace Calyxon::GUI
