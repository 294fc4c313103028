// Faults a simulated unit shows in its answers to command frames on purpose: refusing a
// command, or acting on it and then answering with bytes changed, scrambled or cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sim/Faults.h"

namespace Calyxon::Sim {

// Keys for the two frames that are not vendor commands.
inline constexpr uint16_t kNotifyFrameKey = 0x100;
inline constexpr uint16_t kSignalSourceKey = 0x101;

// The key a frame is matched by: its vendor command byte, or one of the keys above.
[[nodiscard]] uint16_t CommandKey(std::span<const uint8_t> frame);

struct CommandFault {
  uint16_t command = 0;          // vendor command byte, kNotifyFrameKey or kSignalSourceKey
  std::optional<uint8_t> ctype;  // only frames of this command type; any when empty
  // Only frames with this byte at this position (a channel, mix or block number).
  std::optional<std::pair<uint16_t, uint8_t>> when;
  // Answer this code without acting on the frame; empty: act and answer as usual.
  std::optional<uint8_t> response = uint8_t{0x0A};
  std::vector<std::pair<uint16_t, uint8_t>> patches;  // response bytes overwritten
  bool garble = false;                                // scramble every response byte from byte 3 on
  std::optional<uint32_t> truncate;                   // cut the response to this many bytes
  int count = kUnlimited;

  // Answer code without acting (REJECTED unless told otherwise).
  [[nodiscard]] static CommandFault Refuse(uint16_t command, uint8_t code = 0x0A);
  // Act as usual, then set one response byte.
  [[nodiscard]] static CommandFault Patch(uint16_t command, uint16_t position, uint8_t value);
  // Act as usual, then scramble the answer from byte 3 on.
  [[nodiscard]] static CommandFault Garble(uint16_t command);
  // Act as usual, then cut the answer to bytes.
  [[nodiscard]] static CommandFault Truncate(uint16_t command, uint32_t bytes);
  [[nodiscard]] CommandFault OnlyFor(uint8_t frameCtype) const;
  [[nodiscard]] CommandFault When(uint16_t position, uint8_t value) const;
  [[nodiscard]] CommandFault AndPatch(uint16_t position, uint8_t value) const;
  [[nodiscard]] CommandFault Times(int frames) const;

  [[nodiscard]] bool Matches(std::span<const uint8_t> frame) const;
  // Changes an answer of length bytes in response; returns the new length.
  [[nodiscard]] size_t Spoil(std::span<uint8_t> answer, size_t length) const;
};

}  // namespace Calyxon::Sim
