// The skin bitmaps: every id the widgets and the view load exists at its exact size, in
// a 24-bit format, and the strips hold frames that differ where a widget shows the
// difference (on and off, unlit and lit, knob positions).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <set>

#include "res/ResourceIds.h"
#include "res/Skin.h"

namespace {

using namespace Calyxon::Res;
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
    {kBitmapBackground, 703, 678, 1},
    {kBitmapCloseButton, 29, 10, 1},
    {kBitmapMinimiseButton, 29, 10, 1},
    {kBitmapHeader, 640, 121, 1},
    {kBitmapInputPage, 640, 358, 1},
    {kBitmapOutputPage, 640, 358, 1},
    {kBitmapMixPage, 640, 358, 1},
    {kBitmapAdatPage, 640, 358, 1},
    {kBitmapDiagramPage, 640, 358, 1},
    {kBitmapTabInput, 158, 17, 2},
    {kBitmapTabOutput, 186, 17, 2},
    {kBitmapTabMixAo12, 92, 17, 2},
    {kBitmapTabMixAo34, 92, 17, 2},
    {kBitmapTabMixAo56, 92, 17, 2},
    {kBitmapTabMixAo78, 92, 17, 2},
    {kBitmapTabMixDo12, 92, 17, 2},
    {kBitmapTabMixHeadphones, 92, 17, 2},
    {kBitmapTabAdat, 122, 17, 2},
    {kBitmapTabDiagram, 128, 17, 2},
    {kBitmapHelpButton, 36, 36, 1},
    {kBitmapSaveButton, 36, 36, 1},
    {kBitmapLoadButton, 36, 36, 1},
    {kBitmapIdentify, 140, 16, 2},
    {kBitmapLineUpPlus4, 40, 16, 2},
    {kBitmapLineUpMinus10, 40, 16, 2},
    {kBitmapClipsafe, 80, 16, 2},
    {kBitmapPhantom, 80, 16, 2},
    {kBitmapPhase, 80, 16, 2},
    {kBitmapDiUnlocked, 80, 16, 2},
    {kBitmapDiAsync, 80, 16, 2},
    {kBitmapMasterAssign, 80, 16, 2},
    {kBitmapMute, 80, 16, 2},
    {kBitmapHeadphoneBus, 80, 16, 2},
    {kBitmapSolo, 80, 16, 2},
    {kBitmapVolumeLock, 80, 16, 2},
    {kBitmapMidSide, 172, 16, 2},
    {kBitmapStereoLink, 172, 16, 2},
    {kBitmapAdatSend, 110, 16, 2},
    {kBitmapAdatReturn, 110, 16, 2},
    {kBitmapOverload, 34, 19, 2},
    {kBitmapClipsafeActivity, 34, 19, 2},
    {kBitmapNumberWindow, 40, 16, 1},
    {kBitmapVolumeNumberWindow, 40, 16, 1},
    {kBitmapBufferNumberWindow, 40, 16, 1},
    {kBitmapPictureInst, 40, 16, 1},
    {kBitmapPictureMic, 40, 16, 1},
    {kBitmapPictureLine, 40, 16, 1},
    {kBitmapBusAo12, 40, 15, 1},
    {kBitmapBusAo34, 40, 15, 1},
    {kBitmapBusAo56, 40, 15, 1},
    {kBitmapBusAo78, 40, 15, 1},
    {kBitmapBusDo12, 40, 15, 1},
    {kBitmapBusHeadphones, 40, 15, 1},
    {kBitmapFaderTrack, 20, 199, 1},
    {kBitmapInstThumb, 14, 33, 1},
    {kBitmapMicThumb, 14, 33, 1},
    {kBitmapMixThumb, 14, 33, 1},
    {kBitmapPanKnob, 1640, 40, 41},
    {kBitmapVolumeKnob1, 624, 104, 6},
    {kBitmapVolumeKnob2, 832, 104, 8},
    {kBitmapVolumeKnob3, 832, 104, 8},
    {kBitmapVolumeKnob4, 728, 104, 7},
    {kBitmapMeter, 34, 159, 2},
    // Selector parts: list strips (normal, highlighted), button, text and disabled strips.
    {kBitmapUnitSelectorList, 540, 16, 2},
    {kBitmapUnitSelectorButton, 70, 16, 1},
    {kBitmapUnitSelectorText, 200, 16, 1},
    {kBitmapSelector70List, 140, 16, 2},
    {kBitmapSelector70Button, 70, 16, 1},
    {kBitmapSelector60List, 120, 16, 2},
    {kBitmapSelector60Button, 60, 16, 1},
    {kBitmapSelector90List, 180, 16, 2},
    {kBitmapSelector90Button, 90, 16, 1},
    {kBitmapSelector80List, 160, 16, 2},
    {kBitmapSelector80Button, 80, 16, 1},
    {kBitmapSelector56List, 112, 16, 2},
    {kBitmapSelector56InputButton, 56, 16, 1},
    {kBitmapSelector56OutputButton, 56, 16, 1},
    {kBitmapSelector56Disabled, 56, 16, 1},
    {kBitmapMixSourceButton, 56, 16, 1},
    {kBitmapMixSourceDefeated, 56, 16, 1},
    {kBitmapFilterList, 80, 16, 2},
    {kBitmapFilterFlat, 40, 16, 1},
    {kBitmapFilter80Hz, 40, 16, 1},
    {kBitmapFilterRiaa, 40, 16, 1},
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

TEST_F(SkinTest, EveryBitmapExistsAtItsExactSizeAtBothScales) {
  for (const Expected& e : kExpected) {
    for (int scale : kSkinScales) {
      SCOPED_TRACE(e.id * 10 + scale);
      const QImage image = SkinImage(e.id, scale);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), QSize(e.width, e.height) * scale);
      // Opaque 24-bit colour, but for the window background and its transparent outside.
      EXPECT_EQ(image.format(), e.id == kBitmapBackground ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    }
    EXPECT_EQ(SkinSize(e.id), QSize(e.width, e.height));
    EXPECT_EQ(e.width % e.frames, 0);
  }
  EXPECT_TRUE(SkinImage(kBitmapMeter, 3).isNull());
  EXPECT_TRUE(SkinImage(kBitmapMeter, 0).isNull());
}

TEST_F(SkinTest, TheScaleTwoSetIsDrawnNotResampled) {
  // A picture drawn at twice the pixels has detail of its own: it differs from the scale-1
  // picture with every pixel doubled, most at the edges of its legends and shapes.
  for (int id : {kBitmapHeader, kBitmapInputPage, kBitmapMixPage}) {
    SCOPED_TRACE(id);
    const QImage one = SkinImage(id, 1);
    const QImage doubled =
        one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage two = SkinImage(id, 2);
    ASSERT_EQ(two.size(), doubled.size());
    int differing = 0;
    for (int y = 0; y < two.height(); ++y) {
      for (int x = 0; x < two.width(); ++x) {
        const QRgb a = two.pixel(x, y);
        const QRgb b = doubled.pixel(x, y);
        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                std::abs(qBlue(a) - qBlue(b)) >
            48)
          ++differing;
      }
    }
    EXPECT_GT(differing, two.width() * two.height() / 50);
  }
}

TEST_F(SkinTest, TheBackgroundIsTransparentWhereTheWindowIsCutOutAtBothScales) {
  // The window's shape comes from the scale-1 picture: the scale-2 picture is transparent
  // on exactly its doubled pixels, so nothing it draws is cut off and no hole shows.
  const QImage one = SkinImage(kBitmapBackground, 1);
  const QImage two = SkinImage(kBitmapBackground, 2);
  ASSERT_EQ(two.size(), one.size() * 2);
  int wrong = 0;
  for (int y = 0; y < two.height(); ++y) {
    for (int x = 0; x < two.width(); ++x) {
      const bool clear = qAlpha(one.pixel(x / 2, y / 2)) == 0;
      const QRgb c = two.pixel(x, y);
      if (clear ? c != 0 : qAlpha(c) != 255) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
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
  // Every id around and between the skin's own, the gaps in its numbering included.
  std::set<int> known;
  for (const Expected& e : kExpected) known.insert(e.id);
  for (int id = -1; id <= 1200; ++id) {
    if (known.count(id)) continue;
    SCOPED_TRACE(id);
    EXPECT_TRUE(SkinImage(id).isNull());
    EXPECT_TRUE(SkinSize(id).isEmpty());
  }
}

TEST_F(SkinTest, BackgroundIsTransparentOutsideThePanelOnly) {
  // The outside is drawn in the colour key and made transparent when the skin is drawn,
  // so that no green pixel is ever painted.
  const QImage bg = SkinImage(kBitmapBackground);
  ASSERT_EQ(bg.size(), QSize(703, 678));
  for (QPoint p : {QPoint(0, 0), QPoint(702, 0), QPoint(0, 677), QPoint(702, 677)}) {
    SCOPED_TRACE(p.x() * 1000 + p.y());
    EXPECT_EQ(bg.pixel(p), 0u);
  }
  // The view's area and the two buttons' places are solid panel.
  for (QPoint p :
       {QPoint(351, 339), QPoint(30, 145), QPoint(669, 627), QPoint(660, 112), QPoint(626, 112)}) {
    SCOPED_TRACE(p.x() * 1000 + p.y());
    EXPECT_EQ(qAlpha(bg.pixel(p)), 255);
  }
}

TEST_F(SkinTest, PageBackgroundsLeaveFourRowsThatTheFrameColourContinuesTheBezel) {
  // The view (483 rows at y = 145 of the window) shows the header and one page background;
  // the rows they leave are filled with the frame colour, which must be the bezel's own.
  for (int id :
       {kBitmapInputPage, kBitmapOutputPage, kBitmapMixPage, kBitmapAdatPage, kBitmapDiagramPage}) {
    EXPECT_EQ(SkinSize(id).height(), kPageBackgroundHeight) << id;
  }
  EXPECT_EQ(SkinSize(kBitmapHeader).height(), kHeaderHeight);
  EXPECT_EQ(483 - kHeaderHeight - kPageBackgroundHeight, 4);
  const QImage bg = SkinImage(kBitmapBackground);
  ASSERT_FALSE(bg.isNull());
  // Under the view, across its width: the bezel.
  for (int x : {40, 200, 350, 500, 660}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(bg.pixel(x, 145 + 483 + 1) & 0xFFFFFF, kFrameFillColour & 0xFFFFFF);
  }
}

TEST_F(SkinTest, BackgroundHasNoGreenFringeAndNoHolesInThePanel) {
  // Only the exact key pixels were made transparent: an edge blended towards green would
  // stay visible as a green fringe, and a transparent pixel inside the panel would be a
  // hole. Every pixel is either transparent or opaque.
  for (int scale : kSkinScales) {
    SCOPED_TRACE(scale);
    const QImage bg = SkinImage(kBitmapBackground, scale);
    ASSERT_FALSE(bg.isNull());
    const QRect inside(20 * scale, 20 * scale, 663 * scale, 638 * scale);
    int fringe = 0;
    int holes = 0;
    int blended = 0;
    for (int y = 0; y < bg.height(); ++y) {
      for (int x = 0; x < bg.width(); ++x) {
        const QRgb c = bg.pixel(x, y);
        if (qAlpha(c) == 0) {
          holes += inside.contains(x, y) ? 1 : 0;
          continue;
        }
        if (qAlpha(c) != 255) ++blended;
        if (qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60) ++fringe;
      }
    }
    EXPECT_EQ(fringe, 0);
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(blended, 0);
  }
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
  for (const Knob& knob :
       {Knob{{kBitmapPanKnob}, 40},
        Knob{{kBitmapVolumeKnob1, kBitmapVolumeKnob2, kBitmapVolumeKnob3, kBitmapVolumeKnob4},
             104}}) {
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
  const QImage strip = SkinImage(kBitmapMeter);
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
  const QImage lit = Frame(SkinImage(kBitmapMeter), 2, 1);
  ASSERT_EQ(lit.size(), QSize(17, 159));
  const QRgb top = lit.pixel(8, 0);       // full scale
  const QRgb bottom = lit.pixel(8, 150);  // far below
  EXPECT_GT(qRed(top), qGreen(top) + 80);
  EXPECT_GT(qGreen(bottom), qRed(bottom) + 80);
  // The unlit column is dark everywhere, so an empty meter reads as off.
  const QImage unlit = Frame(SkinImage(kBitmapMeter), 2, 0);
  for (int y = 0; y < 158; ++y) EXPECT_LT(qGray(unlit.pixel(8, y)), 70) << y;
}

}  // namespace
