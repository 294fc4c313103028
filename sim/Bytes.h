// Byte-order helpers for the driver records (little-endian words) and the AV/C frames
// (big-endian values). Every caller checks the length before it reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

[[nodiscard]] inline uint32_t ReadLE32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void WriteLE32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 2] = static_cast<uint8_t>(value >> 16);
  bytes[offset + 3] = static_cast<uint8_t>(value >> 24);
}

[[nodiscard]] inline uint16_t ReadLE16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

[[nodiscard]] inline uint16_t ReadBE16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

inline void WriteBE16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 1] = static_cast<uint8_t>(value);
}

// Two's complement reinterpretations of frame bytes.
[[nodiscard]] inline int16_t AsSigned16(uint16_t value) { return static_cast<int16_t>(value); }
[[nodiscard]] inline int8_t AsSigned8(uint8_t value) { return static_cast<int8_t>(value); }

}  // namespace sim
