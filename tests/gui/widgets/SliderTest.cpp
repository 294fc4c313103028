/*
 * Drives the vertical faders with synthetic mouse events and checks value, thumb position and
 * reports to the parent. The thumb top counts pixel rows from the upper end, so the largest value
 * sits at 0. SetValue places the thumb at the row of its value; a drag goes the other way, leaving
 * the thumb with the pointer and deriving the value from its row. Tracking is reported only when
 * that value changes, and each release sends the position.
 */
#include "gui/widgets/GainTables.h"
#include "gui/widgets/Slider.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::RecordingParent;

class SliderTest : public ::testing::Test {
 protected:
  template <typename S>
  S* Make(int thumb, std::int32_t minimum, std::int32_t maximum, int id) {
    auto* s = new S(&parent, id);
    s->setGeometry(8, 232, 20, 199);
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this method
    // has to return one.
    EXPECT_TRUE(s->Load(thumb));
    EXPECT_TRUE(s->SetRange(minimum, maximum));
    return s;
  }
  // Drags the thumb by its top pixel row + 5 from where it is to thumb top `to`.
  void Drag(Slider* s, std::initializer_list<int> tops) {
    // The pointer stays 5 rows below the thumb top, so each entry is the thumb top after that
    // move. The list must not be empty, as the release reads its last entry.
    const int grab = 5;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, s->ThumbTop() + grab));
    for (int top : tops) QTest::mouseMove(s, QPoint(10, top + grab));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(10, *std::prev(tops.end()) + grab));
  }
  std::vector<std::pair<std::uint16_t, std::int16_t>> Scrolls() {
    std::vector<std::pair<std::uint16_t, std::int16_t>> out;
    for (const auto& r : parent.reports) {
      EXPECT_EQ(r.message.message, WM_VSCROLL);
      EXPECT_EQ(r.delivery, Delivery::Sent);
      // The high word holds 16 bits; the cast restores the sign of gains such as -5120.
      out.emplace_back(LoWord(r.message.wParam),
                       static_cast<std::int16_t>(HiWord(r.message.wParam)));
    }
    return out;
  }
  RecordingParent parent;
};

TEST_F(SliderTest, MicFaderPutsThreePixelsBetweenDecibelSteps) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  // The track is 199 high and the thumb 33, leaving rows 0 to 165 for 55 steps of 3. The row is
  // (65 - value) * 3, so 40 sits at 75; 0 and 99 are first clamped to 10 and 65.
  EXPECT_EQ(s->Travel(), 166);
  const std::pair<std::int32_t, int> rows[] = {{10, 165}, {65, 0},  {40, 75},
                                               {11, 162}, {0, 165}, {99, 0}};
  for (const auto& [value, top] : rows) {
    EXPECT_TRUE(s->SetValue(value));
    EXPECT_EQ(s->ThumbTop(), top) << value;
  }
  EXPECT_TRUE(s->SetValue(65));  // the same value still counts as set
}

TEST_F(SliderTest, ThumbStaysWhereDroppedUntilTheNextSetValue) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(40);
  Drag(s, {76});  // between the positions of 39 (78) and 40 (75)
  // (165 - 76) / 3 rounds down to 29, and 10 + 29 = 39, although row 75 of value 40 is nearer.
  EXPECT_EQ(s->GetValue(), 39);
  EXPECT_EQ(s->ThumbTop(), 76);
  EXPECT_TRUE(s->SetValue(39));
  EXPECT_EQ(s->ThumbTop(), 78);
}

TEST_F(SliderTest, MicFaderDragReportsTheValueOfThePosition) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(10);
  const std::pair<int, std::int32_t> rows[] = {{100, 31}, {0, 65}, {165, 10}, {164, 10}, {162, 11}};
  for (const auto& [top, value] : rows) {
    Drag(s, {top});
    EXPECT_EQ(s->GetValue(), value) << top;
    EXPECT_EQ(s->ThumbTop(), top);
  }
}

TEST_F(SliderTest, MixFaderFollowsTheGainTable) {
  const auto& gains = MixFaderGains();
  const std::pair<int, std::int16_t> table[] = {
      {0, 0},        {1, -65},      {2, -129},     {3, -193},     {4, -256},
      {5, -321},     {79, -5057},   {80, -5120},   {82, -5376},   {139, -12673},
      {140, -12800}, {150, -15360}, {151, -15872}, {164, -22528}, {165, -32768},
  };
  for (const auto& [position, gain] : table)
    EXPECT_EQ(gains[static_cast<size_t>(position)], gain) << position;
  // The gains have to fall strictly, so that a gain in the table maps back to one position.
  for (size_t k = 1; k < gains.size(); ++k) EXPECT_LT(gains[k], gains[k - 1]);

  auto* s = Make<MixSlider>(kBitmapMixThumb, -32768, 0, 231);
  // A gain between two entries takes the lower one: -300 lies between -256 at 4 and -321 at 5 and
  // goes to 5. The master knob's SetGain picks the higher one instead.
  const std::pair<std::int32_t, int> positions[] = {
      {-300, 5}, {0, 0}, {-32768, 165}, {-5120, 80}, {-23000, 165}};
  for (const auto& [value, top] : positions) {
    s->SetValue(value);
    EXPECT_EQ(s->ThumbTop(), top) << value;
  }
  Drag(s, {80});
  EXPECT_EQ(s->GetValue(), -5120);
  EXPECT_EQ(Scrolls().back(), (std::pair<std::uint16_t, std::int16_t>{SB_THUMBPOSITION, -5120}));
}

TEST_F(SliderTest, DragReportsTrackingOnlyForNewValuesAndAlwaysOnePosition) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(40);  // top 75
  Drag(s, {76, 77, 72, 72, 75});
  using P = std::pair<std::uint16_t, std::int16_t>;
  // Tops 76 and 77 both mean 39, 72 means 41 and 75 brings back 40.
  const std::vector<P> expected = {
      {SB_THUMBTRACK, 39}, {SB_THUMBTRACK, 41}, {SB_THUMBTRACK, 40}, {SB_THUMBPOSITION, 40}};
  EXPECT_EQ(Scrolls(), expected);
}

TEST_F(SliderTest, ADragThatEndsWhereItBeganStillSendsOnePosition) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(40);
  Drag(s, {75});
  using P = std::pair<std::uint16_t, std::int16_t>;
  EXPECT_EQ(Scrolls(), (std::vector<P>{{SB_THUMBPOSITION, 40}}));
}

TEST_F(SliderTest, SetValueDuringADragIsRefused) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(40);
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 80));
  QTest::mouseMove(s, QPoint(10, 50));  // top 45: value 50
  EXPECT_TRUE(s->IsDragging());
  // A refused call may change neither value nor thumb, or the thumb would jump from under the
  // pointer.
  EXPECT_FALSE(s->SetValue(12));
  EXPECT_EQ(s->GetValue(), 50);
  EXPECT_EQ(s->ThumbTop(), 45);
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(10, 50));
  EXPECT_TRUE(s->SetValue(12));
  EXPECT_EQ(s->ThumbTop(), 159);
}

TEST_F(SliderTest, PressesOffTheThumbAndDoubleClicksStartNoDrag) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(65);  // thumb at 0 … 32
  // Row 120 is bare track below the thumb. The double click further down does hit the thumb and
  // still starts no drag.
  QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 120));
  QTest::mouseMove(s, QPoint(10, 150));
  EXPECT_FALSE(s->IsDragging());
  QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(10, 150));
  EXPECT_EQ(s->GetValue(), 65);
  QTest::mouseDClick(s, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(s->IsDragging());
  for (const auto& [code, value] : Scrolls()) {
    EXPECT_EQ(code, SB_THUMBPOSITION);  // every release reports the position, nothing else
    EXPECT_EQ(value, 65);
  }
}

TEST_F(SliderTest, PaintsTheThumbOverTheTrack) {
  auto* s = Make<MicSlider>(kBitmapMicThumb, 10, 65, 160);
  s->SetValue(40);
  const QImage shot = Testing::Render(*s);
  EXPECT_TRUE(
      Testing::SameArea(shot, QRect(3, 75, 14, 33), Testing::Skin(kBitmapMicThumb), {0, 0}));
  EXPECT_TRUE(
      Testing::SameArea(shot, QRect(0, 0, 20, 75), Testing::Skin(kBitmapFaderTrack), {0, 0}));
  // Below the thumb the track resumes at 75 + 33 = 108, and 108 + 91 is the full height of 199.
  EXPECT_TRUE(
      Testing::SameArea(shot, QRect(0, 108, 20, 91), Testing::Skin(kBitmapFaderTrack), {0, 108}));
}

}  // namespace
}  // namespace Calyxon::GUI
