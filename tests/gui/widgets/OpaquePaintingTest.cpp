#include <memory>

#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

// Skinned controls paint over their page's background without claiming opacity, so that
// a page's dirty area stays one rectangle. Meters and lamps, repainted many times a
// second, claim it: Qt then neither erases beneath them nor repaints the page under them.
bool Opaque(const QWidget& w) {
  return w.testAttribute(Qt::WA_OpaquePaintEvent) && w.testAttribute(Qt::WA_NoSystemBackground);
}
bool Transparent(const QWidget& w) {
  return !w.testAttribute(Qt::WA_OpaquePaintEvent) && !w.testAttribute(Qt::WA_NoSystemBackground);
}

TEST(OpaquePainting, OnlyMetersAndLampsClaimOpacityOnceTheyHaveTheirSkin) {
  Meter meter;
  EXPECT_FALSE(Opaque(meter));
  ASSERT_TRUE(meter.Load());
  EXPECT_TRUE(Opaque(meter));

  Button lamp;
  lamp.resize(40, 16);
  lamp.SetRepaintedOften(true);
  EXPECT_FALSE(Opaque(lamp));  // no skin yet: it draws nothing
  ASSERT_TRUE(lamp.Load(kBitmapOverload, Toggle));
  EXPECT_TRUE(Opaque(lamp));
  lamp.SetRepaintedOften(false);
  EXPECT_TRUE(Transparent(lamp));

  Button button;
  button.resize(40, 16);
  ASSERT_TRUE(button.Load(kBitmapMute, Toggle));
  EXPECT_TRUE(Transparent(button));
  button.SetRepaintedOften(true);
  EXPECT_TRUE(Opaque(button));

  Bitmap picture;
  ASSERT_TRUE(picture.Load(kBitmapPictureMic));
  EXPECT_TRUE(Transparent(picture));

  MicSlider slider;
  ASSERT_TRUE(slider.Load(kBitmapMicThumb));
  EXPECT_TRUE(Transparent(slider));

  Pot pot;
  ASSERT_TRUE(pot.Load());
  EXPECT_TRUE(Transparent(pot));

  MasterVolKnob master;
  master.resize(104, 104);
  ASSERT_TRUE(master.Load());
  EXPECT_TRUE(Transparent(master));

  NumberDisplay number;
  number.resize(40, 16);
  ASSERT_TRUE(number.Init(&Testing::TestFont(), kBitmapNumberWindow));
  EXPECT_TRUE(Transparent(number));

  Combo combo;
  combo.resize(56, 16);
  ASSERT_TRUE(
      combo.Init(kBitmapSelector56List, &Testing::TestFont(), kBitmapSelector56OutputButton));
  EXPECT_TRUE(Transparent(combo));
  EXPECT_TRUE(Transparent(*combo.ArrowPart()));
  // The opened list is a window of its own over the desktop: it covers itself.
  combo.OpenList();
  ASSERT_NE(combo.OpenedList(), nullptr);
  EXPECT_TRUE(Opaque(*combo.OpenedList()));
  combo.OpenedList()->close();
}

}  // namespace
}  // namespace Calyxon::GUI
