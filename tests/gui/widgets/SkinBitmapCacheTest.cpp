#include <gtest/gtest.h>

#include <map>

#include "gui/widgets/SkinBitmapCache.h"
#include "res/Skin.h"

namespace Calyxon::GUI {
namespace {

TEST(SkinBitmapCache, LoadsAnIdOnceAndHandsOutTheSameBitmap) {
  std::map<int, int> loads;
  SkinBitmapCache cache([&](int id) {
    ++loads[id];
    return Res::SkinImage(id);
  });
  const QImage* first = cache.LoadSkinBitmap(181);
  const QImage* second = cache.LoadSkinBitmap(181);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(loads[181], 1);
  EXPECT_EQ(first->size(), QSize(34, 159));
  EXPECT_EQ(first->format(), QImage::Format_RGB32);
}

TEST(SkinBitmapCache, AMissingIdIsNoneAndIsTriedAgainEachTime) {
  int loads = 0;
  SkinBitmapCache cache([&](int) {
    ++loads;
    return QImage();
  });
  EXPECT_EQ(cache.LoadSkinBitmap(9999), nullptr);
  EXPECT_EQ(cache.LoadSkinBitmap(9999), nullptr);
  EXPECT_EQ(loads, 2);
}

TEST(SkinBitmapCache, ConvertsOtherFormatsToThePaintingFormat) {
  SkinBitmapCache cache([](int) {
    QImage image(4, 2, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    return image;
  });
  const QImage* image = cache.LoadSkinBitmap(1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->format(), QImage::Format_RGB32);
  EXPECT_EQ(image->pixel(3, 1), qRgb(10, 20, 30));
}

TEST(SkinBitmapCache, ProcessCacheServesTheSkinOfTheProgram) {
  const QImage* strip = SkinBitmapCache::Instance().LoadSkinBitmap(203);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->size(), QSize(1640, 40));
  EXPECT_EQ(SkinBitmapCache::Instance().LoadSkinBitmap(1), nullptr);
}

}  // namespace
}  // namespace Calyxon::GUI
