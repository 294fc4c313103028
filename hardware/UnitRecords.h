// The host's copy of a unit's settings: plain records, one per concern, that Device keeps
// and the item operations, the simple-item rows and the configuration files address.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "hardware/UnitRules.h"

namespace Calyxon::Hardware {

// The unit-wide items. Those the unit reports by itself are written by its worker too,
// hence atomic.
struct UnitRecord {
  std::atomic<int32_t> masterVolume{0};
  int32_t volumeAssign = 0;
  uint8_t masterMute = 0;
  uint8_t volumeLock = 0;
  uint8_t frontPanelMeters = 0;
  uint8_t rateConverter = 0;
  uint8_t wordclockOut = 0;
  uint8_t adatMode = 0;
  uint8_t identify = 0;
  int32_t syncRole = 2;
  uint8_t clockMaster = 1;
  uint8_t ledBrightness = 0;
  std::atomic<uint8_t> encoderPressed{0};
};

// The digital input and output.
struct DigitalRecord {
  int32_t rate = 48000;
  uint8_t bits = 24;
  uint8_t sync = 0;
  uint8_t inputType = 0;
  std::atomic<uint8_t> unlocked{0};
  std::atomic<uint8_t> asynchronous{0};
  uint8_t channelStatus = 0;
};

// One analogue channel. inputType is also written by the unit's worker (change reports),
// hence atomic.
struct ChannelRecord {
  std::atomic<uint8_t> inputType{0};  // 0 line, 1 microphone, 2 instrument
  uint8_t inputLineup = 1;            // 1 +4 dBu, 0 -10 dBV
  uint8_t micGain = kGainMin;
  uint8_t instGain = kGainMin;
  uint8_t outputLineup = 1;
  std::atomic<uint8_t> clipsafeActive{0};  // countdown set by metering
  uint8_t filter = 0;                      // 0 Flat, 1 80Hz, 2 RIAA
  uint8_t midSide = 0;
  uint8_t clipsafe = 0;
  uint8_t phantom = 0;
  uint8_t phase = 0;
};

struct MixInput {
  int16_t gain = 0;
  int8_t pan = 0;
  int8_t balance = 0;
  uint8_t mute = 0;
  uint8_t linked = 0;
};

struct MixRecord {
  std::array<MixInput, kMixInputCount> inputs{};
  int32_t busGain = 0;
  int32_t soloMask = 0;
  uint8_t busMute = 0;
  uint8_t mixSource = 1;
};

}  // namespace Calyxon::Hardware
