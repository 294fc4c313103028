// The calibration blocks of a unit: four microphone blocks (one per preamp channel, with
// that channel's instrument value) and one line block, each closed by a check word that
// the unit's firmware verifies.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hardware/Device.h"

namespace Calyxon::Hardware {

// The fixed value folded into every check word; the unit's firmware uses the same one.
inline constexpr uint16_t kCalibrationCheckConstant = 0x5A17;
inline constexpr size_t kMicBlockSize = 117;
inline constexpr size_t kLineBlockSize = 67;
inline constexpr int kLineBlockNumber = 4;

// Block 0-3 (microphone channel c) or 4 (line), check word included.
[[nodiscard]] std::vector<uint8_t> CalibrationBlock(const CalibrationTable& table, int block);
// The check word over a block's 16-bit values (the leading block number excluded).
[[nodiscard]] uint16_t CalibrationCheckWord(std::span<const uint8_t> values);

}  // namespace Calyxon::Hardware
