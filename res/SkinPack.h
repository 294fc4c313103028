// The skin pack: every skin bitmap as raw pixels in one block that is linked into the
// program, so that a bitmap is served without decoding. Layout, all numbers 32-bit
// little-endian:
//   0  magic "CXSK"        4  version (1)        8  entry count     12  reserved (0)
//   16 entries of 16 bytes: id, width, height, offset of the pixels from the pack start
//   pixels: width x height 32-bit words 0xffRRGGBB in the machine's byte order (the
//           QImage::Format_RGB32 layout), rows top to bottom, no padding; every offset
//           is a multiple of 16.
// The generator and the program are built for the same machine, so the pixel words are
// written and read in its byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Calyxon::Res {

inline constexpr uint32_t kSkinPackMagic = 0x4B535843;  // "CXSK" read as little-endian
inline constexpr uint32_t kSkinPackVersion = 1;
inline constexpr std::size_t kSkinPackHeaderSize = 16;
inline constexpr std::size_t kSkinPackEntrySize = 16;
inline constexpr std::size_t kSkinPackAlignment = 16;

inline uint32_t ReadLE32(std::span<const uint8_t> bytes, std::size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void WriteLE32(std::span<uint8_t> bytes, std::size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
  bytes[offset + 2] = static_cast<uint8_t>(value >> 16);
  bytes[offset + 3] = static_cast<uint8_t>(value >> 24);
}

struct SkinPackEntry {
  uint32_t id;
  uint32_t width;
  uint32_t height;
  const uint32_t* pixels;  // points into the pack
};

// The entry for `id` in `pack`, after checking the header and that the entry's pixels lie
// inside the pack and are aligned; false for a malformed pack or a missing id.
[[nodiscard]] bool FindSkinPackEntry(std::span<const uint8_t> pack, uint32_t id,
                                     SkinPackEntry& entry);

}  // namespace Calyxon::Res
