// Unit-wide and digital-interface items: master volume and its assignment, mute and
// lock, front-panel meters, sample-rate converter, wordclock output, ADAT mode,
// identify, firmware, sync role and clock master, LEDs, the whole-unit frames, and the
// digital input and output with the whole-interface frames.
#include <array>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {
namespace {

constexpr uint32_t kFirmwareBytesNeeded = 11;      // bytes 7-10: major, minor, two more
constexpr uint32_t kAdatStatusBytesNeeded = 8;     // byte 7: the mode
constexpr uint32_t kWholeUnitBytesNeeded = 15;     // bytes 7-14
constexpr uint32_t kWholeDigitalBytesNeeded = 13;  // bytes 7-12

uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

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
      if (!Query(VendorStatus(Cmd::kAdatMode), response, kAdatStatusBytesNeeded)) return -1;
      const uint8_t mode = response.bytes[Avc::kFirstOperand];
      if (mode <= kAdatModeRange.high) unit_.adatMode = mode;
      return 1;
    }
    case UnitItem::kIdentify:
      return unit_.identify;
    case UnitItem::kFirmwareVersion: {
      Response response;
      if (!Query(VendorStatus(Cmd::kFirmwareVersion), response, kFirmwareBytesNeeded)) return 0;
      uint32_t packed = 0;
      for (size_t i = 0; i < 4; ++i) packed = packed << 8 | response.bytes[Avc::kFirstOperand + i];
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
      if (!Query(VendorStatus(Cmd::kWholeUnit), response, kWholeUnitBytesNeeded)) return 0;
      DecodeWholeUnit(response.View());
      return 1;
    }
    default:
      return -1;  // 14 (write only), 15 and above 17 are not defined
  }
}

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

bool Device::SetUnitItem(int item, int value) {
  if (const SimpleItem* row = FindSimpleItem(ItemFamily::kUnit, item)) {
    return SetSimple(*row, 0, value);
  }
  switch (item) {
    case UnitItem::kMasterVolume: {
      if (Gain16(value) == unit_.masterVolume.load()) return false;
      (void)StoreUnitItem(item, value);
      const int32_t gain = unit_.masterVolume.load();
      Report(WM_APP_UNIT_ITEM_CHANGED, item, gain);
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
      if (value == unit_.adatMode || !StoreUnitItem(item, value)) return false;
      return Send(VendorControl(Cmd::kAdatMode, std::array<uint8_t, 1>{unit_.adatMode}));
    case UnitItem::kIdentify: {
      // The unit expects a signal-source query before every identify change; its
      // answer does not matter.
      Response ignored;
      (void)Transact(channel_, SignalSourceQuery(), ignored);
      (void)StoreUnitItem(item, value);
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
      return Send(VendorControl(Cmd::kLedBrightness, std::array<uint8_t, 1>{Byte(value)}));
    case UnitItem::kIlluminateLeds:
      return Send(VendorControl(Cmd::kIlluminateLeds, std::array<uint8_t, 1>{Byte(value)}));
    case UnitItem::kWholeUnit:
      Report(WM_APP_UNIT_ITEM_CHANGED, item, 0);
      return Send(EncodeWholeUnit());
    default:
      return false;  // 8, 10, 15, 16 and above 17 cannot be set: nothing is sent
  }
}

void Device::DecodeWholeUnit(std::span<const uint8_t> r) {
  unit_.masterVolume.store(ReadBE16Signed(r, 7));
  unit_.volumeAssign = PairAssignBits(ReadBE16(r, 9));
  const uint8_t flags = r[11];
  unit_.masterMute = flags & 0x01;
  unit_.volumeLock = (flags >> 1) & 0x01;
  unit_.identify = (flags >> 2) & 0x01;
  unit_.frontPanelMeters = flags >> 4;
  if ((r[12] & 0x0F) <= kThreeWayRange.high) unit_.rateConverter = r[12] & 0x0F;
  if ((r[12] >> 4) <= kThreeWayRange.high) unit_.wordclockOut = r[12] >> 4;
  if (r[13] <= kAdatModeRange.high) unit_.adatMode = r[13];
  ApplyHeadphoneRule(r[14] & 0x0F);
  if (const int brightness = r[14] >> 4; brightness >= 1) unit_.ledBrightness = Byte(brightness);
}

Frame Device::EncodeWholeUnit() const {
  const int32_t gain = unit_.masterVolume.load();
  // Item 3 (volume lock) has no place in this frame, and identify sits at bit 1 here
  // where the status answer has the lock.
  const std::array<uint8_t, 6> operands{
      Byte(gain >> 8),
      Byte(gain),
      Byte(unit_.volumeAssign),
      Byte(unit_.volumeAssign >> 8),
      Byte(unit_.frontPanelMeters * 16 + unit_.identify * 2 + unit_.masterMute),
      Byte(unit_.wordclockOut * 16 + unit_.rateConverter)};
  return VendorControl(Cmd::kWholeUnit, operands, kVendorFrameLength, kWholeUnitControlTimeoutMs);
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
      if (!Query(VendorStatus(Cmd::kWholeDigital), response, kWholeDigitalBytesNeeded)) return 0;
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
  if (accepted) Report(WM_APP_DIGITAL_ITEM_CHANGED, static_cast<uintptr_t>(item), value);
  return accepted;
}

void Device::DecodeWholeDigital(std::span<const uint8_t> r) {
  if (r[7] <= 1) digital_.inputType = r[7];
  digital_.channelStatus = r[8] != 0;
  if (ValidBitDepth(r[9])) digital_.bits = r[9];
  if (const int32_t rate = DigitalRateOfCode(r[10]); rate != 0) digital_.rate = rate;
  if (r[11] <= kThreeWayRange.high) digital_.sync = r[11];
  digital_.unlocked.store(r[12] & 0x01);
  digital_.asynchronous.store((r[12] >> 1) & 0x01);
}

Frame Device::EncodeWholeDigital() const {
  const std::array<uint8_t, 5> operands{digital_.inputType, digital_.channelStatus, digital_.bits,
                                        Byte(DigitalRateCode(digital_.rate)), digital_.sync};
  return VendorControl(Cmd::kWholeDigital, operands);
}

}  // namespace Calyxon::Hardware
