#include "hardware/Calibration.h"

#include "hardware/Bytes.h"
#include "hardware/Devices.h"

namespace Calyxon::Hardware {
namespace {

void Append16(std::vector<uint8_t>& block, int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  block.push_back(static_cast<uint8_t>(v));  // low byte first
  block.push_back(static_cast<uint8_t>(v >> 8));
}

constexpr size_t kMicValues = 56 + 1;  // microphone steps and the instrument value
constexpr size_t kLineValues = kChannelCount * 4;
static_assert(1 + 2 * kMicValues + 2 == kMicBlockSize);
static_assert(1 + 2 * kLineValues + 2 == kLineBlockSize);

}  // namespace

uint16_t CalibrationCheckWord(std::span<const uint8_t> values) {
  uint32_t sum = kCalibrationCheckConstant;
  for (size_t i = 0; i + 1 < values.size(); i += 2) sum += ReadLE16(values, i);
  return static_cast<uint16_t>(0x10000 - (sum & 0xFFFF));
}

std::vector<uint8_t> CalibrationBlock(const CalibrationTable& table, int block) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kMicBlockSize);
  bytes.push_back(static_cast<uint8_t>(block));
  if (block < kLineBlockNumber) {
    const auto c = static_cast<size_t>(block);
    for (int16_t value : table.mic[c]) Append16(bytes, value);
    Append16(bytes, table.inst[c]);
  } else {
    for (size_t c = 0; c < kChannelCount; ++c) {
      Append16(bytes, table.lineInPlus4[c]);
      Append16(bytes, table.lineInMinus10[c]);
      Append16(bytes, table.lineOutPlus4[c]);
      Append16(bytes, table.lineOutMinus10[c]);
    }
  }
  const uint16_t check = CalibrationCheckWord(std::span(bytes).subspan(1));
  Append16(bytes, static_cast<int16_t>(check));
  return bytes;
}

bool Devices::WriteCalibration(const CalibrationTable& table) {
  // Held for the whole write, so a rescan cannot release the unit between blocks.
  UnitLease unit = LeaseSelectedUnit();
  return unit && unit->SendCalibration(table);
}

bool Device::SendCalibration(const CalibrationTable& table) {
  for (int block = 0; block <= kLineBlockNumber; ++block) {
    const std::vector<uint8_t> bytes = CalibrationBlock(table, block);
    // The rest of the operand area after the block carries nothing.
    const Frame frame =
        VendorControl(Cmd::kCalibration, bytes, kCalibrationFrameLength, kCalibrationTimeoutMs);
    if (!Send(frame)) return false;  // later blocks are not sent
  }
  return true;
}

}  // namespace Calyxon::Hardware
