// The skin pack reader refuses packs whose header or entries point outside the data, so a
// damaged pack gives missing bitmaps rather than reads past its end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "res/SkinData.h"
#include "res/SkinPack.h"

namespace {

using Calyxon::Res::FindSkinPackEntry;
using Calyxon::Res::SkinPackEntry;
using Calyxon::Res::WriteLE32;

// A pack at scale 2 with one 2x2 bitmap, id 7, premultiplied, its pixels at offset 48.
std::vector<uint8_t> OneEntryPack() {
  // The sizes fit exactly: header fields fill bytes 0 to 15, the entry's five fields fill 16 to
  // 35, and 2 * 2 pixels of 4 bytes fill 48 to 63. With no spare byte at the end, losing one byte
  // or adding one row already breaks the bounds.
  std::vector<uint8_t> pack(64, 0);
  WriteLE32(pack, 0, Calyxon::Res::kSkinPackMagic);
  WriteLE32(pack, 4, Calyxon::Res::kSkinPackVersion);
  WriteLE32(pack, 8, 1);
  WriteLE32(pack, 12, 2);
  WriteLE32(pack, 16, 7);
  WriteLE32(pack, 20, 2);
  WriteLE32(pack, 24, 2);
  WriteLE32(pack, 28, Calyxon::Res::kSkinPackPremultiplied);
  WriteLE32(pack, 32, 48);
  for (std::size_t i = 48; i < 64; ++i) pack[i] = static_cast<uint8_t>(i);
  return pack;
}

TEST(SkinPack, FindsAnEntryAndItsPixels) {
  const std::vector<uint8_t> pack = OneEntryPack();
  SkinPackEntry entry{};
  ASSERT_TRUE(FindSkinPackEntry(pack, 7, entry));
  EXPECT_EQ(entry.width, 2u);
  EXPECT_EQ(entry.height, 2u);
  EXPECT_EQ(entry.format, Calyxon::Res::kSkinPackPremultiplied);
  // The entry points into the pack's own bytes, not at a copy, so the pack must outlive it.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(entry.pixels), pack.data() + 48);
  EXPECT_FALSE(FindSkinPackEntry(pack, 8, entry));
  EXPECT_EQ(Calyxon::Res::SkinPackScale(pack), 2u);
}

TEST(SkinPack, TheLinkedPacksAreDrawnAtTheirScales) {
  EXPECT_EQ(Calyxon::Res::SkinPackScale(Calyxon::Res::SkinPackData(1)), 1u);
  EXPECT_EQ(Calyxon::Res::SkinPackScale(Calyxon::Res::SkinPackData(2)), 2u);
  EXPECT_TRUE(Calyxon::Res::SkinPackData(3).empty());
  std::vector<uint8_t> pack = OneEntryPack();
  // Only the scale field changes here; magic, version and entry stay valid, so the 0 comes from
  // the scale alone.
  WriteLE32(pack, 12, 3);
  EXPECT_EQ(Calyxon::Res::SkinPackScale(pack), 0u);
}

TEST(SkinPack, RefusesDamagedPacks) {
  struct Row {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Each row breaks one rule of an otherwise valid pack. Height 3 needs 2 * 3 * 4 = 24 bytes, and
  // 48 + 24 = 72 is past 64. Offset 0xFFFFFFF0 plus 16 bytes wraps to 0 in 32 bits, so a 32-bit
  // sum would seem to fit.
  const Row rows[] = {
      {"empty", [](std::vector<uint8_t>& p) { p.clear(); }},
      {"header cut short", [](std::vector<uint8_t>& p) { p.resize(12); }},
      {"wrong magic", [](std::vector<uint8_t>& p) { p[0] ^= 1; }},
      {"wrong version", [](std::vector<uint8_t>& p) { WriteLE32(p, 4, 1); }},
      {"unknown pixel format", [](std::vector<uint8_t>& p) { WriteLE32(p, 28, 2); }},
      {"entry table past the end", [](std::vector<uint8_t>& p) { WriteLE32(p, 8, 3); }},
      {"huge entry count", [](std::vector<uint8_t>& p) { WriteLE32(p, 8, 0xFFFFFFFF); }},
      {"pixels cut short", [](std::vector<uint8_t>& p) { p.resize(63); }},
      {"pixels past the end", [](std::vector<uint8_t>& p) { WriteLE32(p, 24, 3); }},
      {"offset past the end", [](std::vector<uint8_t>& p) { WriteLE32(p, 32, 0xFFFFFFF0); }},
      {"unaligned offset", [](std::vector<uint8_t>& p) { WriteLE32(p, 32, 49); }},
      {"zero width", [](std::vector<uint8_t>& p) { WriteLE32(p, 20, 0); }},
      {"size overflowing 32 bits",
       [](std::vector<uint8_t>& p) {
         // 0x10000 * 0x10000 * 4 is 2^34, which is 0 in 32 bits and would pass for an empty
         // picture that fits.
         WriteLE32(p, 20, 0x10000);
         WriteLE32(p, 24, 0x10000);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh pack for each row keeps one row's damage out of the next.
    std::vector<uint8_t> pack = OneEntryPack();
    row.damage(pack);
    SkinPackEntry entry{};
    EXPECT_FALSE(FindSkinPackEntry(pack, 7, entry));
  }
}

}  // namespace
