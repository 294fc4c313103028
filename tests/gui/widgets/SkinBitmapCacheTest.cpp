#include <gtest/gtest.h>

#include <map>

#include "gui/widgets/SkinBitmapCache.h"
#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

TEST(SkinBitmapCache, LoadsAnIdOnceAndHandsOutTheSameBitmap) {
  std::map<int, int> loads;
  SkinBitmapCache cache([&](int id) {
    ++loads[id];
    return Res::SkinImage(id);
  });
  const QImage* first = cache.LoadSkinBitmap(kBitmapMeter);
  const QImage* second = cache.LoadSkinBitmap(kBitmapMeter);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(loads[kBitmapMeter], 1);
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
  const QImage* strip = SkinBitmapCache::Instance().LoadSkinBitmap(kBitmapPanKnob);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->size(), QSize(1640, 40));
  EXPECT_EQ(SkinBitmapCache::Instance().LoadSkinBitmap(1), nullptr);
}

}  // namespace
}  // namespace Calyxon::GUI
