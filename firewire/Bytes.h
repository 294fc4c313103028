// Little-endian words of the driver records. Callers check the length first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Calyxon::FireWire {

[[nodiscard]] inline uint32_t ReadLE32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void WriteLE32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace Calyxon::FireWire
