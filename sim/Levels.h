// The unit's live level readings: test signals at every source (slowly varying levels
// with an occasional overload, or steady levels), the input stages (line-up, microphone
// and instrument gain, filter, mid + side, Clipsafe), the six monitor mixes, the master
// volume, and the block of 50 readings the host reads, with the status word that
// firmware 1.3 and later appends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/UnitState.h"

namespace Calyxon::Sim {

enum class SignalSource : uint8_t {
  AnalogueInput,  // 0-7, at the jack, before the input stage
  DigitalInput,   // 0-1
  Playback,       // 0-11: the computer playback pair of mix m is 2m, 2m + 1
  AdatReturn,     // 0-7
};

enum class SignalMode : uint8_t { Live, Steady, Off };

// Reading numbers in the block.
inline constexpr int kReadingInputs = 0;
inline constexpr int kReadingDigitalInputs = 8;
inline constexpr int kReadingOutputs = 10;
inline constexpr int kReadingDigitalOutputs = 18;
inline constexpr int kReadingHeadphones = 20;
inline constexpr int kReadingPlayback = 22;
inline constexpr int kReadingAdatSend = 34;
inline constexpr int kReadingAdatReturn = 42;
inline constexpr int kReadingCount = 50;
inline constexpr size_t kSlotSize = 4;
inline constexpr size_t kStatusWordOffset = kReadingCount * kSlotSize;
static_assert(kStatusWordOffset == 200);

// Readings at or above this level (about -4 dBFS) engage Clipsafe.
inline constexpr uint16_t kClipsafeThreshold = 0xA186;

// Amplitudes of every metered signal for a state (1.0 = full scale, clipped there).
struct SignalLevels {
  std::array<double, kReadingCount> reading{};
};

class LevelGenerator {
 public:
  explicit LevelGenerator(SignalMode mode = SignalMode::Live) : mode_(mode) {}

  [[nodiscard]] bool SetTestSignal(SignalSource source, int index, std::optional<double> dbfs);
  // The signals one meter period later.
  [[nodiscard]] SignalLevels Next(const UnitState& state);
  // Writes the 50 slots of the next block (200 bytes).
  void NextBlock(const UnitState& state, std::span<uint8_t> block);

 private:
  [[nodiscard]] double SourceAmplitude(SignalSource source, int index) const;

  SignalMode mode_;
  uint64_t tick_ = 0;
  std::array<std::optional<double>, 30> overrides_{};
  std::array<uint16_t, kReadingCount> held_{};  // peak hold with the unit's own decay
};

// The four-byte status word at offset 200 of a block.
void WriteStatusWord(const UnitState& state, std::span<uint8_t> word);

}  // namespace Calyxon::Sim
