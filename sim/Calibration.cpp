// Calibration blocks (vendor command 0xB5): four microphone blocks (56 preamplifier steps
// and the instrument value of channel 0-3) and one line block (the four line-up values of
// each channel), each with a check word, carried at the start of a 130-byte operand area.
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/Firmware.h"

namespace Calyxon::Sim {

namespace {

constexpr uint8_t kLineBlock = 4;
constexpr size_t kMicSteps = 56;
constexpr size_t kMicBlockValues = kMicSteps + 1;  // the steps, then the instrument
constexpr size_t kLineBlockValues = kChannelCount * 4;
constexpr size_t kMicBlockSize = 1 + 2 * kMicBlockValues + 2;  // channel, values, check
constexpr size_t kLineBlockSize = 1 + 2 * kLineBlockValues + 2;
static_assert(kMicBlockSize == 117 && kLineBlockSize == 67);
static_assert(kOperandByte + 130 == kCalibrationFrameSize);

}  // namespace

uint16_t CalibrationCheckWord(std::span<const uint8_t> values) {
  uint32_t sum = kCalibrationCheckConstant;
  for (size_t i = 0; i + 1 < values.size(); i += 2) sum += ReadLE16(values, i);
  return static_cast<uint16_t>(0u - sum);
}

uint8_t AnswerCalibration(UnitState& s, VendorCommand& c) {
  if (c.ctype != kCtypeControl) return kResponseNotImplemented;
  if (!c.Has(kCalibrationFrameSize)) return kResponseRejected;
  const std::span<const uint8_t> block = c.frame.subspan(kOperandByte);
  const uint8_t index = block[0];
  if (index > kLineBlock) return kResponseRejected;
  const size_t valueCount = index == kLineBlock ? kLineBlockValues : kMicBlockValues;
  const std::span<const uint8_t> values = block.subspan(1, 2 * valueCount);
  if (ReadLE16(block, 1 + 2 * valueCount) != CalibrationCheckWord(values)) return kResponseRejected;

  const auto value = [&](size_t i) { return static_cast<int16_t>(ReadLE16(values, 2 * i)); };
  CalibrationState& cal = s.calibration;
  if (index == kLineBlock) {
    for (size_t ch = 0; ch < kChannelCount; ++ch) {
      for (size_t k = 0; k < 4; ++k) cal.line[ch][k] = value(4 * ch + k);
    }
  } else {
    for (size_t step = 0; step < kMicSteps; ++step) cal.mic[index][step] = value(step);
    cal.instrument[index] = value(kMicSteps);
  }
  cal.blocksWritten = static_cast<uint8_t>(cal.blocksWritten | 1u << index);
  return kResponseAccepted;
}

}  // namespace Calyxon::Sim
