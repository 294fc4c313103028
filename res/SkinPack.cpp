/*
 * Looks up bitmaps in a skin pack without decoding or copying: the scale query and the entry
 * search start with the same header check, then read little-endian fields in place. A found
 * entry's pixel pointer refers into the caller's bytes, so those must outlive it. When the search
 * fails, the output entry is left as it was.
 */
#include "res/SkinPack.h"

#include <bit>

namespace Calyxon::Res {

static_assert(std::endian::native == std::endian::little,
              "the skin pack stores pixels in a little-endian machine's order");

namespace {
bool HeaderIsValid(std::span<const uint8_t> pack) {
  return pack.size() >= kSkinPackHeaderSize && ReadLE32(pack, 0) == kSkinPackMagic &&
         ReadLE32(pack, 4) == kSkinPackVersion;
}
}  // namespace

uint32_t SkinPackScale(std::span<const uint8_t> pack) {
  if (!HeaderIsValid(pack)) return 0;
  const uint32_t scale = ReadLE32(pack, 12);
  return scale == 1 || scale == 2 ? scale : 0;
}

bool FindSkinPackEntry(std::span<const uint8_t> pack, uint32_t id, SkinPackEntry& entry) {
  if (!HeaderIsValid(pack)) return false;
  const uint64_t count = ReadLE32(pack, 8);
  // With a 64-bit count the product cannot wrap, and past this test the table reads below stay
  // inside the pack.
  if (kSkinPackHeaderSize + count * kSkinPackEntrySize > pack.size()) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const std::size_t at = kSkinPackHeaderSize + static_cast<std::size_t>(i) * kSkinPackEntrySize;
    if (ReadLE32(pack, at) != id) continue;
    const uint64_t width = ReadLE32(pack, at + 4);
    const uint64_t height = ReadLE32(pack, at + 8);
    const uint32_t format = ReadLE32(pack, at + 12);
    const uint64_t offset = ReadLE32(pack, at + 16);
    if (format != kSkinPackOpaque && format != kSkinPackPremultiplied) return false;
    if (width == 0 || height == 0 || width > 0x8000 || height > 0x8000) return false;
    // 64-bit again: 32768 x 32768 x 4 is 2^32, which 32 bits would turn into 0.
    if (offset % kSkinPackAlignment != 0 || offset + width * height * 4 > pack.size()) return false;
    const uint8_t* pixels = pack.data() + offset;
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(uint32_t) != 0) return false;
    entry.id = id;
    entry.width = static_cast<uint32_t>(width);
    entry.height = static_cast<uint32_t>(height);
    entry.format = format;
    entry.pixels = reinterpret_cast<const uint32_t*>(pixels);
    return true;
  }
  return false;
}

}  // namespace Calyxon::Res
