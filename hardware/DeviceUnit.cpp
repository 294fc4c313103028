// Unit-wide and digital-interface items: master volume and its assignment, mute and
// lock, front-panel meters, sample-rate converter, wordclock output, ADAT mode,
// identify, firmware, sync role and clock master, LEDs, the whole-unit frames, and the
// digital input and output with the whole-interface frames.
#include <array>

#include "hardware/Bytes.h"
#include "hardware/Device.h"
#include "hardware/Events.h"

namespace Calyxon::Hardware {
namespace {

constexpr uint32_t kFirmwareBytesNeeded = 11;      // bytes 7-10: major, minor, two more
constexpr uint32_t kAdatStatusBytesNeeded = 8;     // byte 7: the mode
constexpr uint32_t kWholeUnitBytesNeeded = 15;     // bytes 7-14
constexpr uint32_t kWholeDigitalBytesNeeded = 13;  // bytes 7-12

constexpr int kSyncModeMax = 6;
constexpr int kAdatModeMax = 4;
constexpr int kTwoWayMax = 2;  // rate converter, wordclock output, output sync

// Digital output rates in the order of their wire codes 1-6.
constexpr std::array<int32_t, 6> kDigitalRates{44100, 48000, 88200, 96000, 176400, 192000};

int RateCode(int32_t rate) {
  for (size_t i = 0; i < kDigitalRates.size(); ++i) {
    if (kDigitalRates[i] == rate) return static_cast<int>(i) + 1;
  }
  return 0;
}

// 24 and 16 bit, or 16 bit with one of the noise-shaping models 0-3.
bool ValidBitDepth(int value) { return value == 24 || value == 16 || (value >= 0 && value <= 3); }

// The assignment mask's bit 9 always follows bit 8: those two outputs are one pair.
int32_t PairAssignBits(int32_t mask) { return (mask & ~0x200) | ((mask & 0x100) << 1); }

uint8_t Byte(int value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace

int Device::GetUnitItem(int item) {
  switch (item) {
    case UnitItem::kMasterVolume:
      return masterVolume_.load();
    case UnitItem::kVolumeAssign:
      return volumeAssign_;
    case UnitItem::kMasterMute:
      return masterMute_;
    case UnitItem::kVolumeLock:
      return volumeLock_;
    case UnitItem::kFrontPanelMeters:
      return frontPanelMeters_;
    case UnitItem::kRateConverter:
      return rateConverter_;
    case UnitItem::kWordclockOut:
      return wordclockOut_;
    case UnitItem::kAdatMode:
      return adatMode_;
    case UnitItem::kAdatModeFromUnit: {
      Response response;
      if (!Query(VendorStatus(Cmd::kAdatMode), response, kAdatStatusBytesNeeded)) return -1;
      const uint8_t mode = response.bytes[Avc::kFirstOperand];
      if (mode <= kAdatModeMax) adatMode_ = mode;
      return 1;
    }
    case UnitItem::kIdentify:
      return identify_;
    case UnitItem::kFirmwareVersion: {
      Response response;
      if (!Query(VendorStatus(Cmd::kFirmwareVersion), response, kFirmwareBytesNeeded)) return 0;
      uint32_t packed = 0;
      for (size_t i = 0; i < 4; ++i) packed = packed << 8 | response.bytes[Avc::kFirstOperand + i];
      firmware_.store(packed);
      return 1;
    }
    case UnitItem::kSyncRole:
      return syncRole_;
    case UnitItem::kClockMaster:
      return clockMaster_;
    case UnitItem::kLedBrightness:
      return ledBrightness_;
    case UnitItem::kEncoderPressed:
      return encoderPressed_.load();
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

bool Device::SetUnitItem(int item, int value) {
  switch (item) {
    case UnitItem::kMasterVolume: {
      const int32_t gain = static_cast<int16_t>(value & 0xFFFF);
      if (gain == masterVolume_.load()) return false;
      masterVolume_.store(gain);
      Report(WM_APP_UNIT_ITEM_CHANGED, item, gain);
      const std::array<uint8_t, 2> operands{Byte(gain >> 8), Byte(gain)};
      return Send(VendorControl(Cmd::kMasterVolume, operands));
    }
    case UnitItem::kVolumeAssign: {
      volumeAssign_ = PairAssignBits(value);
      Report(WM_APP_UNIT_ITEM_CHANGED, item, volumeAssign_);
      // The only low-byte-first operand of the unit.
      const std::array<uint8_t, 2> operands{Byte(volumeAssign_), Byte(volumeAssign_ >> 8)};
      return Send(VendorControl(Cmd::kVolumeAssign, operands));
    }
    case UnitItem::kMasterMute:
      masterMute_ = value != 0;
      Report(WM_APP_UNIT_ITEM_CHANGED, item, masterMute_);
      return Send(VendorControl(Cmd::kMasterMute, std::array<uint8_t, 1>{masterMute_}));
    case UnitItem::kVolumeLock:
      volumeLock_ = value != 0;
      return Send(VendorControl(Cmd::kVolumeLock, std::array<uint8_t, 1>{volumeLock_}));
    case UnitItem::kFrontPanelMeters:
      frontPanelMeters_ = Byte(value);
      Report(WM_APP_UNIT_ITEM_CHANGED, item, frontPanelMeters_);
      return Send(VendorControl(Cmd::kFrontPanelMeters, std::array<uint8_t, 1>{frontPanelMeters_}));
    case UnitItem::kRateConverter:
      if (value < 0 || value > kTwoWayMax) return false;
      rateConverter_ = Byte(value);
      Report(WM_APP_UNIT_ITEM_CHANGED, item, rateConverter_);
      return Send(VendorControl(Cmd::kRateConverter, std::array<uint8_t, 1>{rateConverter_}));
    case UnitItem::kWordclockOut:
      if (value < 0 || value > kTwoWayMax) return false;
      wordclockOut_ = Byte(value);
      Report(WM_APP_UNIT_ITEM_CHANGED, item, wordclockOut_);
      return Send(VendorControl(Cmd::kWordclockOut, std::array<uint8_t, 1>{wordclockOut_}));
    case UnitItem::kAdatMode:
      if (value < 0 || value > kAdatModeMax || value == adatMode_) return false;
      adatMode_ = Byte(value);
      return Send(VendorControl(Cmd::kAdatMode, std::array<uint8_t, 1>{adatMode_}));
    case UnitItem::kIdentify: {
      // The unit expects a signal-source query before every identify change; its
      // answer does not matter.
      Response ignored;
      (void)Transact(channel_, SignalSourceQuery(), ignored);
      identify_ = value != 0;
      Report(WM_APP_UNIT_ITEM_CHANGED, item, identify_);
      return Send(VendorControl(Cmd::kIdentify, std::array<uint8_t, 1>{identify_}));
    }
    case UnitItem::kSyncRole:
      if (value >= 0 && value <= kSyncModeMax) syncRole_ = value;
      Report(WM_APP_UNIT_ITEM_CHANGED, item, syncRole_);
      return true;
    case UnitItem::kClockMaster:
      clockMaster_ = value != 0;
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
  masterVolume_.store(ReadBE16Signed(r, 7));
  volumeAssign_ = PairAssignBits(ReadBE16(r, 9));
  const uint8_t flags = r[11];
  masterMute_ = flags & 0x01;
  volumeLock_ = (flags >> 1) & 0x01;
  identify_ = (flags >> 2) & 0x01;
  frontPanelMeters_ = flags >> 4;
  if ((r[12] & 0x0F) <= kTwoWayMax) rateConverter_ = r[12] & 0x0F;
  if ((r[12] >> 4) <= kTwoWayMax) wordclockOut_ = r[12] >> 4;
  if (r[13] <= kAdatModeMax) adatMode_ = r[13];
  ApplyHeadphoneRule(r[14] & 0x0F);
  if (const int brightness = r[14] >> 4; brightness >= 1) ledBrightness_ = Byte(brightness);
}

Frame Device::EncodeWholeUnit() const {
  const int32_t gain = masterVolume_.load();
  // Item 3 (volume lock) has no place in this frame, and identify sits at bit 1 here
  // where the status answer has the lock.
  const std::array<uint8_t, 6> operands{Byte(gain >> 8),
                                        Byte(gain),
                                        Byte(volumeAssign_),
                                        Byte(volumeAssign_ >> 8),
                                        Byte(frontPanelMeters_ * 16 + identify_ * 2 + masterMute_),
                                        Byte(wordclockOut_ * 16 + rateConverter_)};
  return VendorControl(Cmd::kWholeUnit, operands, kVendorFrameLength, kWholeUnitControlTimeoutMs);
}

int Device::GetDigitalItem(int item) {
  switch (item) {
    case DigitalItem::kOutputRate:
      return digitalRate_;
    case DigitalItem::kBitDepth:
      return digitalBits_;
    case DigitalItem::kOutputSync:
      return digitalSync_;
    case DigitalItem::kInputType:
      return digitalInputType_;
    case DigitalItem::kInputUnlocked:
      return digitalUnlocked_.load();
    case DigitalItem::kInputAsynchronous:
      return digitalAsync_.load();
    case DigitalItem::kChannelStatus:
      return channelStatus_;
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

bool Device::SetDigitalItem(int item, int value) {
  bool accepted = false;
  switch (item) {
    case DigitalItem::kOutputRate: {
      const int code = RateCode(value);
      if (code == 0) return false;
      digitalRate_ = value;
      accepted = Send(VendorControl(Cmd::kDigitalOutRate, std::array<uint8_t, 1>{Byte(code)}));
      break;
    }
    case DigitalItem::kBitDepth:
      if (!ValidBitDepth(value)) return false;
      digitalBits_ = Byte(value);
      accepted = Send(VendorControl(Cmd::kDigitalBitDepth, std::array<uint8_t, 1>{digitalBits_}));
      break;
    case DigitalItem::kOutputSync:
      if (value < 0 || value > kTwoWayMax) return false;
      digitalSync_ = Byte(value);
      accepted = Send(VendorControl(Cmd::kDigitalOutSync, std::array<uint8_t, 1>{digitalSync_}));
      break;
    case DigitalItem::kInputType:
      if (value != 0 && value != 1) return false;
      digitalInputType_ = Byte(value);
      accepted =
          Send(VendorControl(Cmd::kDigitalInType, std::array<uint8_t, 1>{digitalInputType_}));
      break;
    case DigitalItem::kChannelStatus:
      channelStatus_ = value != 0;
      accepted = Send(VendorControl(Cmd::kChannelStatus, std::array<uint8_t, 1>{channelStatus_}));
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
  if (r[7] <= 1) digitalInputType_ = r[7];
  channelStatus_ = r[8] != 0;
  if (ValidBitDepth(r[9])) digitalBits_ = r[9];
  if (r[10] >= 1 && r[10] <= kDigitalRates.size()) digitalRate_ = kDigitalRates[r[10] - 1u];
  if (r[11] <= kTwoWayMax) digitalSync_ = r[11];
  digitalUnlocked_.store(r[12] & 0x01);
  digitalAsync_.store((r[12] >> 1) & 0x01);
}

Frame Device::EncodeWholeDigital() const {
  const std::array<uint8_t, 5> operands{digitalInputType_, channelStatus_, digitalBits_,
                                        Byte(RateCode(digitalRate_)), digitalSync_};
  return VendorControl(Cmd::kWholeDigital, operands);
}

}  // namespace Calyxon::Hardware
