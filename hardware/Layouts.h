// Where each field sits in the records and frames the host reads and writes: byte
// offsets, bit positions and sizes, one namespace per record or frame. Each layout pins
// its last field to its size, so a field moved or resized does not compile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {

// One bit field of a byte: shift and width.
struct BitField {
  uint8_t shift;
  uint8_t width;
  [[nodiscard]] constexpr uint8_t Get(uint8_t byte) const {
    return static_cast<uint8_t>((byte >> shift) & ((1u << width) - 1u));
  }
  [[nodiscard]] constexpr uint8_t Put(unsigned value) const {
    return static_cast<uint8_t>((value & ((1u << width) - 1u)) << shift);
  }
};
inline constexpr BitField kLowNibble{0, 4};
inline constexpr BitField kHighNibble{4, 4};

// Vendor STATUS 0xBF answer: the whole unit.
namespace WholeUnitStatus {
inline constexpr size_t kVolume = 7;  // 2 bytes, high first, signed
inline constexpr size_t kAssign = 9;  // 2 bytes, high first
inline constexpr size_t kFlags = 11;
inline constexpr BitField kMute{0, 1};
inline constexpr BitField kLock{1, 1};
inline constexpr BitField kIdentify{2, 1};
inline constexpr BitField kMeterMode{4, 4};
inline constexpr size_t kClocks = 12;  // low nibble rate converter, high nibble wordclock
inline constexpr BitField kRateConverter = kLowNibble;
inline constexpr BitField kWordclock = kHighNibble;
inline constexpr size_t kAdatMode = 13;
inline constexpr size_t kPanel = 14;  // low nibble headphone source, high nibble brightness
inline constexpr BitField kHeadphoneSource = kLowNibble;
inline constexpr BitField kBrightness = kHighNibble;
inline constexpr uint32_t kSize = 15;
static_assert(kPanel + 1 == kSize);
}  // namespace WholeUnitStatus

// Vendor CONTROL 0xBF: the whole unit. The lock has no place here, and identify sits at
// bit 1 where the status answer has the lock.
namespace WholeUnitControl {
inline constexpr size_t kVolume = 7;  // 2 bytes, high first
inline constexpr size_t kAssign = 9;  // 2 bytes, low first
inline constexpr size_t kFlags = 11;
inline constexpr BitField kMute{0, 1};
inline constexpr BitField kIdentify{1, 1};
inline constexpr BitField kMeterMode{4, 4};
inline constexpr size_t kClocks = 12;
inline constexpr BitField kRateConverter = kLowNibble;
inline constexpr BitField kWordclock = kHighNibble;
inline constexpr size_t kOperandCount = 6;
static_assert(kClocks + 1 == Avc::kFirstOperand + kOperandCount);
}  // namespace WholeUnitControl

// Vendor 0xDF, STATUS answer and CONTROL alike: the whole digital interface.
namespace WholeDigital {
inline constexpr size_t kInputType = 7;
inline constexpr size_t kChannelStatus = 8;
inline constexpr size_t kBitDepth = 9;
inline constexpr size_t kRateCode = 10;
inline constexpr size_t kOutputSync = 11;
inline constexpr size_t kControlOperands = 5;  // the CONTROL frame ends after the sync
static_assert(kOutputSync + 1 == Avc::kFirstOperand + kControlOperands);
inline constexpr size_t kInputState = 12;  // STATUS only
inline constexpr BitField kUnlocked{0, 1};
inline constexpr BitField kAsynchronous{1, 1};
inline constexpr uint32_t kStatusBytesNeeded = 13;
static_assert(kInputState + 1 == kStatusBytesNeeded);
}  // namespace WholeDigital

// Vendor 0xCF for one channel. CONTROL: channel, flags, then filter and microphone gain
// (channels with a preamp) and instrument gain (channels with an instrument input).
// The STATUS answer has the input type before the flags.
namespace WholeChannelControl {
inline constexpr size_t kChannel = 7;
inline constexpr size_t kFlags = 8;
inline constexpr size_t kFilter = 9;
inline constexpr size_t kMicGain = 10;
inline constexpr size_t kInstGain = 11;
inline constexpr size_t kMaxOperands = 5;
static_assert(kInstGain + 1 == Avc::kFirstOperand + kMaxOperands);
}  // namespace WholeChannelControl
namespace WholeChannelStatus {
inline constexpr size_t kInputType = 8;
inline constexpr size_t kFlags = 9;
inline constexpr size_t kFilter = 10;
inline constexpr size_t kMicGain = 11;
inline constexpr size_t kInstGain = 12;
inline constexpr uint32_t kBytesNeeded = 13;
static_assert(kInstGain + 1 == kBytesNeeded);
}  // namespace WholeChannelStatus
// The flags byte of both.
namespace ChannelFlags {
inline constexpr uint8_t kInputLineup = 0x01;
inline constexpr uint8_t kOutputLineup = 0x02;
inline constexpr uint8_t kClipsafe = 0x04;
inline constexpr uint8_t kMidSide = 0x08;
inline constexpr uint8_t kPhantom = 0x20;
inline constexpr uint8_t kPhase = 0x40;
}  // namespace ChannelFlags

// Vendor 0xEF, STATUS answer and CONTROL alike: one whole mix.
namespace WholeMix {
inline constexpr size_t kMix = 7;
inline constexpr size_t kBusGain = 8;  // 2 bytes, high first, signed
inline constexpr size_t kBusMute = 10;
inline constexpr size_t kSolo = 11;  // 2 bytes, high first
inline constexpr size_t kSource = 13;
inline constexpr size_t kFirstInput = 14;
// Each input: gain (2 bytes, high first), mute, the command byte that places it (balance
// for a linked input, pan for an unlinked one), and the placement.
inline constexpr size_t kInputSize = 5;
inline constexpr size_t kInputGain = 0;
inline constexpr size_t kInputMute = 2;
inline constexpr size_t kInputPlaceCommand = 3;
inline constexpr size_t kInputPlace = 4;
static_assert(kInputPlace + 1 == kInputSize);
static_assert(kFirstInput + kInputSize * 12 == kWholeMixFrameLength);
// The sources of mixes 0-5 when the source is asked for mix 7 (all mixes).
inline constexpr size_t kAllSources = 8;
inline constexpr uint32_t kAllSourcesBytesNeeded = kAllSources + 6;
}  // namespace WholeMix

// Vendor STATUS 0xB6 and 0xB3 answers.
namespace FirmwareAnswer {
inline constexpr size_t kVersion = 7;  // major, minor and two further bytes
inline constexpr uint32_t kBytesNeeded = kVersion + 4;
// The positions within the four version bytes.
inline constexpr size_t kMajor = 0;
inline constexpr size_t kMinor = 1;
}  // namespace FirmwareAnswer
namespace AdatAnswer {
inline constexpr size_t kMode = 7;
inline constexpr uint32_t kBytesNeeded = kMode + 1;
}  // namespace AdatAnswer

// The answer to the armed NOTIFY command (older firmware).
namespace NotifyAnswer {
inline constexpr size_t kVolume = 6;      // 2 bytes, high first, signed
inline constexpr size_t kInputTypes = 8;  // 2 bytes: a nibble per channel 0-3, low first
inline constexpr size_t kDigitalState = 10;
inline constexpr BitField kUnlocked{0, 1};
inline constexpr BitField kAsynchronous{1, 1};
inline constexpr uint32_t kBytesNeeded = 11;
static_assert(kDigitalState + 1 == kBytesNeeded);
}  // namespace NotifyAnswer

// The level block: 50 slots of 4 bytes, then (firmware 1.3 and later) the status word.
namespace LevelBlock {
inline constexpr size_t kSlotSize = 4;
inline constexpr size_t kUnitLevel = 2;     // 2 bytes, high first: the unit's 16-bit scale
inline constexpr size_t kDecayedLevel = 0;  // 2 bytes, high first: older firmware's 15-bit slots
inline constexpr size_t kStatusWord = 200;
static_assert(kStatusWord == 50 * kSlotSize && kStatusWord == kBlockSizeLevelsOnly);
static_assert(kStatusWord + 4 == kBlockSizeWithStatus);
}  // namespace LevelBlock
namespace StatusWord {
inline constexpr size_t kVolume = 0;      // 2 bytes, high first, signed
inline constexpr size_t kInputTypes = 2;  // 2 bits per channel 0-3, low first; 3: no report
inline constexpr size_t kFlags = 3;       // 0: the word carries nothing
inline constexpr BitField kAsynchronous{1, 1};
inline constexpr BitField kUnlocked{2, 1};
inline constexpr BitField kEncoderPressed{4, 1};
inline constexpr size_t kSize = 4;
static_assert(kFlags + 1 == kSize);
}  // namespace StatusWord

}  // namespace Calyxon::Hardware
