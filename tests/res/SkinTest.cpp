// The skin bitmaps: every id the widgets and the view load exists at its exact size, in
// a 24-bit format, and the strips hold frames that differ where a widget shows the
// difference (on and off, unlit and lit, knob positions).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <set>

#include "res/Skin.h"

namespace {

using Calyxon::Res::SkinIds;
using Calyxon::Res::SkinImage;
using Calyxon::Res::SkinSize;

struct Expected {
  int id;
  int width;
  int height;
  int frames;
};

// Typed from the widget and view layouts, independent of the generator's own table.
constexpr Expected kExpected[] = {
    {129, 703, 678, 1},
    {130, 29, 10, 1},
    {131, 29, 10, 1},
    {132, 640, 121, 1},
    {133, 640, 358, 1},
    {134, 640, 358, 1},
    {135, 640, 358, 1},
    {136, 640, 358, 1},
    {215, 640, 358, 1},
    {137, 158, 17, 2},
    {138, 186, 17, 2},
    {139, 92, 17, 2},
    {140, 92, 17, 2},
    {141, 92, 17, 2},
    {142, 92, 17, 2},
    {143, 92, 17, 2},
    {144, 92, 17, 2},
    {146, 122, 17, 2},
    {147, 128, 17, 2},
    {159, 36, 36, 1},
    {162, 36, 36, 1},
    {163, 36, 36, 1},
    {164, 140, 16, 2},
    {165, 40, 16, 2},
    {166, 40, 16, 2},
    {167, 80, 16, 2},
    {168, 80, 16, 2},
    {169, 80, 16, 2},
    {178, 80, 16, 2},
    {179, 80, 16, 2},
    {187, 80, 16, 2},
    {192, 80, 16, 2},
    {193, 80, 16, 2},
    {204, 80, 16, 2},
    {222, 80, 16, 2},
    {180, 172, 16, 2},
    {205, 172, 16, 2},
    {206, 110, 16, 2},
    {207, 110, 16, 2},
    {182, 34, 19, 2},
    {183, 34, 19, 2},
    {175, 40, 16, 1},
    {194, 40, 16, 1},
    {220, 40, 16, 1},
    {184, 40, 16, 1},
    {185, 40, 16, 1},
    {186, 40, 16, 1},
    {195, 40, 15, 1},
    {196, 40, 15, 1},
    {197, 40, 15, 1},
    {198, 40, 15, 1},
    {199, 40, 15, 1},
    {200, 40, 15, 1},
    {170, 20, 199, 1},
    {171, 14, 33, 1},
    {172, 14, 33, 1},
    {202, 14, 33, 1},
    {203, 1640, 40, 41},
    {188, 624, 104, 6},
    {189, 832, 104, 8},
    {190, 832, 104, 8},
    {191, 728, 104, 7},
    {181, 34, 159, 2},
    // Selector parts: list strips (normal, highlighted), button, text and disabled strips.
    {150, 540, 16, 2},
    {149, 70, 16, 1},
    {152, 200, 16, 1},
    {151, 140, 16, 2},
    {157, 70, 16, 1},
    {154, 120, 16, 2},
    {153, 60, 16, 1},
    {156, 180, 16, 2},
    {155, 90, 16, 1},
    {161, 160, 16, 2},
    {160, 80, 16, 1},
    {177, 112, 16, 2},
    {174, 56, 16, 1},
    {176, 56, 16, 1},
    {214, 56, 16, 1},
    {218, 56, 16, 1},
    {217, 56, 16, 1},
    {211, 80, 16, 2},
    {173, 40, 16, 1},
    {212, 40, 16, 1},
    {213, 40, 16, 1},
};

class SkinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "res_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) app_ = new QGuiApplication(argc, argv);
  }
  static QGuiApplication* app_;
};
QGuiApplication* SkinTest::app_ = nullptr;

QImage Frame(const QImage& strip, int frames, int index) {
  const int w = strip.width() / frames;
  return strip.copy(index * w, 0, w, strip.height());
}

TEST_F(SkinTest, EveryBitmapExistsAtItsExactSizeIn24BitColour) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.id);
    const QImage image = SkinImage(e.id);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(e.width, e.height));
    EXPECT_EQ(SkinSize(e.id), QSize(e.width, e.height));
    EXPECT_TRUE(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_RGB888);
    EXPECT_EQ(e.width % e.frames, 0);
  }
}

TEST_F(SkinTest, ListsExactlyTheBitmapsTheWidgetsUse) {
  std::set<int> expected;
  for (const Expected& e : kExpected) expected.insert(e.id);
  const std::vector<int> ids = SkinIds();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), expected);
  EXPECT_EQ(ids.size(), expected.size());
}

TEST_F(SkinTest, UnknownIdsGiveNullImages) {
  for (int id : {0, 128, 145, 148, 158, 201, 216, 221, 1000, -1}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(SkinImage(id).isNull());
    EXPECT_TRUE(SkinSize(id).isEmpty());
  }
}

TEST_F(SkinTest, BackgroundIsPureGreenOutsideThePanelOnly) {
  const QImage bg = SkinImage(129);
  ASSERT_EQ(bg.size(), QSize(703, 678));
  const QRgb green = qRgb(0, 255, 0);
  for (QPoint p : {QPoint(0, 0), QPoint(702, 0), QPoint(0, 677), QPoint(702, 677)}) {
    SCOPED_TRACE(p.x() * 1000 + p.y());
    EXPECT_EQ(bg.pixel(p) & 0xFFFFFF, green & 0xFFFFFF);
  }
  // The view's area and the two buttons' places are solid panel.
  for (QPoint p :
       {QPoint(351, 339), QPoint(30, 145), QPoint(669, 627), QPoint(660, 112), QPoint(626, 112)}) {
    SCOPED_TRACE(p.x() * 1000 + p.y());
    EXPECT_NE(bg.pixel(p) & 0xFFFFFF, green & 0xFFFFFF);
  }
}

TEST_F(SkinTest, BackgroundHasNoGreenFringeAndNoHolesInThePanel) {
  // The colour key cuts only exact (0,255,0) pixels: an edge blended towards green would
  // stay visible as a green fringe, and a key pixel inside the panel would be a hole.
  const QImage bg = SkinImage(129);
  ASSERT_FALSE(bg.isNull());
  const QRect inside(20, 20, 663, 638);
  int fringe = 0;
  int holes = 0;
  for (int y = 0; y < bg.height(); ++y) {
    for (int x = 0; x < bg.width(); ++x) {
      const QRgb c = bg.pixel(x, y);
      if ((c & 0xFFFFFF) == 0x00FF00) {
        holes += inside.contains(x, y) ? 1 : 0;
        continue;
      }
      if (qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60) ++fringe;
    }
  }
  EXPECT_EQ(fringe, 0);
  EXPECT_EQ(holes, 0);
}

TEST_F(SkinTest, EveryBitmapCarriesArtwork) {
  // A painter that failed would leave a flat fill of its ground colour.
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.id);
    const QImage image = SkinImage(e.id);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 8; ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 8u);
  }
}

TEST_F(SkinTest, TwoFrameStripsShowOnDifferentFromOff) {
  for (const Expected& e : kExpected) {
    if (e.frames != 2) continue;
    SCOPED_TRACE(e.id);
    const QImage strip = SkinImage(e.id);
    EXPECT_NE(Frame(strip, 2, 0), Frame(strip, 2, 1));
  }
}

TEST_F(SkinTest, KnobFramesAllDiffer) {
  struct Knob {
    std::vector<int> strips;
    int size;
  };
  for (const Knob& knob : {Knob{{203}, 40}, Knob{{188, 189, 190, 191}, 104}}) {
    std::vector<QImage> frames;
    for (int id : knob.strips) {
      const QImage strip = SkinImage(id);
      ASSERT_EQ(strip.height(), knob.size);
      for (int f = 0; f < strip.width() / knob.size; ++f)
        frames.push_back(Frame(strip, strip.width() / knob.size, f));
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
      for (std::size_t j = i + 1; j < frames.size(); ++j) {
        EXPECT_NE(frames[i], frames[j]) << "frames " << i << " and " << j;
      }
    }
  }
}

TEST_F(SkinTest, MeterLitColumnDiffersFromUnlitAboveTheFrameLine) {
  const QImage strip = SkinImage(181);
  ASSERT_EQ(strip.size(), QSize(34, 159));
  const QImage unlit = Frame(strip, 2, 0);
  const QImage lit = Frame(strip, 2, 1);
  // Every bar row differs, so each meter step shows; the bottom row is the frame line that
  // both columns share, so an empty bar and a full one end alike.
  for (int y = 0; y < 158; ++y) {
    SCOPED_TRACE(y);
    EXPECT_NE(unlit.copy(0, y, 17, 1), lit.copy(0, y, 17, 1));
  }
  EXPECT_EQ(unlit.copy(0, 158, 17, 1), lit.copy(0, 158, 17, 1));
}

TEST_F(SkinTest, MeterIsGradedFromGreenToRedAtFullScale) {
  const QImage lit = Frame(SkinImage(181), 2, 1);
  ASSERT_EQ(lit.size(), QSize(17, 159));
  const QRgb top = lit.pixel(8, 0);       // full scale
  const QRgb bottom = lit.pixel(8, 150);  // far below
  EXPECT_GT(qRed(top), qGreen(top) + 80);
  EXPECT_GT(qGreen(bottom), qRed(bottom) + 80);
  // The unlit column is dark everywhere, so an empty meter reads as off.
  const QImage unlit = Frame(SkinImage(181), 2, 0);
  for (int y = 0; y < 158; ++y) EXPECT_LT(qGray(unlit.pixel(8, y)), 70) << y;
}

}  // namespace
