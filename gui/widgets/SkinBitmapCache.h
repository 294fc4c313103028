// The skin bitmaps, each decoded once and shared by every widget that shows it (thirteen
// fader thumbs, a dozen knobs and dozens of meters use the same few strips), and painted
// from the picture that suits the screen: the skin is drawn at scale 1 and at scale 2.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <unordered_map>

class QPainter;

namespace Calyxon::GUI {

// Device pixels per logical pixel of what `p` paints on: the screen's device pixel ratio
// for a widget on a screen, the image's for a widget rendered into an image, and any
// scaling the painter itself applies.
[[nodiscard]] qreal DeviceRatio(const QPainter& p);

// One skin bitmap at the densities the skin is drawn in. Its size is the bitmap's size in
// logical pixels, which every layout, frame offset and hit test uses. The scale-2 picture
// is fetched the first time a painter denser than one device pixel per logical pixel
// draws the bitmap, so a panel on ordinary screens never touches it.
class SkinBitmap {
 public:
  // Produces the scale-2 picture (twice the size in pixels); a null image when there is
  // none, and the scale-1 picture is then scaled up instead.
  using DenseLoader = std::function<QImage()>;

  explicit SkinBitmap(QImage picture, DenseLoader dense = {});

  [[nodiscard]] int width() const { return picture_.width(); }
  [[nodiscard]] int height() const { return picture_.height(); }
  [[nodiscard]] QSize size() const { return picture_.size(); }
  // The picture at scale 1.
  [[nodiscard]] const QImage& Picture() const { return picture_; }
  // The picture at scale 2, fetched on the first call; null when the skin has none.
  [[nodiscard]] const QImage& Dense() const;
  [[nodiscard]] bool IsDenseLoaded() const { return denseTried_; }
  // The picture to paint with at `ratio` device pixels per logical pixel, and its scale:
  // scale 1 up to a ratio of 1, else scale 2 (scale 1 when there is no scale-2 picture).
  [[nodiscard]] const QImage& ForRatio(qreal ratio, int& scale) const;

  // Copies the logical rectangle `source` of the bitmap to `target` (logical). At a ratio
  // of 1 or 2 this is a plain copy of pixels; at a fractional ratio (1.25, 1.5, 1.75) the
  // scale-2 picture is scaled down smoothly, so that its sharp text stays sharp.
  void Draw(QPainter& p, QPoint target, QRect source) const;
  // The whole bitmap scaled to `target`.
  void DrawScaled(QPainter& p, QRect target) const;
  // The logical rectangle `area` of the bitmap as an image of its own for a painter at
  // `ratio` (its device pixel ratio set to the picture's scale), e.g. a brush.
  [[nodiscard]] QImage Copy(QRect area, qreal ratio) const;

 private:
  QImage picture_;
  DenseLoader loadDense_;
  mutable QImage dense_;
  mutable bool denseTried_ = false;
};

class SkinBitmapCache {
 public:
  // Produces the bitmap of a resource id drawn at a scale (1 or 2); a null image when
  // there is none.
  using Loader = std::function<QImage(int id, int scale)>;

  explicit SkinBitmapCache(Loader loader);

  // The process-wide cache, loading from the program's skin resources. Created on first
  // use, lives to exit. User-interface thread only.
  static SkinBitmapCache& Instance();

  // The bitmap of `id`, its scale-1 picture loaded on the first request. Null when that
  // cannot be loaded; such an id is not entered, so the next request tries again. The
  // pointer stays valid for the cache's life (entries are never removed).
  [[nodiscard]] const SkinBitmap* LoadSkinBitmap(int id);

 private:
  Loader loader_;
  std::unordered_map<unsigned, SkinBitmap> bitmaps_;
};

}  // namespace Calyxon::GUI
