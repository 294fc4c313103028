// The unit's rules, each written once: how many channels, mixes and meters it has, the
// item numbers every layer addresses settings by, which values each setting takes, the
// digital output rates and their wire codes, the bit-depth codes and the pairing of the
// master volume's assignment bits. The setters, the configuration loader and the
// automation members all apply these.
#pragma once

#include <array>
#include <cstdint>

namespace Calyxon::Hardware {

inline constexpr int kMeterCount = 50;
inline constexpr int kChannelCount = 8;
inline constexpr int kMixCount = 6;
inline constexpr int kMixInputCount = 12;

// Channels 0-3 have microphone preamps (gain, phantom power, filter, phase), 0-1 also
// take an instrument; mid + side works on input pairs 0-2.
inline constexpr int kLastChannel = kChannelCount - 1;
inline constexpr int kLastMicChannel = 3;
inline constexpr int kLastInstChannel = 1;
inline constexpr int kLastMidSidePair = 2;
inline constexpr int kMicChannelCount = kLastMicChannel + 1;

namespace UnitItem {
inline constexpr int kMasterVolume = 0;
inline constexpr int kVolumeAssign = 1;
inline constexpr int kMasterMute = 2;
inline constexpr int kVolumeLock = 3;
inline constexpr int kFrontPanelMeters = 4;
inline constexpr int kRateConverter = 5;
inline constexpr int kWordclockOut = 6;
inline constexpr int kAdatMode = 7;
inline constexpr int kAdatModeFromUnit = 8;
inline constexpr int kIdentify = 9;
inline constexpr int kFirmwareVersion = 10;
inline constexpr int kSyncRole = 11;
inline constexpr int kClockMaster = 12;
inline constexpr int kLedBrightness = 13;
inline constexpr int kIlluminateLeds = 14;
inline constexpr int kEncoderPressed = 16;
inline constexpr int kWholeUnit = 17;
}  // namespace UnitItem

namespace DigitalItem {
inline constexpr int kOutputRate = 0;
inline constexpr int kBitDepth = 1;
inline constexpr int kOutputSync = 2;
inline constexpr int kInputType = 3;
inline constexpr int kInputUnlocked = 4;
inline constexpr int kInputAsynchronous = 5;
inline constexpr int kChannelStatus = 6;
inline constexpr int kWholeInterface = 7;
}  // namespace DigitalItem

namespace ChannelItem {
inline constexpr int kInputType = 0;
inline constexpr int kOutputLineup = 1;
inline constexpr int kInputLineup = 2;
inline constexpr int kMicGain = 3;
inline constexpr int kInstGain = 4;
inline constexpr int kMidSide = 5;
inline constexpr int kClipsafe = 6;
inline constexpr int kPhantom = 7;
inline constexpr int kFilter = 8;
inline constexpr int kPhase = 9;
inline constexpr int kWholeChannel = 10;
inline constexpr int kClipsafeActive = 11;
inline constexpr int kHeadphoneSource = 12;
}  // namespace ChannelItem

namespace MixItem {
inline constexpr int kBusGain = 0;
inline constexpr int kBusMute = 3;
inline constexpr int kSolo = 4;
inline constexpr int kMixSource = 6;
inline constexpr int kMixShown = 7;
inline constexpr int kWholeMix = 8;
inline constexpr int kAllMixes = 7;  // the mix number that reads every mix's source
}  // namespace MixItem

namespace MixElement {
inline constexpr int kGain = 0;
inline constexpr int kBalance = 1;
inline constexpr int kPan = 2;
inline constexpr int kMute = 3;
inline constexpr int kLink = 5;
}  // namespace MixElement

// An inclusive range of values.
struct Range {
  int low = 0;
  int high = 0;
  [[nodiscard]] constexpr bool Contains(int value) const { return value >= low && value <= high; }
};

inline constexpr int kGainMin = 10;  // microphone and instrument gain steps
inline constexpr int kGainMax = 65;
inline constexpr Range kGainRange{kGainMin, kGainMax};
inline constexpr int kPanLimit = 20;  // pan and balance run -20 … +20
inline constexpr Range kPlaceRange{-kPanLimit, kPanLimit};
inline constexpr Range kLineupRange{0, 1};        // 0 -10 dBV, 1 +4 dBu
inline constexpr Range kFilterRange{0, 2};        // Flat, 80Hz, RIAA
inline constexpr Range kInputTypeRange{0, 2};     // line, microphone, instrument
inline constexpr Range kThreeWayRange{0, 2};      // rate converter, wordclock output, output sync
inline constexpr Range kAdatModeRange{0, 4};      // None, Send, Return, Send/Rtn, Direct
inline constexpr Range kSyncModeRange{0, 6};      // CSP … Slave
inline constexpr Range kDigitalInputRange{0, 1};  // S/PDIF, Toslink
inline constexpr Range kLedBrightnessRange{1, 15};

// The headphone source: 0-4 an output pair, 5 the headphone mix.
inline constexpr int kHeadphoneMix = 5;

// Digital output rates in the order of their wire codes 1-6.
inline constexpr std::array<int32_t, 6> kDigitalRates{44100, 48000, 88200, 96000, 176400, 192000};

// The wire code of a digital output rate, 0 for a rate the unit does not offer.
[[nodiscard]] constexpr int DigitalRateCode(int32_t rate) {
  for (size_t i = 0; i < kDigitalRates.size(); ++i) {
    if (kDigitalRates[i] == rate) return static_cast<int>(i) + 1;
  }
  return 0;
}
// The rate of a wire code, 0 for a code that names none.
[[nodiscard]] constexpr int32_t DigitalRateOfCode(int code) {
  return code >= 1 && code <= static_cast<int>(kDigitalRates.size())
             ? kDigitalRates[static_cast<size_t>(code - 1)]
             : 0;
}

// 24 and 16 bit, or 16 bit with one of the noise-shaping models 0-3.
[[nodiscard]] constexpr bool ValidBitDepth(int value) {
  return value == 24 || value == 16 || (value >= 0 && value <= 3);
}

// Outputs 9 and 10 of the master volume's assignment are one pair: bit 9 always follows
// bit 8.
inline constexpr int32_t kPairLeadBit = 0x100;
inline constexpr int32_t kPairFollowBit = 0x200;
[[nodiscard]] constexpr int32_t PairAssignBits(int32_t mask) {
  return (mask & ~kPairFollowBit) | ((mask & kPairLeadBit) << 1);
}

// A gain as the unit carries it: the low 16 bits, signed (1/256 dB, -32768 off).
[[nodiscard]] constexpr int16_t Gain16(int value) { return static_cast<int16_t>(value & 0xFFFF); }

}  // namespace Calyxon::Hardware
