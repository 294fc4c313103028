/*
 * Drives the rotary knobs with synthetic mouse events and checks value, painted frame and reports
 * to the parent. Angles are half-turns clockwise from up: a press takes the reference angle, moves
 * turn the angle covered into whole steps of sweep divided by span, and a release sends the
 * closing report. The fixtures give each test a fresh parent that records those reports. The plain
 * pot reports its value, while the master knob treats its value as an index into a gain table and
 * reports the gain.
 */
#include <cmath>
#include <numbers>

#include "gui/widgets/GainTables.h"
#include "gui/widgets/Pot.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::RecordingParent;

// A point at `angle` half-turns (clockwise from up) around `centre`, far out so that the
// pixel grid does not bend the angle noticeably.
QPoint At(QPointF centre, double angle, double radius = 4000) {
  // Screen y grows downwards, hence the minus on the cosine: angle 0.5 lands at (centre.x + 4000,
  // centre.y), to the right.
  const double r = angle * std::numbers::pi;
  return QPointF(centre.x() + radius * std::sin(r), centre.y() - radius * std::cos(r)).toPoint();
}

class PotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pot = new Pot(&parent, 255);
    pot->setGeometry(0, 0, 40, 40);
    ASSERT_TRUE(pot->Load());
    ASSERT_TRUE(pot->SetRange(-20, 20));
  }
  void Press(double angle) { QTest::mousePress(pot, Qt::LeftButton, {}, At(kCentre, angle)); }
  void MoveTo(double angle) { QTest::mouseMove(pot, At(kCentre, angle)); }
  // The release point does not matter: the closing report carries the value left by the last move.
  void Release() { QTest::mouseRelease(pot, Qt::LeftButton, {}, QPoint(0, 0)); }

  // Has to stay the middle of the 40 by 40 geometry set above, or the angles made by At would not
  // match the pot's own.
  static constexpr QPointF kCentre{20, 20};
  RecordingParent parent;
  Pot* pot = nullptr;
};

TEST(PointerAngle, IsClockwiseFromUpInHalfTurns) {
  const QPointF c(20, 20);
  EXPECT_DOUBLE_EQ(PointerAngle(c, {20, 0}), 0.0);
  EXPECT_DOUBLE_EQ(PointerAngle(c, {40, 20}), 0.5);
  EXPECT_DOUBLE_EQ(PointerAngle(c, {0, 20}), -0.5);
  EXPECT_DOUBLE_EQ(PointerAngle(c, {20, 40}), 1.0);
}

TEST_F(PotTest, SmallMovementsAddUpUntilTheyMakeAWholeStep) {
  // Default sweep 1.6 over 40 steps: 0.04 half-turns a step.
  Press(0.30);
  MoveTo(0.35);
  EXPECT_EQ(pot->GetValue(), 1);
  MoveTo(0.38);
  EXPECT_EQ(pot->GetValue(), 1);
  // The moves of 0.03 and 0.02 are each shorter than a step, but together they cover 0.05, so the
  // second step comes here.
  MoveTo(0.40);
  EXPECT_EQ(pot->GetValue(), 2);
  Release();
}

TEST_F(PotTest, EveryMoveReportsTrackingAndEveryReleaseThePosition) {
  Press(0.30);
  MoveTo(0.31);  // too small for a step: reported all the same
  MoveTo(0.40);
  Release();
  ASSERT_EQ(parent.reports.size(), 3u);
  const std::pair<std::uint16_t, std::int16_t> expected[] = {
      {SB_THUMBTRACK, 0}, {SB_THUMBTRACK, 2}, {SB_THUMBPOSITION, 2}};
  for (size_t i = 0; i < 3; ++i) {
    const auto& m = parent.reports[i].message;
    EXPECT_EQ(m.message, WM_HSCROLL);
    EXPECT_EQ(m.lParam, pot->Handle());
    EXPECT_EQ(LoWord(m.wParam), expected[i].first);
    EXPECT_EQ(static_cast<std::int16_t>(HiWord(m.wParam)), expected[i].second);
    EXPECT_EQ(parent.reports[i].delivery, Delivery::Sent);
  }
}

TEST_F(PotTest, TurningOnAgainstTheStopIsNotStoredUp) {
  pot->SetValue(19);
  Press(0.0);
  MoveTo(0.3);  // 7.5 steps asked, one possible
  EXPECT_EQ(pot->GetValue(), 20);
  // From 19 the pointer has now asked for 15 steps. If the 14 excess ones were stored, the small
  // turn back below would leave the value at 20.
  MoveTo(0.6);  // against the stop: absorbed
  EXPECT_EQ(pot->GetValue(), 20);
  MoveTo(0.55);  // one step back from where the pointer is now
  EXPECT_EQ(pot->GetValue(), 19);
  Release();
}

TEST_F(PotTest, CrossingStraightDownCountsTheShortWay) {
  Press(-0.95);
  // The plain difference is 1.9 half-turns, or 47 steps clockwise. The short way is 1.9 - 2 =
  // -0.1, which makes 2.5 steps and is cut towards zero to -2.
  MoveTo(0.95);  // counter-clockwise through the bottom: −0.1 half-turns
  EXPECT_EQ(pot->GetValue(), -2);
  Release();
}

TEST_F(PotTest, PressInTheCentreThirdDoesNothingButTheReleaseStillReports) {
  QTest::mousePress(pot, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(pot->IsDragging());
  QTest::mouseMove(pot, QPoint(39, 20));
  EXPECT_EQ(pot->GetValue(), 0);
  QTest::mouseRelease(pot, Qt::LeftButton, {}, QPoint(39, 20));
  ASSERT_EQ(parent.reports.size(), 1u);
  EXPECT_EQ(LoWord(parent.reports[0].message.wParam), SB_THUMBPOSITION);
  // The zone is the rectangle shrunk by 13 pixels: 12 is outside it.
  QTest::mousePress(pot, Qt::LeftButton, {}, QPoint(12, 20));
  EXPECT_TRUE(pot->IsDragging());
  Release();
}

TEST_F(PotTest, DoubleClickStartsNoDrag) {
  // (2, 2) lies outside the centre zone, where a plain press would start a drag.
  QTest::mouseDClick(pot, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(pot->IsDragging());
}

TEST_F(PotTest, AcceptsValuesFromTheViewDuringADrag) {
  Press(0.3);
  EXPECT_TRUE(pot->SetValue(-7));
  EXPECT_EQ(pot->GetValue(), -7);
  Release();
}

TEST_F(PotTest, ShowsFrameValuePlusTwentyOfItsStrip) {
  // Frames lie side by side, each 40 pixels wide, so value 5 is compared with the strip from x =
  // 40 * 25 = 1000.
  const std::pair<std::int32_t, int> rows[] = {{-20, 0}, {0, 20}, {5, 25}, {20, 40}};
  for (const auto& [value, frame] : rows) {
    pot->SetValue(value);
    EXPECT_EQ(pot->CurrentFrame(), frame);
    EXPECT_TRUE(Testing::SameArea(Testing::Render(*pot), QRect(0, 0, 40, 40),
                                  Testing::Skin(kBitmapPanKnob), {40 * frame, 0}))
        << value;
  }
}

TEST_F(PotTest, RepaintsOnlyWhenTheValueChanges) {
  parent.show();
  pot->show();
  pot->SetValue(3);
  // Lets the paints caused by showing the pot and setting 3 happen first, so that the counter sees
  // none of them.
  Testing::FlushPaints();
  Testing::PaintCounter paints(pot);
  EXPECT_FALSE(pot->SetValue(3));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 0);
  EXPECT_TRUE(pot->SetValue(4));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 1);
}

TEST_F(PotTest, WiderSweepNeedsMoreAngleForAStep) {
  pot->SetSweep(26.0 / 18.0);  // the mixer knobs: 260° over 40 steps, 0.0361 a step
  Press(0.0);
  MoveTo(0.035);
  EXPECT_EQ(pot->GetValue(), 0);
  // One step is 1.444 / 40 = 0.0361 here; at the default step of 0.04 this angle would not move
  // the value yet.
  MoveTo(0.037);
  EXPECT_EQ(pot->GetValue(), 1);
  Release();
}

TEST(MasterVolumeGains, RunFromOffThroughTwoDecibelStepsToZero) {
  const auto& g = MasterVolumeGains();
  // With 256 to the decibel, position 1 is -62 dB, 5 is -40 and 21 is -8, which averages two
  // decibels a position between the last two. From 21 to 29 it is one decibel a position.
  const std::pair<int, std::int16_t> rows[] = {{0, -32768}, {1, -15872}, {2, -13312}, {3, -11776},
                                               {4, -10752}, {5, -10240}, {6, -9728},  {7, -9216},
                                               {21, -2048}, {22, -1792}, {28, -256},  {29, 0}};
  for (const auto& [position, gain] : rows)
    EXPECT_EQ(g[static_cast<size_t>(position)], gain) << position;
}

class MasterKnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    knob = new MasterVolKnob(&parent, 227);
    knob->setGeometry(520, 170, 104, 104);
    ASSERT_TRUE(knob->Load());
    ASSERT_TRUE(knob->SetRange(0, 29));
    knob->SetSweep(1.75);
  }
  RecordingParent parent;
  MasterVolKnob* knob = nullptr;
};

TEST_F(MasterKnobTest, SetGainTakesTheFirstPositionAtOrAboveTheGain) {
  // -2000 lies between -2048 at 21 and -1792 at 22 and takes the higher, 22. -32768 gives position
  // 0, but -32767 already gives 1.
  const std::pair<std::int32_t, std::int32_t> rows[] = {
      {-2048, 21}, {-2000, 22}, {-32768, 0}, {100, 29}, {-32767, 1}, {-15872, 1}, {0, 29}};
  for (const auto& [gain, position] : rows) {
    knob->SetGain(gain);
    EXPECT_EQ(knob->GetValue(), position) << gain;
  }
  EXPECT_FALSE(knob->SetGain(1));  // 30 clamps to 29, already there
}

TEST_F(MasterKnobTest, FramesRunThroughTheFourStripsAndTheLastPositionRepeatsFrame28) {
  struct Row {
    std::int32_t position;
    int strip;
    int frame;
  };
  // The strips start at positions 0, 6, 14 and 22. Position 29 would be frame 29 - 22 = 7 of the
  // last strip and is held at 6.
  const Row rows[] = {
      {0, kBitmapVolumeKnob1, 0},  {5, kBitmapVolumeKnob1, 5},  {6, kBitmapVolumeKnob2, 0},
      {13, kBitmapVolumeKnob2, 7}, {14, kBitmapVolumeKnob3, 0}, {21, kBitmapVolumeKnob3, 7},
      {22, kBitmapVolumeKnob4, 0}, {28, kBitmapVolumeKnob4, 6}, {29, kBitmapVolumeKnob4, 6}};
  for (const Row& r : rows) {
    knob->SetValue(r.position);
    EXPECT_EQ(knob->CurrentFrame(), r.frame) << r.position;
    EXPECT_TRUE(Testing::SameArea(Testing::Render(*knob), QRect(0, 0, 104, 104),
                                  Testing::Skin(r.strip), {104 * r.frame, 0}))
        << r.position;
  }
}

TEST_F(MasterKnobTest, ReportsTheGainOfItsPosition) {
  const QPointF centre(52, 52);
  knob->SetValue(28);
  QTest::mousePress(knob, Qt::LeftButton, {}, At(centre, 0.0));
  QTest::mouseMove(knob, At(centre, 0.2));  // well past the top
  QTest::mouseRelease(knob, Qt::LeftButton, {}, At(centre, 0.2));
  ASSERT_EQ(parent.reports.size(), 2u);
  EXPECT_EQ(knob->GetValue(), 29);
  EXPECT_EQ(static_cast<std::int16_t>(HiWord(parent.reports[1].message.wParam)), 0);
  // Emptied so that index 1 below is again the release, after one tracking report.
  parent.reports.clear();
  knob->SetValue(1);
  QTest::mousePress(knob, Qt::LeftButton, {}, At(centre, 0.0));
  QTest::mouseMove(knob, At(centre, -0.2));
  QTest::mouseRelease(knob, Qt::LeftButton, {}, At(centre, -0.2));
  EXPECT_EQ(knob->GetValue(), 0);
  EXPECT_EQ(static_cast<std::int16_t>(HiWord(parent.reports[1].message.wParam)), -32768);
}

}  // namespace
}  // namespace Calyxon::GUI
