// Serves the skin bitmaps straight out of the linked skin pack: a QImage that wraps the
// read-only pixels, so fetching even the window background costs no decoding and no copy.
#include "res/Skin.h"

#include "res/SkinData.h"
#include "res/SkinLayout.h"
#include "res/SkinPack.h"

namespace Calyxon::Res {

QImage SkinImage(int id) {
  const SkinLayout* layout = FindSkinLayout(id);
  if (layout == nullptr) return {};
  SkinPackEntry entry{};
  if (!FindSkinPackEntry(SkinPackData(), static_cast<uint32_t>(id), entry)) return {};
  if (static_cast<int>(entry.width) != layout->width ||
      static_cast<int>(entry.height) != layout->height)
    return {};
  return QImage(reinterpret_cast<const uchar*>(entry.pixels), layout->width, layout->height,
                static_cast<qsizetype>(layout->width) * 4, QImage::Format_RGB32);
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
