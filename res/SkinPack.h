// The skin pack: every skin bitmap as raw pixels in one block that is linked into the
// program, so that a bitmap is served without decoding. The skin has one pack per scale
// (1 and 2 device pixels per logical pixel). Layout, all numbers 32-bit little-endian:
//   0  magic "CXSK"        4  version (2)        8  entry count     12  scale (1 or 2)
//   16 entries of 20 bytes: id, width, height (device pixels: the logical size times the
//      scale), pixel format, offset of the pixels from the pack start
//   pixels: width x height 32-bit words in the machine's byte order, rows top to bottom,
//           no padding; every offset is a multiple of 16. Format 0: 0xffRRGGBB, opaque
//           (QImage::Format_RGB32); format 1: premultiplied 0xAARRGGBB
//           (QImage::Format_ARGB32_Premultiplied), for a bitmap with transparent pixels.
// The generator and the program are built for the same machine, so the pixel words are
// written and read in its byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Calyxon::Res {

inline constexpr uint32_t kSkinPackMagic = 0x4B535843;  // "CXSK" read as little-endian
inline constexpr uint32_t kSkinPackVersion = 2;
inline constexpr std::size_t kSkinPackHeaderSize = 16;
inline constexpr std::size_t kSkinPackEntrySize = 20;
inline constexpr uint32_t kSkinPackOpaque = 0;
inline constexpr uint32_t kSkinPackPremultiplied = 1;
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
  uint32_t format;         // kSkinPackOpaque or kSkinPackPremultiplied
  const uint32_t* pixels;  // points into the pack
};

// The scale a pack was drawn at (device pixels per logical pixel); 0 for a malformed
// header.
[[nodiscard]] uint32_t SkinPackScale(std::span<const uint8_t> pack);

// The entry for `id` in `pack`, after checking the header, the entry's format and that its
// pixels lie inside the pack and are aligned; false for a malformed pack or a missing id.
[[nodiscard]] bool FindSkinPackEntry(std::span<const uint8_t> pack, uint32_t id,
                                     SkinPackEntry& entry);

}  // namespace Calyxon::Res
