#include "gui/widgets/SkinBitmapCache.h"

#include "res/Skin.h"

namespace Calyxon::GUI {

SkinBitmapCache::SkinBitmapCache(Loader loader) : loader_(std::move(loader)) {}

SkinBitmapCache& SkinBitmapCache::Instance() {
  static SkinBitmapCache cache([](int id) { return Res::SkinImage(id); });
  return cache;
}

const QImage* SkinBitmapCache::LoadSkinBitmap(int id) {
  const auto key = static_cast<unsigned>(id);
  if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return &it->second;
  QImage image = loader_ ? loader_(id) : QImage();
  if (image.isNull()) return nullptr;
  // Held in the backing store's own pixel format, so that painting a frame is a plain
  // copy rather than a conversion on every paint.
  if (image.format() != QImage::Format_RGB32) image = image.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return nullptr;
  return &bitmaps_.emplace(key, std::move(image)).first->second;
}

}  // namespace Calyxon::GUI
