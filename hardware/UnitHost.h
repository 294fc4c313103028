// What a unit needs from the directory that holds it: whether it is the selected unit
// (only that one reports changes), storing its information record with the driver, and
// the headphone source, which the unit's whole-unit answers and setters share with every
// other unit of the process. The directory implements it; a unit opened on its own gets
// a host that keeps the headphone source for that unit alone.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "hardware/DriverCodes.h"
#include "hardware/UnitRules.h"

namespace Calyxon::Hardware {

class Device;

// The headphone source (0-4 an output pair, 5 the headphone mix) and the last output pair
// chosen, with the rule that sets them.
class HeadphoneSource {
 public:
  [[nodiscard]] int Get() const { return source_.load(); }
  // A pair 0-4 is taken and remembered, the mix (5) taken; anything else asks for the
  // last pair again. Returns the resulting source.
  int Apply(int value);
  void Reset();

 private:
  std::atomic<int8_t> source_{kHeadphoneMix};
  std::atomic<int8_t> lastPair_{0};
};

class UnitHost {
 public:
  virtual ~UnitHost() = default;
  // Called while the unit may hold its own lock: must not take the directory lock.
  [[nodiscard]] virtual bool IsSelected(const Device* unit) const = 0;
  // Called without the unit lock (the directory lock comes first).
  [[nodiscard]] virtual bool StoreUnitInfo(const std::array<uint8_t, kUnitInfoSize>& info) = 0;
  [[nodiscard]] virtual HeadphoneSource& Headphone() = 0;
};

}  // namespace Calyxon::Hardware
