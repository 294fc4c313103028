// The unit-wide vendor commands: master volume and its assignment, mute and lock, the
// front-panel meters and LEDs, clocks, ADAT, identify, the firmware version, and the
// whole-unit frame.
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/Firmware.h"

namespace Calyxon::Sim {

namespace {

// Answers the unit-wide commands, dispatched by AnswerUnitCommand on the command code. Settings
// with a simple range go through StoreChoice, while volume and the assignment mask are two-byte
// values handled in place. The whole-unit frame has separate CONTROL and STATUS paths whose
// layouts differ in byte order, flag bits and length. Calibration is passed on to
// AnswerCalibration with its type unchecked.
constexpr uint8_t kMeterModeMax = 3;  // bit 0 output levels, bit 1 follow the host default
constexpr uint8_t kClockChoiceMax = 2;
constexpr uint8_t kAdatModeMax = 4;
constexpr uint8_t kLedLevelMin = 1;
constexpr uint8_t kLedLevelMax = 15;

// Whole-unit frame bytes.
constexpr size_t kWholeVolume = 7;
constexpr size_t kWholeAssign = 9;
constexpr size_t kWholeFlags = 11;
constexpr size_t kWholeClocks = 12;
constexpr size_t kWholeAdat = 13;
constexpr size_t kWholeOutputs = 14;
constexpr size_t kWholeControlSize = 13;  // a CONTROL carries bytes 7-12

// Both bounds are inclusive, and target changes only when the value is accepted.
uint8_t StoreChoice(const VendorCommand& c, uint8_t min, uint8_t max, uint8_t& target) {
  if (c.ctype != kCtypeControl) return kResponseNotImplemented;
  if (!c.Has(kOperandByte + 1)) return kResponseRejected;
  const uint8_t value = c.Byte(kOperandByte);
  if (value < min || value > max) return kResponseRejected;
  target = value;
  return kResponseAccepted;
}

// All fields are unpacked and checked before the first store, so a rejected frame changes nothing.
// ADAT mode, headphone source, LED brightness and volume lock cannot be set this way.
uint8_t WholeUnitControl(UnitState& s, const VendorCommand& c) {
  if (!c.Has(kWholeControlSize)) return kResponseRejected;
  const int16_t volume = c.Gain(kWholeVolume);
  // The assignment mask travels low byte first here, as in its own command.
  const auto mask = static_cast<uint16_t>(c.Byte(kWholeAssign) | c.Byte(kWholeAssign + 1) << 8);
  const uint8_t flags = c.Byte(kWholeFlags);    // bit 0 mute, bit 1 identify, 4-7 meter mode
  const uint8_t clocks = c.Byte(kWholeClocks);  // 0-3 rate converter, 4-7 wordclock
  // Flags of 0x31 give meter mode 3, mute on and identify off.
  const uint8_t meterMode = flags >> 4;
  // Flag bits 2 and 3 must be zero. Each clock nibble is checked by itself: 0x21 selects rate
  // converter 1 and wordclock 2, while 0x31 is rejected.
  if ((mask & ~kAssignMaskBits) != 0 || (flags & 0x0C) != 0 || meterMode > kMeterModeMax ||
      (clocks & 0x0F) > kClockChoiceMax || (clocks >> 4) > kClockChoiceMax) {
    return kResponseRejected;
  }
  s.masterVolume = volume;
  s.assignMask = mask;
  s.masterMute = flags & 0x01;
  s.identify = (flags >> 1) & 0x01;
  s.meterMode = meterMode;
  s.rateConverter = clocks & 0x0F;
  s.wordclockOut = clocks >> 4;
  return kResponseAccepted;
}

uint8_t WholeUnitStatus(const UnitState& s, VendorCommand& c) {
  WriteBE16(c.response, kWholeVolume, static_cast<uint16_t>(s.masterVolume));
  WriteBE16(c.response, kWholeAssign, s.assignMask);  // high byte first in the status
  // The bits differ from the CONTROL's: volume lock takes bit 1 and moves identify to bit 2. Mute
  // and lock on with meter mode 3 read 0x33, and sending that back would switch identify on, so a
  // status byte cannot be reused as a control byte.
  c.response[kWholeFlags] =
      static_cast<uint8_t>(s.masterMute | s.volumeLock << 1 | s.identify << 2 | s.meterMode << 4);
  c.response[kWholeClocks] = static_cast<uint8_t>(s.rateConverter | s.wordclockOut << 4);
  c.response[kWholeAdat] = s.adatMode;
  // Headphone source in the low nibble, brightness in the high one: source 2 at brightness 15
  // gives 0xF2.
  c.response[kWholeOutputs] = static_cast<uint8_t>(s.headphoneSource | s.ledBrightness << 4);
  return kResponseStable;
}

}  // namespace

uint8_t AnswerUnitCommand(UnitState& s, VendorCommand& c) {
  const bool control = c.ctype == kCtypeControl;
  const bool status = c.ctype == kCtypeStatus;
  switch (c.command) {
    case cmd::kMasterVolume:
      if (!control) return kResponseNotImplemented;
      if (!c.Has(kOperandByte + 2)) return kResponseRejected;
      s.masterVolume = c.Gain(kOperandByte);
      return kResponseAccepted;
    case cmd::kMasterMute:
      return StoreChoice(c, 0, 1, s.masterMute);
    case cmd::kVolumeAssign: {
      if (!control) return kResponseNotImplemented;
      if (!c.Has(kOperandByte + 2)) return kResponseRejected;
      // Low byte first: operands 03 01 make 0x0103, which puts outputs 0, 1 and 8 under the master
      // volume.
      const auto mask = static_cast<uint16_t>(c.Byte(kOperandByte) | c.Byte(kOperandByte + 1) << 8);
      if ((mask & ~kAssignMaskBits) != 0) return kResponseRejected;
      s.assignMask = mask;
      return kResponseAccepted;
    }
    case cmd::kVolumeLock:
      return StoreChoice(c, 0, 1, s.volumeLock);
    case cmd::kMeterMode:
      return StoreChoice(c, 0, kMeterModeMax, s.meterMode);
    case cmd::kRateConverter:
      return StoreChoice(c, 0, kClockChoiceMax, s.rateConverter);
    case cmd::kWordclockOut:
      return StoreChoice(c, 0, kClockChoiceMax, s.wordclockOut);
    case cmd::kAdatMode:
      // Unlike the other settings stored through StoreChoice here, the ADAT mode can also be read
      // with its own command.
      if (status) {
        c.response[kOperandByte] = s.adatMode;
        return kResponseStable;
      }
      return StoreChoice(c, 0, kAdatModeMax, s.adatMode);
    case cmd::kIdentify:
      return StoreChoice(c, 0, 1, s.identify);
    case cmd::kCalibration:
      return AnswerCalibration(s, c);
    case cmd::kFirmwareVersion:
      if (!status) return kResponseNotImplemented;
      c.response[kOperandByte] = s.firmware.major;
      c.response[kOperandByte + 1] = s.firmware.minor;
      c.response[kOperandByte + 2] = s.firmware.build;
      c.response[kOperandByte + 3] = s.firmware.revision;
      return kResponseStable;
    case cmd::kLedBrightness:
      return StoreChoice(c, kLedLevelMin, kLedLevelMax, s.ledBrightness);
    case cmd::kIlluminateLeds:
      // The range covers a whole byte, so only the type and length checks can refuse this.
      return StoreChoice(c, 0, 0xFF, s.illuminateLeds);
    case cmd::kWholeUnit:
      if (control) return WholeUnitControl(s, c);
      if (status) return WholeUnitStatus(s, c);
      return kResponseNotImplemented;
    default:
      return kResponseNotImplemented;
  }
}

}  // namespace Calyxon::Sim
