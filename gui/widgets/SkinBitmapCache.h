// The skin bitmaps, each decoded once and shared by every widget that shows it (thirteen
// fader thumbs, a dozen knobs and dozens of meters use the same few strips).
#pragma once

#include <QImage>
#include <functional>
#include <unordered_map>

namespace Calyxon::GUI {

class SkinBitmapCache {
 public:
  // Produces the bitmap of a resource id; a null image when there is none.
  using Loader = std::function<QImage(int id)>;

  explicit SkinBitmapCache(Loader loader);

  // The process-wide cache, loading from the program's skin resources. Created on first
  // use, lives to exit. User-interface thread only.
  static SkinBitmapCache& Instance();

  // The bitmap of `id`, loaded on the first request. Null when it cannot be loaded;
  // such an id is not entered, so the next request tries again. The pointer stays valid
  // for the cache's life (entries are never removed).
  [[nodiscard]] const QImage* LoadSkinBitmap(int id);

 private:
  Loader loader_;
  std::unordered_map<unsigned, QImage> bitmaps_;
};

}  // namespace Calyxon::GUI
