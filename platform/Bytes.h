// Reading and writing multi-byte values in driver records (little-endian words) and
// command frames (big-endian operands). Every access goes through these helpers, never
// through a cast of a packed struct; callers check the length before they read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Calyxon::Platform {

[[nodiscard]] inline uint16_t ReadBE16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
[[nodiscard]] inline int16_t ReadBE16Signed(std::span<const uint8_t> b, size_t at) {
  return static_cast<int16_t>(ReadBE16(b, at));
}
[[nodiscard]] inline uint16_t ReadLE16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
[[nodiscard]] inline uint32_t ReadLE32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
inline void WriteBE16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}
inline void WriteLE16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLE32(std::span<uint8_t> b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace Calyxon::Platform
