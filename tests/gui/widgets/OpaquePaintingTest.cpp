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

// A skinned widget covers its whole area itself, so Qt must neither erase beneath it nor
// repaint the view under it: with dozens of meters at 25 Hz that is most of the cost.
bool Opaque(const QWidget& w) {
  return w.testAttribute(Qt::WA_OpaquePaintEvent) && w.testAttribute(Qt::WA_NoSystemBackground);
}

TEST(OpaquePainting, EverySkinnedWidgetPaintsOpaquelyOnceItHasItsSkin) {
  Button button;
  button.resize(40, 16);
  EXPECT_FALSE(Opaque(button));
  ASSERT_TRUE(button.Load(kBitmapMute, Toggle));
  EXPECT_TRUE(Opaque(button));

  Bitmap picture;
  ASSERT_TRUE(picture.Load(kBitmapPictureMic));
  EXPECT_TRUE(Opaque(picture));

  Meter meter;
  ASSERT_TRUE(meter.Load());
  EXPECT_TRUE(Opaque(meter));

  MicSlider slider;
  ASSERT_TRUE(slider.Load(kBitmapMicThumb));
  EXPECT_TRUE(Opaque(slider));

  Pot pot;
  ASSERT_TRUE(pot.Load());
  EXPECT_TRUE(Opaque(pot));

  MasterVolKnob master;
  master.resize(104, 104);
  ASSERT_TRUE(master.Load());
  EXPECT_TRUE(Opaque(master));

  NumberDisplay number;
  number.resize(40, 16);
  ASSERT_TRUE(number.Init(&Testing::TestFont(), kBitmapNumberWindow));
  EXPECT_TRUE(Opaque(number));

  Combo combo;
  combo.resize(56, 16);
  ASSERT_TRUE(
      combo.Init(kBitmapSelector56List, &Testing::TestFont(), kBitmapSelector56OutputButton));
  EXPECT_TRUE(Opaque(combo));
  EXPECT_TRUE(Opaque(*combo.ArrowPart()));
  combo.OpenList();
  ASSERT_NE(combo.OpenedList(), nullptr);
  EXPECT_TRUE(Opaque(*combo.OpenedList()));
  combo.OpenedList()->close();
}

}  // namespace
}  // namespace Calyxon::GUI
