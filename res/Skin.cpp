// Serves the skin bitmaps straight out of the linked skin pack: a QImage that wraps the
// read-only pixels, so fetching even the window background costs no decoding and no copy.
#include "res/Skin.h"

#include "res/SkinData.h"
#include "res/SkinLayout.h"
#include "res/SkinPack.h"

namespace Calyxon::Res {

QImage SkinImage(int id, int scale) {
  const SkinLayout* layout = FindSkinLayout(id);
  if (layout == nullptr) return {};
  const std::span<const uint8_t> pack = SkinPackData(scale);
  if (SkinPackScale(pack) != static_cast<uint32_t>(scale)) return {};
  SkinPackEntry entry{};
  if (!FindSkinPackEntry(pack, static_cast<uint32_t>(id), entry)) return {};
  const int width = layout->width * scale;
  const int height = layout->height * scale;
  if (static_cast<int>(entry.width) != width || static_cast<int>(entry.height) != height) return {};
  // The device pixel ratio stays 1: setting it would detach a copy of the read-only pixels.
  return QImage(reinterpret_cast<const uchar*>(entry.pixels), width, height,
                static_cast<qsizetype>(width) * 4,
                entry.format == kSkinPackPremultiplied ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}

QSize SkinSize(int id) {
  const SkinLayout* layout = FindSkinLayout(id);
  if (layout == nullptr) return {};
  return {layout->width, layout->height};
}

std::vector<int> SkinIds() {
  std::vector<int> ids;
  for (const SkinLayout& l : SkinLayouts()) ids.push_back(l.id);
  return ids;
}

}  // namespace Calyxon::Res
