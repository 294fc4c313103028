/*
 * Checks the cache that turns skin ids into bitmaps. It asks a loader for an id at a scale,
 * fetching the scale-1 picture at lookup and the scale-2 picture only when a denser painter draws
 * it. Except for the last test, which uses the cache shared by the process, each test passes in
 * its own loader to count the calls or supply the pictures.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <map>

#include "gui/widgets/SkinBitmapCache.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

TEST(SkinBitmapCache, LoadsAnIdOnceAndHandsOutTheSameBitmap) {
  std::map<int, int> loads;
  SkinBitmapCache cache([&](int id, int scale) {
    // The key keeps id and scale apart, so the count checked below is that of scale 1 alone.
    ++loads[id * 10 + scale];
    return Res::SkinImage(id, scale);
  });
  const SkinBitmap* first = cache.LoadSkinBitmap(kBitmapMeter);
  const SkinBitmap* second = cache.LoadSkinBitmap(kBitmapMeter);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(loads[kBitmapMeter * 10 + 1], 1);
  EXPECT_EQ(first->size(), QSize(34, 159));
  EXPECT_EQ(first->Picture().format(), QImage::Format_RGB32);
}

TEST(SkinBitmapCache, TheDensePictureIsFetchedOnlyWhenAPainterDenserThanOneDrawsIt) {
  std::map<int, int> loads;
  SkinBitmapCache cache([&](int id, int scale) {
    ++loads[scale];
    return Res::SkinImage(id, scale);
  });
  const SkinBitmap* meter = cache.LoadSkinBitmap(kBitmapMeter);
  ASSERT_NE(meter, nullptr);
  QImage plain(34, 159, QImage::Format_RGB32);
  {
    // The painter ends with this block, before the image is compared.
    QPainter p(&plain);
    meter->Draw(p, QPoint(0, 0), QRect(0, 0, 34, 159));
  }
  EXPECT_FALSE(meter->IsDenseLoaded());
  EXPECT_EQ(loads[2], 0);
  EXPECT_EQ(plain, meter->Picture());

  // At a ratio of 2 the scale-2 picture is copied pixel for pixel, in logical coordinates.
  QImage dense(68, 318, QImage::Format_RGB32);
  // The 68 by 318 pixels now count as 34 by 159 logical ones.
  dense.setDevicePixelRatio(2);
  {
    QPainter p(&dense);
    EXPECT_EQ(DeviceRatio(p), 2.0);
    meter->Draw(p, QPoint(0, 0), QRect(17, 0, 17, 159));  // the lit column
  }
  EXPECT_EQ(loads[2], 1);
  ASSERT_EQ(meter->Dense().size(), QSize(68, 318));
  // Logical columns 17 to 33 are dense columns 34 to 67, and they were drawn from device column 0
  // on.
  EXPECT_EQ(dense.copy(0, 0, 34, 318), meter->Dense().copy(34, 0, 34, 318));
  // A copy for a brush carries the picture's scale.
  const QImage part = meter->Copy(QRect(17, 10, 5, 5), 2);
  EXPECT_EQ(part.size(), QSize(10, 10));
  EXPECT_EQ(part.devicePixelRatio(), 2.0);
  EXPECT_EQ(meter->Copy(QRect(17, 10, 5, 5), 1).size(), QSize(5, 5));
}

TEST(SkinBitmapCache, WithoutADensePictureTheScaleOnePictureIsScaledUp) {
  SkinBitmapCache cache([](int, int scale) {
    if (scale != 1) return QImage();
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    return image;
  });
  const SkinBitmap* bitmap = cache.LoadSkinBitmap(1);
  ASSERT_NE(bitmap, nullptr);
  QImage dense(8, 4, QImage::Format_RGB32);
  // Black differs from the picture's colour, so the far corner (7, 3) checked below proves that
  // the scaled picture reaches it.
  dense.fill(Qt::black);
  dense.setDevicePixelRatio(2);
  {
    QPainter p(&dense);
    bitmap->Draw(p, QPoint(0, 0), QRect(0, 0, 4, 2));
  }
  EXPECT_TRUE(bitmap->Dense().isNull());
  EXPECT_EQ(dense.pixel(7, 3), qRgb(10, 20, 30));
}

TEST(SkinBitmapCache, AMissingIdIsNoneAndIsTriedAgainEachTime) {
  int loads = 0;
  SkinBitmapCache cache([&](int, int) {
    ++loads;
    return QImage();
  });
  EXPECT_EQ(cache.LoadSkinBitmap(9999), nullptr);
  EXPECT_EQ(cache.LoadSkinBitmap(9999), nullptr);
  // One call per lookup: the failure is not remembered, and scale 2 is not asked for once scale 1
  // has failed.
  EXPECT_EQ(loads, 2);
}

TEST(SkinBitmapCache, ConvertsOtherFormatsToThePaintingFormat) {
  SkinBitmapCache cache([](int, int) {
    QImage image(4, 2, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    return image;
  });
  const SkinBitmap* bitmap = cache.LoadSkinBitmap(1);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Picture().format(), QImage::Format_RGB32);
  EXPECT_EQ(bitmap->Picture().pixel(3, 1), qRgb(10, 20, 30));
}

TEST(SkinBitmapCache, ProcessCacheServesTheSkinOfTheProgram) {
  const SkinBitmap* strip = SkinBitmapCache::Instance().LoadSkinBitmap(kBitmapPanKnob);
  ASSERT_NE(strip, nullptr);
  // 41 frames of 40 pixels, one for each pan value from -20 to 20.
  EXPECT_EQ(strip->size(), QSize(1640, 40));
  EXPECT_EQ(SkinBitmapCache::Instance().LoadSkinBitmap(1), nullptr);
}

}  // namespace
}  // namespace Calyxon::GUI
