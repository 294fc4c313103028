// DeviceManager: one automation client's view of the units. Every member of the table in
// Members.h runs through Invoke, on the selected unit at the time of the call, through
// the directory's lease (the unit stays open for the whole member). Each object has its
// own calibration staging table; the selection is shared with every other client and the
// view.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "automation/Members.h"
#include "automation/PageHost.h"
#include "automation/Value.h"
#include "hardware/Device.h"

namespace Calyxon::Automation {

enum class Access : uint8_t {
  Get,  // read a property or call a method; the arguments are the parameters
  Put,  // write a property; the arguments are the parameters followed by the value
};

enum class CallError : uint8_t {
  None,
  NoSuchMember,
  NotWritable,     // Put on a method
  WrongArguments,  // count or types do not match the member's signature
  RefusedValue,    // a put of a value the unit cannot hold; Refusal() says why
};

class DeviceManager {
 public:
  DeviceManager();

  // Runs a member. A failure of the member itself is never an error: it gives the
  // member's default. Errors are only for calls that do not fit the member, and for a
  // unit name the unit cannot hold, which is refused rather than stored altered.
  [[nodiscard]] CallError Invoke(const Member& member, Access access, std::span<const Value> args,
                                 Value* result);
  [[nodiscard]] CallError Invoke(std::string_view name, Access access, std::span<const Value> args,
                                 Value* result);

  void SetPageHost(PageHost* host) { pageHost_ = host; }
  [[nodiscard]] PageHost* Host() const { return pageHost_; }

  // Why the last RefusedValue was refused, for the caller's message.
  [[nodiscard]] const std::string& Refusal() const { return refusal_; }

  [[nodiscard]] Hardware::CalibrationTable& Calibration() { return calibration_; }
  // The table every new object starts with.
  [[nodiscard]] static Hardware::CalibrationTable InitialCalibration();

 private:
  Hardware::CalibrationTable calibration_;
  PageHost* pageHost_ = nullptr;
  std::string refusal_;
};

// The limit of a path argument: the system's path limit. Longer paths are refused, never
// cut. (A unit name's limits are the unit's record's, Hardware::CheckUnitName.)
[[nodiscard]] size_t MaxPathBytes();

}  // namespace Calyxon::Automation
