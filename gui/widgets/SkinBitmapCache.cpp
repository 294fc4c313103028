/*
 * Loads skin pictures by resource id, keeps one entry per id and paints from the density that
 * suits the painter. LoadSkinBitmap fetches the scale-1 picture and gives the entry a closure that
 * can fetch the scale-2 one later. Draw, DrawScaled and Copy all go through ForRatio, which picks
 * the picture and reports its scale; callers' rectangles stay logical until Scaled converts them.
 */
#include "gui/widgets/SkinBitmapCache.h"

#include <QPainter>
#include <cmath>

#include "res/Skin.h"

namespace Calyxon::GUI {
namespace {

constexpr int kDenseScale = 2;

// Held in the backing store's own pixel format, so that painting a frame is a plain copy
// rather than a conversion on every paint; a bitmap with transparent pixels keeps them.
QImage InPaintingFormat(QImage image) {
  if (image.format() == QImage::Format_RGB32 ||
      image.format() == QImage::Format_ARGB32_Premultiplied)
    return image;
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}

QRectF Scaled(QRect r, int scale) {
  return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
}

}  // namespace

// Measures how long each unit axis becomes on the device, so rotation does not change the result;
// with unequal axes the larger wins.
qreal DeviceRatio(const QPainter& p) {
  const QTransform& t = p.deviceTransform();
  return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

SkinBitmap::SkinBitmap(QImage picture, DenseLoader dense)
    : picture_(std::move(picture)), loadDense_(std::move(dense)) {}

const QImage& SkinBitmap::Dense() const {
  if (!denseTried_) {
    // Set before loading, so a failed load is not repeated on every paint.
    denseTried_ = true;
    if (loadDense_) {
      QImage dense = InPaintingFormat(loadDense_());
      // A 40x20 picture needs an 80x40 dense one; with another size, scaled source rectangles
      // would miss their frames.
      if (dense.size() == picture_.size() * kDenseScale) dense_ = std::move(dense);
    }
  }
  return dense_;
}

const QImage& SkinBitmap::ForRatio(qreal ratio, int& scale) const {
  scale = 1;
  // The ratio is tested first, so at 1 or below Dense() never runs and loads nothing.
  if (ratio <= 1.0 || Dense().isNull()) return picture_;
  scale = kDenseScale;
  return dense_;
}

void SkinBitmap::Draw(QPainter& p, QPoint target, QRect source) const {
  const qreal ratio = DeviceRatio(p);
  int scale = 1;
  const QImage& image = ForRatio(ratio, scale);
  // A ratio of 1.5 gets scale 2 and falls through to smooth scaling, as does 2 without a dense
  // picture.
  if (ratio == scale) {
    // One device pixel of the painter per pixel of the picture: a copy.
    if (scale == 1) {
      p.drawImage(target, image, source);
    } else {
      p.drawImage(QRectF(target, QSizeF(source.size())), image, Scaled(source, scale));
    }
    return;
  }
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(target, QSizeF(source.size())), image, Scaled(source, scale));
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void SkinBitmap::DrawScaled(QPainter& p, QRect target) const {
  int scale = 1;
  const QImage& image = ForRatio(DeviceRatio(p), scale);
  p.drawImage(target, image);
}

QImage SkinBitmap::Copy(QRect area, qreal ratio) const {
  int scale = 1;
  const QImage& image = ForRatio(ratio, scale);
  // At scale 2 a 10x10 area yields 20x20 pixels, still 10x10 logical.
  QImage part = image.copy(Scaled(area, scale).toRect());
  part.setDevicePixelRatio(scale);
  return part;
}

SkinBitmapCache::SkinBitmapCache(Loader loader) : loader_(std::move(loader)) {}

SkinBitmapCache& SkinBitmapCache::Instance() {
  static SkinBitmapCache cache([](int id, int scale) { return Res::SkinImage(id, scale); });
  return cache;
}

const SkinBitmap* SkinBitmapCache::LoadSkinBitmap(int id) {
  const auto key = static_cast<unsigned>(id);
  if (auto it = bitmaps_.find(key); it != bitmaps_.end()) return &it->second;
  QImage image = loader_ ? InPaintingFormat(loader_(id, 1)) : QImage();
  if (image.isNull()) return nullptr;
  SkinBitmap::DenseLoader dense = [loader = loader_, id] { return loader(id, kDenseScale); };
  // Map nodes do not move on rehashing, so pointers handed out earlier survive insertions.
  return &bitmaps_.emplace(key, SkinBitmap(std::move(image), std::move(dense))).first->second;
}

}  // namespace Calyxon::GUI
