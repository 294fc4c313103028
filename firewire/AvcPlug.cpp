// Plug signal format frames.
#include "firewire/AvcPlug.h"

#include <algorithm>

#include "firewire/Fcp.h"

namespace Calyxon::FireWire {
namespace {

constexpr size_t kPlugByte = 3;
constexpr size_t kFormatByte = 4;
constexpr size_t kFdfByte = 5;
constexpr uint8_t kFormatAm824 = 0x90;  // FMT of an audio and music stream
constexpr uint8_t kRateCodeMask = 0x07;
constexpr uint8_t kUnspecified = 0xFF;

}  // namespace

PlugSignalFormatFrame BuildPlugSignalFormat(uint8_t ctype, uint8_t opcode,
                                            std::optional<uint32_t> rate) {
  PlugSignalFormatFrame frame{ctype,        kSubunitUnit, opcode,       0,
                              kUnspecified, kUnspecified, kUnspecified, kUnspecified};
  frame[kPlugByte] = 0;
  // Without a rate the format bytes keep 0xFF; the last two bytes keep it in either case.
  if (rate) {
    const auto* it = std::find(kAm824Rates.begin(), kAm824Rates.end(), *rate);
    frame[kFormatByte] = kFormatAm824;
    // The position in kAm824Rates is the rate code, so 48000 at index 2 gives 0x02. The table's
    // order must therefore not change.
    frame[kFdfByte] = static_cast<uint8_t>(it - kAm824Rates.begin());
  }
  return frame;
}

std::optional<uint32_t> RateOfPlugSignalFormat(std::span<const uint8_t> response) {
  // The length is tested first because the format byte is read in the same condition.
  if (response.size() < kPlugSignalFormatSize || response[kFormatByte] != kFormatAm824) {
    return std::nullopt;
  }
  const uint8_t code = response[kFdfByte] & kRateCodeMask;
  // The mask leaves 0 to 7 but the table has seven entries, so code 7 names no rate.
  if (code >= kAm824Rates.size()) return std::nullopt;
  return kAm824Rates[code];
}

}  // namespace Calyxon::FireWire
