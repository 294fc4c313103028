// Serves the skin bitmaps. Until the generated skin is linked in, every bitmap is a flat
// placeholder of its exact size, each frame a shade of its own.
#include "res/Skin.h"

#include "res/SkinLayout.h"

namespace Calyxon::Res {

QImage SkinImage(int id) {
  const SkinLayout* layout = FindSkinLayout(id);
  if (layout == nullptr) return {};
  QImage image(layout->width, layout->height, QImage::Format_RGB32);
  const int frameWidth = layout->width / layout->frames;
  for (int f = 0; f < layout->frames; ++f) {
    const QRgb shade = qRgb(f * 5, id - 128, 60);
    for (int y = 0; y < layout->height; ++y) {
      // The meter's bottom row is the frame line that both of its columns share.
      const QRgb colour = (id == 181 && y == layout->height - 1) ? qRgb(0, 0, 0) : shade;
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = f * frameWidth; x < (f + 1) * frameWidth; ++x) line[x] = colour;
    }
  }
  if (id == 129) {
    // The colour key cuts the window's shape out of a pure green surround.
    for (int y = 0; y < layout->height; ++y) {
      for (int x = 0; x < layout->width; ++x) {
        if (x < 10 || y < 10 || x >= layout->width - 10 || y >= layout->height - 10)
          image.setPixel(x, y, qRgb(0, 255, 0));
      }
    }
  }
  return image;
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
