// The unit's sample rate through the AV/C unit plug signal format commands: the rate of
// an isochronous plug is the sampling frequency code of its AM824 stream format.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace Calyxon::FireWire {

inline constexpr uint8_t kOpcodeInputPlugSignalFormat = 0x19;
inline constexpr uint8_t kOpcodeOutputPlugSignalFormat = 0x18;
inline constexpr uint8_t kSubunitUnit = 0xFF;
inline constexpr size_t kPlugSignalFormatSize = 8;

// ctype, unit, opcode, plug 0, then FMT, FDF (event type and rate code) and SYT. A
// STATUS carries 0xFF in the format fields; CONTROL and SPECIFIC INQUIRY a rate.
using PlugSignalFormatFrame = std::array<uint8_t, kPlugSignalFormatSize>;
[[nodiscard]] PlugSignalFormatFrame BuildPlugSignalFormat(uint8_t ctype, uint8_t opcode,
                                                          std::optional<uint32_t> rate);
// The rate a response names, when it is an AM824 format with a known rate code.
[[nodiscard]] std::optional<uint32_t> RateOfPlugSignalFormat(std::span<const uint8_t> response);
// The rates the codes name, in code order.
inline constexpr std::array<uint32_t, 7> kAm824Rates = {32000, 44100,  48000, 88200,
                                                        96000, 176400, 192000};

}  // namespace Calyxon::FireWire
