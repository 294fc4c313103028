// Everything a simulated unit keeps: its unit-wide, digital, channel and mixer settings,
// the state of its front panel and jacks, and its calibration tables. Plain data; the
// firmware (Firmware.h) changes it and the level generator (Levels.h) reads it.
#pragma once

#include <array>
#include <cstdint>

namespace Calyxon::Sim {

inline constexpr int kChannelCount = 8;
inline constexpr int kMicChannels = 4;   // channels 0-3 have microphone preamplifiers
inline constexpr int kInstChannels = 2;  // channels 0-1 also take an instrument
inline constexpr int kMixCount = 6;
inline constexpr int kMixInputs = 12;
inline constexpr int kPanLimit = 20;  // pan and balance run from -20 to +20
inline constexpr int kGainMin = 10;   // microphone and instrument gain steps
inline constexpr int kGainMax = 65;
inline constexpr int16_t kGainOff = -32768;
inline constexpr uint16_t kAssignMaskBits = 0x03FF;  // outputs 1-8, digital outputs 1&2

enum class InputType : uint8_t { Line = 0, Mic = 1, Instrument = 2 };

struct FirmwareVersion {
  uint8_t major = 1;
  uint8_t minor = 4;
  uint8_t build = 0;
  uint8_t revision = 7;
  // Firmware 1.3 and later keeps its settings itself and reports its status word with
  // every level block; older firmware reports changes through the armed notification.
  [[nodiscard]] bool ReportsStatusWord() const { return major > 1 || (major == 1 && minor >= 3); }
  [[nodiscard]] bool KeepsSettings() const { return ReportsStatusWord(); }
  friend bool operator==(const FirmwareVersion&, const FirmwareVersion&) = default;
};

struct ChannelState {
  InputType inputType = InputType::Line;  // what is plugged into the jack
  uint8_t inputLineup = 1;                // 1 +4 dBu, 0 -10 dBV
  uint8_t micGain = kGainMin;
  uint8_t instGain = kGainMin;
  uint8_t outputLineup = 1;
  uint8_t filter = 0;  // 0 flat, 1 80 Hz, 2 RIAA
  // Mid + side decoding of input pair n is kept in the record of channel n.
  uint8_t midSide = 0;
  uint8_t clipsafe = 0;
  uint8_t phantom = 0;
  uint8_t phase = 0;
  friend bool operator==(const ChannelState&, const ChannelState&) = default;
};

// A mix input is placed either by a pan (unlinked) or, as the even input of a stereo
// pair, by a balance (linked): the unit keeps one placement value with the command that
// set it, which is also how the whole-mix frame carries it.
struct MixInputState {
  int16_t gain = 0;
  uint8_t placementCommand = 0;  // cmd::kMixInputPan or cmd::kMixInputBalance
  int8_t placement = 0;
  uint8_t mute = 0;
  [[nodiscard]] bool Linked() const;
  friend bool operator==(const MixInputState&, const MixInputState&) = default;
};

struct MixState {
  std::array<MixInputState, kMixInputs> inputs{};
  int16_t busGain = 0;
  uint16_t soloMask = 0;
  uint8_t busMute = 0;
  uint8_t mixSource = 1;  // 0 mixer, 1 computer playback
  MixState();
  friend bool operator==(const MixState&, const MixState&) = default;
};

struct DigitalState {
  uint8_t rateCode = 2;   // 1-6: 44.1, 48, 88.2, 96, 176.4, 192 kHz
  uint8_t bitDepth = 24;  // 24, 16, or 0-3 (16 bit with noise shaping 1-4)
  uint8_t outputSync = 0;
  uint8_t inputType = 0;  // 0 S/PDIF, 1 Toslink
  uint8_t channelStatus = 0;
  uint8_t unlocked = 0;      // front: the digital input has no lock
  uint8_t asynchronous = 0;  // front: the digital input runs on another clock
  friend bool operator==(const DigitalState&, const DigitalState&) = default;
};

struct CalibrationState {
  std::array<std::array<int16_t, 56>, kMicChannels> mic{};
  std::array<int16_t, kMicChannels> instrument{};
  // Per channel: line input +4 dBu, line input -10 dBV, line output +4 dBu, -10 dBV.
  std::array<std::array<int16_t, 4>, kChannelCount> line{};
  uint8_t blocksWritten = 0;  // bit n: block n has been received
  friend bool operator==(const CalibrationState&, const CalibrationState&) = default;
};

struct UnitState {
  FirmwareVersion firmware;
  int16_t masterVolume = 0;
  uint16_t assignMask = 0;
  uint8_t masterMute = 0;
  uint8_t volumeLock = 0;
  uint8_t meterMode = 0;
  uint8_t rateConverter = 0;
  uint8_t wordclockOut = 0;
  uint8_t adatMode = 0;
  uint8_t identify = 0;
  uint8_t ledBrightness = 8;
  uint8_t illuminateLeds = 0;
  uint8_t headphoneSource = 5;  // 0-4 the bus of an output pair, 5 the headphone mix
  uint8_t shownMix = 0;
  uint8_t encoderPressed = 0;
  std::array<ChannelState, kChannelCount> channels{};
  DigitalState digital;
  std::array<MixState, kMixCount> mixes{};
  CalibrationState calibration;
  friend bool operator==(const UnitState&, const UnitState&) = default;
};

}  // namespace Calyxon::Sim
