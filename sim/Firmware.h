// The unit's firmware: answers AV/C command frames from and into its UnitState. Not
// locked; the unit (SimUnit) holds its lock around every call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/UnitState.h"

namespace Calyxon::Sim {

struct FrameAnswer {
  size_t length = 0;              // response bytes written
  bool armsNotification = false;  // an accepted NOTIFY: report the next change
};

// Answers one frame (1-512 bytes) into response (512 bytes).
[[nodiscard]] FrameAnswer AnswerFrame(UnitState& state, std::span<const uint8_t> frame,
                                      std::span<uint8_t> response);

// The state a notification carries (bytes 6-10 of its response).
using NotifyState = std::array<uint8_t, 5>;
[[nodiscard]] NotifyState CurrentNotifyState(const UnitState& state);
// A whole 15-byte notification response with the given code (INTERIM or CHANGED).
void WriteNotifyResponse(const UnitState& state, uint8_t responseCode, std::span<uint8_t> out);

// One vendor-dependent command in the making: the frame as received and its response,
// which starts as a copy of the frame (padded to the command's length) so a handler only
// fills in what it reports.
struct VendorCommand {
  std::span<const uint8_t> frame;
  std::span<uint8_t> response;
  uint8_t ctype = 0;
  uint8_t command = 0;

  [[nodiscard]] bool Has(size_t length) const { return frame.size() >= length; }
  [[nodiscard]] uint8_t Byte(size_t position) const { return frame[position]; }
  [[nodiscard]] int8_t Signed(size_t position) const {
    return static_cast<int8_t>(frame[position]);
  }
  [[nodiscard]] int16_t Gain(size_t position) const {  // signed 16-bit, high byte first
    return static_cast<int16_t>(frame[position] << 8 | frame[position + 1]);
  }
};

// Vendor command families; each answers with the response code.
[[nodiscard]] uint8_t AnswerUnitCommand(UnitState& state, VendorCommand& command);
[[nodiscard]] uint8_t AnswerChannelCommand(UnitState& state, VendorCommand& command);
[[nodiscard]] uint8_t AnswerDigitalCommand(UnitState& state, VendorCommand& command);
[[nodiscard]] uint8_t AnswerMixerCommand(UnitState& state, VendorCommand& command);
[[nodiscard]] uint8_t AnswerCalibration(UnitState& state, VendorCommand& command);

// The check word a calibration block must end with.
[[nodiscard]] uint16_t CalibrationCheckWord(std::span<const uint8_t> values);

}  // namespace Calyxon::Sim
