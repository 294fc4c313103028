// Unit-wide and digital-interface items: master volume and its assignment, mute and
// lock, front-panel meters, sample-rate converter, wordclock output, ADAT mode,
// identify, firmware, sync role and clock master, LEDs, the whole-unit frames, and the
// digital input and output with the whole-interface frames.
#include <array>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {
namespace {

// Keeps the low eight bits, so a negative value splits into its two's complement bytes: -256 gives
// 0xFF from value >> 8 and 0x00 from value itself.
uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

// Most items come straight from the host's copy in unit_. Three cases query the unit instead and
// return whether it answered, not the value read; a failed query gives -1 for the ADAT mode but 0
// for the firmware version and the whole unit.
int Device::GetUnitItem(int item) {
  switch (item) {
    case UnitItem::kMasterVolume:
      return unit_.masterVolume.load();
    case UnitItem::kVolumeAssign:
      return unit_.volumeAssign;
    case UnitItem::kMasterMute:
      return unit_.masterMute;
    case UnitItem::kVolumeLock:
      return unit_.volumeLock;
    case UnitItem::kFrontPanelMeters:
      return unit_.frontPanelMeters;
    case UnitItem::kRateConverter:
      return unit_.rateConverter;
    case UnitItem::kWordclockOut:
      return unit_.wordclockOut;
    case UnitItem::kAdatMode:
      return unit_.adatMode;
    case UnitItem::kAdatModeFromUnit: {
      Response response;
      if (!Query(VendorStatus(Cmd::kAdatMode), response, AdatAnswer::kBytesNeeded)) return -1;
      const uint8_t mode = response.bytes[AdatAnswer::kMode];
      // An unknown mode leaves the old one in place, yet the result is still 1: it reports an
      // answer, not a changed mode.
      if (kAdatModeRange.Contains(mode)) unit_.adatMode = mode;
      return 1;
    }
    case UnitItem::kIdentify:
      return unit_.identify;
    case UnitItem::kFirmwareVersion: {
      Response response;
      if (!Query(VendorStatus(Cmd::kFirmwareVersion), response, FirmwareAnswer::kBytesNeeded))
        return 0;
      uint32_t packed = 0;
      // The first byte ends up highest: 01 02 03 04 becomes 0x01020304. The value is built in a
      // local, so firmware_ never holds a half-assembled version.
      for (size_t i = 0; i < 4; ++i)
        packed = packed << 8 | response.bytes[FirmwareAnswer::kVersion + i];
      firmware_.store(packed);
      return 1;
    }
    case UnitItem::kSyncRole:
      return unit_.syncRole;
    case UnitItem::kClockMaster:
      return unit_.clockMaster;
    case UnitItem::kLedBrightness:
      return unit_.ledBrightness;
    case UnitItem::kEncoderPressed:
      return unit_.encoderPressed.load();
    case UnitItem::kWholeUnit: {
      Response response;
      if (!Query(VendorStatus(Cmd::kWholeUnit), response, WholeUnitStatus::kSize)) return 0;
      DecodeWholeUnit(response.View());
      return 1;
    }
    default:
      return -1;  // 14 (write only), 15 and above 17 are not defined
  }
}

// An item with a table row is handled by StoreSimple and never reaches the switch. The cases below
// change only the host's copy; a refused value leaves the old one standing and returns false.
bool Device::StoreUnitItem(int item, int value) {
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kUnit, item)) {
    return StoreSimple(*row, 0, value);
  }
  switch (item) {
    case UnitItem::kMasterVolume:
      unit_.masterVolume.store(Gain16(value));
      return true;
    case UnitItem::kVolumeAssign:
      unit_.volumeAssign = PairAssignBits(value);
      return true;
    case UnitItem::kAdatMode:
      if (!kAdatModeRange.Contains(value)) return false;
      unit_.adatMode = Byte(value);
      return true;
    case UnitItem::kIdentify:
      unit_.identify = value != 0;
      return true;
    case UnitItem::kSyncRole:
      if (!kSyncModeRange.Contains(value)) return false;
      unit_.syncRole = value;
      return true;
    case UnitItem::kClockMaster:
      unit_.clockMaster = value != 0;
      return true;
    default:
      return false;
  }
}

// Changes the host's copy first and then sends, so a failed Send does not restore the previous
// value. Devices::ApplySync relies on the sync role and clock master cases staying on the host.
bool Device::SetUnitItem(int item, int value) {
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kUnit, item)) {
    return SetSimple(*row, 0, value);
  }
  switch (item) {
    case UnitItem::kMasterVolume: {
      // The comparison uses the converted gain because that is what the store keeps. An unchanged
      // volume returns false with no event and no frame, so false does not have to mean that a
      // transfer failed.
      if (Gain16(value) == unit_.masterVolume.load()) return false;
      (void)StoreUnitItem(item, value);
      // Read back after the store, so that the event and the frame carry the converted gain rather
      // than the caller's raw number.
      const int32_t gain = unit_.masterVolume.load();
      Report(WM_APP_UNIT_ITEM_CHANGED, item, gain);
      // High byte first: a gain of 0x0102 goes out as 01 02.
      const std::array<uint8_t, 2> operands{Byte(gain >> 8), Byte(gain)};
      return Send(VendorControl(Cmd::kMasterVolume, operands));
    }
    case UnitItem::kVolumeAssign: {
      (void)StoreUnitItem(item, value);
      const int32_t mask = unit_.volumeAssign;
      Report(WM_APP_UNIT_ITEM_CHANGED, item, mask);
      // The only low-byte-first operand of the unit.
      const std::array<uint8_t, 2> operands{Byte(mask), Byte(mask >> 8)};
      return Send(VendorControl(Cmd::kVolumeAssign, operands));
    }
    case UnitItem::kAdatMode:
      // The test for an unchanged mode must come before the store, which would make the two equal.
      // An unchanged or out-of-range mode sends nothing.
      if (value == unit_.adatMode || !StoreUnitItem(item, value)) return false;
      return Send(VendorControl(Cmd::kAdatMode, std::array<uint8_t, 1>{unit_.adatMode}));
    case UnitItem::kIdentify: {
      // The unit expects a signal-source query before every identify change; its
      // answer does not matter.
      Response ignored;
      (void)Transact(channel_, SignalSourceQuery(), ignored);
      (void)StoreUnitItem(item, value);
      // The store turns a nonzero value into true, so a request of 5 is reported and sent as 1.
      Report(WM_APP_UNIT_ITEM_CHANGED, item, unit_.identify);
      return Send(VendorControl(Cmd::kIdentify, std::array<uint8_t, 1>{unit_.identify}));
    }
    case UnitItem::kSyncRole:
      (void)StoreUnitItem(item, value);  // a role out of range keeps the old one
      Report(WM_APP_UNIT_ITEM_CHANGED, item, unit_.syncRole);
      return true;
    case UnitItem::kClockMaster:
      (void)StoreUnitItem(item, value);
      return true;
    case UnitItem::kLedBrightness:
      // This case and the next keep no host copy and raise no event; just the low byte of the
      // value goes out.
      return Send(VendorControl(Cmd::kLedBrightness, std::array<uint8_t, 1>{Byte(value)}));
    case UnitItem::kIlluminateLeds:
      return Send(VendorControl(Cmd::kIlluminateLeds, std::array<uint8_t, 1>{Byte(value)}));
    case UnitItem::kWholeUnit:
      Report(WM_APP_UNIT_ITEM_CHANGED, item, 0);
      // The frame is built from the host's copy, so values set earlier through StoreUnitItem reach
      // the unit together here.
      return Send(EncodeWholeUnit());
    default:
      return false;  // 8, 10, 15, 16 and above 17 cannot be set: nothing is sent
  }
}

// Volume, assignment and flags are taken as they come, while coded settings are range-checked one
// by one, so one bad code keeps its old value without blocking the rest. The span must reach every
// offset used; GetUnitItem asks Query for kSize bytes first.
void Device::DecodeWholeUnit(std::span<const uint8_t> r) {
  namespace L = WholeUnitStatus;
  // The signed read matters for negative gains: FF 00 must become -256, not 65280.
  unit_.masterVolume.store(ReadBE16Signed(r, L::kVolume));
  unit_.volumeAssign = PairAssignBits(ReadBE16(r, L::kAssign));
  const uint8_t flags = r[L::kFlags];
  unit_.masterMute = L::kMute.Get(flags);
  unit_.volumeLock = L::kLock.Get(flags);
  unit_.identify = L::kIdentify.Get(flags);
  unit_.frontPanelMeters = L::kMeterMode.Get(flags);
  // Rate converter and wordclock share one byte, so each is extracted by its own field before its
  // range check.
  if (const uint8_t v = L::kRateConverter.Get(r[L::kClocks]); kThreeWayRange.Contains(v)) {
    unit_.rateConverter = v;
  }
  if (const uint8_t v = L::kWordclock.Get(r[L::kClocks]); kThreeWayRange.Contains(v)) {
    unit_.wordclockOut = v;
  }
  if (kAdatModeRange.Contains(r[L::kAdatMode])) unit_.adatMode = r[L::kAdatMode];
  ApplyHeadphoneRule(L::kHeadphoneSource.Get(r[L::kPanel]));
  if (const uint8_t v = L::kBrightness.Get(r[L::kPanel]); kLedBrightnessRange.Contains(v)) {
    unit_.ledBrightness = v;
  }
}

// Uses the control layout, not the status layout that DecodeWholeUnit reads. Volume lock, ADAT
// mode, headphone source and LED brightness are not written here, so decoding and then encoding
// does not carry them over.
Frame Device::EncodeWholeUnit() const {
  namespace L = WholeUnitControl;
  const int32_t gain = unit_.masterVolume.load();
  Frame frame = VendorControl(Cmd::kWholeUnit, {}, kVendorFrameLength, kWholeUnitControlTimeoutMs);
  const std::span<uint8_t> b(frame.bytes);
  WriteBE16(b, L::kVolume, static_cast<uint16_t>(gain));
  // Low byte first, as in the single-item command; the volume just above is high byte first.
  WriteLE16(b, L::kAssign, static_cast<uint16_t>(unit_.volumeAssign));
  b[L::kFlags] = L::kMeterMode.Put(unit_.frontPanelMeters) | L::kIdentify.Put(unit_.identify) |
                 L::kMute.Put(unit_.masterMute);
  b[L::kClocks] =
      L::kWordclock.Put(unit_.wordclockOut) | L::kRateConverter.Put(unit_.rateConverter);
  return frame;
}

int Device::GetDigitalItem(int item) {
  switch (item) {
    case DigitalItem::kOutputRate:
      return digital_.rate;
    case DigitalItem::kBitDepth:
      return digital_.bits;
    case DigitalItem::kOutputSync:
      return digital_.sync;
    case DigitalItem::kInputType:
      return digital_.inputType;
    case DigitalItem::kInputUnlocked:
      return digital_.unlocked.load();
    case DigitalItem::kInputAsynchronous:
      return digital_.asynchronous.load();
    case DigitalItem::kChannelStatus:
      return digital_.channelStatus;
    case DigitalItem::kWholeInterface: {
      Response response;
      // The result 1 only says that the host's copy was refreshed; the values themselves are then
      // read through the other items.
      if (!Query(VendorStatus(Cmd::kWholeDigital), response, WholeDigital::kStatusBytesNeeded))
        return 0;
      DecodeWholeDigital(response.View());
      return 1;
    }
    default:
      return -1;
  }
}

bool Device::StoreDigitalItem(int item, int value) {
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kDigital, item)) {
    return StoreSimple(*row, 0, value);
  }
  // A rate code of 0 marks a rate the interface cannot express, so such a rate is refused before
  // it replaces the current one.
  if (item != DigitalItem::kOutputRate || DigitalRateCode(value) == 0) return false;
  digital_.rate = value;
  return true;
}

bool Device::SetDigitalItem(int item, int value) {
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kDigital, item)) {
    return SetSimple(*row, 0, value);
  }
  bool accepted = false;
  switch (item) {
    case DigitalItem::kOutputRate:
      // The rate is stored before it is sent and stays stored if the send fails.
      if (!StoreDigitalItem(item, value)) return false;
      accepted = Send(VendorControl(Cmd::kDigitalOutRate,
                                    std::array<uint8_t, 1>{Byte(DigitalRateCode(value))}));
      break;
    case DigitalItem::kWholeInterface:
      accepted = Send(EncodeWholeDigital());
      break;
    default:
      return false;  // 4 and 5 are read only
  }
  // Unlike the unit items above, the event follows a successful send, so listeners hear nothing of
  // a refused change.
  if (accepted) Report(WM_APP_DIGITAL_ITEM_CHANGED, static_cast<uintptr_t>(item), value);
  return accepted;
}

void Device::DecodeWholeDigital(std::span<const uint8_t> r) {
  namespace L = WholeDigital;
  if (kDigitalInputRange.Contains(r[L::kInputType])) digital_.inputType = r[L::kInputType];
  digital_.channelStatus = r[L::kChannelStatus] != 0;
  if (ValidBitDepth(r[L::kBitDepth])) digital_.bits = r[L::kBitDepth];
  // An unknown code maps to 0, which must not overwrite the rate because EncodeWholeDigital turns
  // the stored rate back into a code.
  if (const int32_t rate = DigitalRateOfCode(r[L::kRateCode]); rate != 0) digital_.rate = rate;
  if (kThreeWayRange.Contains(r[L::kOutputSync])) digital_.sync = r[L::kOutputSync];
  // Both input flags come from one state byte and are taken unchecked, since they report the
  // input's condition rather than a setting.
  digital_.unlocked.store(L::kUnlocked.Get(r[L::kInputState]));
  digital_.asynchronous.store(L::kAsynchronous.Get(r[L::kInputState]));
}

// Shares its layout with the status answer but leaves out the input state, which is only ever read
// from the unit here.
Frame Device::EncodeWholeDigital() const {
  namespace L = WholeDigital;
  Frame frame = VendorControl(Cmd::kWholeDigital, {});
  frame.bytes[L::kInputType] = digital_.inputType;
  frame.bytes[L::kChannelStatus] = digital_.channelStatus;
  frame.bytes[L::kBitDepth] = digital_.bits;
  frame.bytes[L::kRateCode] = Byte(DigitalRateCode(digital_.rate));
  frame.bytes[L::kOutputSync] = digital_.sync;
  return frame;
}

}  // namespace Calyxon::Hardware
