/*
 * Works buttons with mouse events and checks what they report and what they draw. A recording
 * parent stands in for the view and keeps each message it is given, so a test acts first and then
 * reads the reports. Drawing is checked by rendering a widget to an image and comparing it with
 * the frames of its picture strip. The fixture builds loaded buttons on such a parent, while the
 * tests of window handles, message targets and plain pictures set up their own widgets.
 */
#include <QMouseEvent>

#include "gui/widgets/Bitmap.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Window.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::RecordingParent;

constexpr int kIdentifyStrip = kBitmapIdentify;  // 140×16: two frames of 70×16
constexpr int kMuteStrip = kBitmapMute;          // 80×16: two frames of 40×16

class ButtonTest : public ::testing::Test {
 protected:
  Button* Make(int strip, int mode, QSize size, int id = 104) {
    // The parent owns the button, as Qt parents do, and deletes it when the fixture goes, so no
    // test frees it.
    auto* b = new Button(&parent, id);
    b->setGeometry(QRect(QPoint(10, 10), size));
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // and the test goes on.
    EXPECT_TRUE(b->Load(strip, mode));
    return b;
  }
  void ClickInside(Button* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }
  void ReleaseOutside(Button* b) {
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    // Negative x puts the release left of the button whatever its size; y alone would still be
    // inside the 36 pixel high one.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-8, 30));
  }
  RecordingParent parent;
};

TEST_F(ButtonTest, PushButtonSendsAClickOnEveryReleaseWhereverItIs) {
  Button* b = Make(kBitmapHelpButton, Push, {36, 36}, 102);
  ClickInside(b);
  ReleaseOutside(b);
  ASSERT_EQ(parent.reports.size(), 2u);
  for (const auto& r : parent.reports) {
    EXPECT_EQ(r.message.message, WM_COMMAND);
    // Packed as Windows does it: the control id in the low word, the notification code in the high
    // word.
    EXPECT_EQ(r.message.wParam, MakeWParam(102, BN_CLICKED));
    EXPECT_EQ(r.message.lParam, b->Handle());
    EXPECT_EQ(r.delivery, Delivery::Sent);
  }
  EXPECT_EQ(Window::ControlIdFromHandle(parent.reports[0].message.lParam), 102);
  // A push button has no lasting on state, so even setting it by code leaves it off.
  b->SetOn(true);
  EXPECT_FALSE(b->IsOn());
}

TEST_F(ButtonTest, ToggleReleasedOutsideKeepsItsStateAndSendsNothing) {
  Button* b = Make(kMuteStrip, Toggle, {40, 16});
  ReleaseOutside(b);
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(parent.reports.empty());
  ClickInside(b);
  EXPECT_TRUE(b->IsOn());
  ClickInside(b);
  EXPECT_FALSE(b->IsOn());
  // Only the two clicks inside are counted; the release outside added no report.
  EXPECT_EQ(parent.reports.size(), 2u);
}

TEST_F(ButtonTest, LatchTurnsOnOnceAndOnlyTheViewTurnsItOff) {
  Button* b = Make(kBitmapTabInput, Latch, {79, 17}, 114);
  ClickInside(b);
  EXPECT_TRUE(b->IsOn());
  ClickInside(b);
  EXPECT_TRUE(b->IsOn());
  // The second click meets a latch that is already on, changes nothing and so reports nothing.
  EXPECT_EQ(parent.reports.size(), 1u);
  b->SetOn(false);
  EXPECT_FALSE(b->IsOn());
  EXPECT_EQ(parent.reports.size(), 1u);  // SetOn never reports
}

TEST_F(ButtonTest, DisabledIndicatorTakesNoClicks) {
  Button* b = Make(kBitmapOverload, Toggle, {17, 19}, 0);
  b->setEnabled(false);
  ClickInside(b);
  EXPECT_FALSE(b->IsOn());
  EXPECT_TRUE(parent.reports.empty());
}

TEST_F(ButtonTest, PaintsTheOffFrameOrTheOnFrameOfItsStrip) {
  Button* b = Make(kMuteStrip, Toggle, {40, 16});
  const QImage& strip = Testing::Skin(kMuteStrip);
  EXPECT_TRUE(Testing::SameArea(Testing::Render(*b), QRect(0, 0, 40, 16), strip, {0, 0}));
  b->SetOn(true);
  // The frames lie side by side, 40 pixels apart: the off frame starts at x 0 and the on frame at
  // x 40.
  EXPECT_TRUE(Testing::SameArea(Testing::Render(*b), QRect(0, 0, 40, 16), strip, {40, 0}));
}

TEST_F(ButtonTest, CentredLabelSitsInTheMiddleAndALeftLabelFourPixelsIn) {
  Button* b = Make(kIdentifyStrip, Toggle, {70, 16});
  b->SetFont(&Testing::TestFont());
  b->SetTextColorOff(0xFFFFFF);
  b->SetText(QStringLiteral("Ident"));
  const QImage& strip = Testing::Skin(kIdentifyStrip);

  // What differs from the bare strip is the label, so this rectangle is the area its glyphs cover.
  const QRect centred = Testing::Differences(Testing::Render(*b), strip, {0, 0});
  ASSERT_FALSE(centred.isEmpty());
  const int leftMargin = centred.left();
  // Pixels are counted from 0: a label over pixels 20 to 49 of 70 leaves 20 on the left and 70 - 1
  // - 49 = 20 on the right.
  const int rightMargin = 70 - 1 - centred.right();
  EXPECT_LE(std::abs(leftMargin - rightMargin), 2) << leftMargin << " vs " << rightMargin;
  // A centred label must start well clear of the left inset, or the two alignments could not be
  // told apart.
  EXPECT_GT(leftMargin, 10);

  // Leaves out DT_CENTER, so the text falls back to the left edge while its vertical placement
  // stays.
  b->SetTextFormat(DT_VCENTER | DT_SINGLELINE);
  const QRect left = Testing::Differences(Testing::Render(*b), strip, {0, 0});
  ASSERT_FALSE(left.isEmpty());
  EXPECT_GE(left.left(), kTextInset);
  // Two pixels of leeway, since a glyph's ink may begin a little to the right of where its text
  // starts.
  EXPECT_LE(left.left(), kTextInset + 2);
  EXPECT_EQ(left.height(), centred.height());  // still one vertically centred line
  EXPECT_EQ(left.top(), centred.top());
}

TEST_F(ButtonTest, LabelTakesTheOnColourInTheOnFrame) {
  Button* b = Make(kBitmapPhase, Toggle, {40, 16});
  b->SetFont(&Testing::TestFont());
  b->SetText(QStringLiteral("HI"));
  b->SetOn(true);
  // Renders the same button with a given pair of colours, so that two shots can differ only
  // through the label's colour.
  const auto shot = [&](COLORREF off, COLORREF on) {
    b->SetTextColorOff(off);
    b->SetTextColorOn(on);
    return Testing::Render(*b);
  };
  // In the on frame only the on colour matters.
  EXPECT_NE(shot(0, 0x00FFFF), shot(0, 0xFF0000));
  EXPECT_EQ(shot(0x00FFFF, 0), shot(0xFF0000, 0));
  b->SetOn(false);
  EXPECT_NE(shot(0x00FFFF, 0), shot(0xFF0000, 0));
}

TEST_F(ButtonTest, WithoutItsStripItPaintsNothingAndKeepsItsMode) {
  auto* b = new Button(&parent, 5);
  b->setGeometry(0, 0, 40, 16);
  ASSERT_TRUE(b->Load(kMuteStrip, Toggle));
  // A failed load must leave the mode of the earlier one in place, though it was asked for
  // another.
  EXPECT_FALSE(b->Load(9999, Latch));
  EXPECT_EQ(b->Mode(), Toggle);
  // A button that paints nothing must not claim to be opaque, or Qt would not draw what lies
  // behind it.
  EXPECT_FALSE(b->testAttribute(Qt::WA_OpaquePaintEvent));
  const QImage shot = Testing::Render(*b);
  EXPECT_EQ(shot.pixel(20, 8), QColor(Qt::magenta).rgb());
}

TEST(WindowHandle, NamesTheWindowOnlyWhileItExists) {
  auto w = std::make_unique<Button>(nullptr, 231);
  const LPARAM handle = w->Handle();
  EXPECT_NE(handle, 0);
  EXPECT_EQ(Window::FromHandle(handle), w.get());
  EXPECT_EQ(Window::ControlIdFromHandle(handle), 231);
  w.reset();
  // The handle outlives its window, so it has to be looked up and never used as a pointer; once
  // the window is gone it yields null and id 0.
  EXPECT_EQ(Window::FromHandle(handle), nullptr);
  EXPECT_EQ(Window::ControlIdFromHandle(handle), 0);
}

TEST(WindowTarget, ReportsGoToTheNearestAncestorThatTakesMessages) {
  RecordingParent view;
  // Declared after the view and so destroyed before it, which takes it out of the view's children
  // before the view deletes those that remain.
  QWidget page(&view);  // a plain container between the widget and the view
  auto* b = new Button(&page, 114);
  b->resize(40, 16);
  ASSERT_TRUE(b->Load(kBitmapMute, Toggle));
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(view.reports.size(), 1u);
  RecordingParent other;
  b->SetMessageTarget(&other);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  // An explicit target replaces the ancestor and is not added to it: the view's count stays at 1.
  EXPECT_EQ(view.reports.size(), 1u);
  EXPECT_EQ(other.reports.size(), 1u);
}

TEST(Bitmap, ShowsItsPictureAndStaysBlankWithoutOne) {
  Bitmap picture;
  picture.resize(40, 16);
  // A picture that cannot be found is reported by the return value, and the ground it is rendered
  // on then shows through.
  EXPECT_FALSE(picture.Load(9999));
  EXPECT_EQ(Testing::Render(picture).pixel(3, 3), QColor(Qt::magenta).rgb());
  ASSERT_TRUE(picture.Load(kBitmapPictureMic));
  EXPECT_TRUE(Testing::SameArea(Testing::Render(picture), QRect(0, 0, 40, 16),
                                Testing::Skin(kBitmapPictureMic), {0, 0}));
}

}  // namespace
}  // namespace Calyxon::GUI
