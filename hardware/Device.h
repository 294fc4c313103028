// Device: one attached unit — its driver channel, the host's copy of the unit's
// settings, and the operations that read and write them with vendor commands.
//
// Lock order: a unit's own lock is taken after the directory's lock and before its
// channel's lock. A unit never calls into the directory while it holds its own lock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "hardware/BcoCtrl.h"
#include "hardware/DriverCodes.h"
#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "platform/Driver.h"

namespace Calyxon::Hardware {

// One level reading: peak level, overload hold countdown, and the scale it is on.
struct MeterReading {
  uint16_t level = 0;
  uint8_t overload = 0;
  uint8_t scale = 0;
};
static_assert(sizeof(MeterReading) == 4);

inline constexpr int kMeterCount = 50;

// Unit items.
namespace UnitItem {
inline constexpr int kFirmwareVersion = 10;
}  // namespace UnitItem

class Device : public EventSource, public EventThread {
 public:
  Device();
  ~Device() override;

  // Opens the unit at a member position of a device-information set.
  [[nodiscard]] bool Open(const platform::DeviceInfoSet* set, uint32_t memberIndex);
  void Close();
  [[nodiscard]] bool IsOpen() const { return memberIndex_ != -1; }

  [[nodiscard]] int GetUnitItem(int item);

  // The unit name from the information record, its identifier as 16 lowercase hex
  // digits, and the firmware version as "%d.%02x".
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] std::string GuidText() const;
  [[nodiscard]] std::string FirmwareText() const;
  [[nodiscard]] std::array<uint8_t, 4> Firmware() const { return firmware_; }
  // Firmware 1.3 and later keeps its settings itself and reports changes by polling.
  [[nodiscard]] bool HasNewFirmware() const;

  [[nodiscard]] CBcoCtrl& Channel() { return channel_; }

 protected:
  bool Process() override;

 private:
  std::array<uint8_t, 4> firmware_{};
  std::array<MeterReading, kMeterCount> meters_{};
  CBcoCtrl channel_;
  mutable std::recursive_mutex lock_;
  std::string guidText_;
  std::atomic<int8_t> memberIndex_{-1};
  std::array<uint8_t, kUnitInfoSize> info_{};
};

}  // namespace Calyxon::Hardware
