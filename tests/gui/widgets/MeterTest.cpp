/*
 * Checks the level meter from the raw level to the painted rows. The threshold tables turn a
 * 16-bit level into a count of steps, and the widget turns such a count into a split row, with the
 * unlit picture above it and the lit one from it down. The widget tests share a fixture that sets
 * the range 0 to 159 before it loads the skin, so the bar starts empty.
 */
#include <cmath>

#include "gui/widgets/Meter.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

TEST(MeterThresholds, AreTheZeroPointThreeDecibelStepsBelowFullScale) {
  // Entry i lies (158 − i) × 0.3 dB below full scale, cut to a whole number: entry 157 is 32768 ×
  // 10^(−0.015), or 31655. Table B does the same for a full scale of 65535.
  const auto& a = MeterTableA();
  const auto& b = MeterTableB();
  EXPECT_EQ(a[0], 139);
  EXPECT_EQ(a[1], 144);
  EXPECT_EQ(a[157], 31655);
  EXPECT_EQ(a[158], 32767);
  EXPECT_EQ(b[0], 279);
  EXPECT_EQ(b[1], 289);
  EXPECT_EQ(b[157], 63311);
  EXPECT_EQ(b[158], 65535);
  for (size_t i = 1; i < a.size(); ++i) {
    EXPECT_GT(a[i], a[i - 1]) << i;
    EXPECT_GT(b[i], b[i - 1]) << i;
  }
  // 20 dB (66.7 steps) below full scale is a tenth of it.
  EXPECT_NEAR(a[158 - 66], 32768 * std::pow(10.0, -0.99), 1.0);
}

TEST(MeterValueFromLevel, CountsTheThresholdsAtOrBelowTheLevel) {
  struct Row {
    std::uint16_t level;
    std::uint8_t scale;
    int value;
  };
  // Scale 0 reads table A, and the other scales tried, 1 and 7, read table B. The lowest threshold
  // has to be passed, so 139 gives 0 and 140 gives 1, while 144 already counts the second. The
  // count ends at 158, even at full scale.
  const Row rows[] = {
      {0, 0, 0},       {139, 0, 0},     {140, 0, 1},     {143, 0, 1}, {144, 0, 2}, {31654, 0, 157},
      {31655, 0, 158}, {32767, 0, 158}, {65535, 0, 158}, {279, 1, 0}, {280, 1, 1}, {289, 1, 2},
      {63311, 1, 158}, {65535, 1, 158}, {279, 7, 0},     {140, 1, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MeterValueFromLevel(r.level, r.scale), r.value)
        << "level " << r.level << " scale " << int{r.scale};
}

class MeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    meter = new Meter(&parent);
    meter->setGeometry(31, 252, 17, 159);
    ASSERT_TRUE(meter->SetRange(0, 159));
    ASSERT_TRUE(meter->Load());
  }
  Testing::RecordingParent parent;
  Meter* meter = nullptr;
};

TEST_F(MeterTest, ANewMeterShowsAnEmptyBarAndSettingZeroRepaintsNothing) {
  EXPECT_EQ(meter->SplitRow(), 158);
  // The first showing paints the meter, so it is flushed before the counter starts.
  parent.show();
  Testing::FlushPaints();
  Testing::PaintCounter paints(meter);
  EXPECT_FALSE(meter->SetValue(0));
  EXPECT_FALSE(meter->SetValue(-3));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 0);
  EXPECT_TRUE(meter->SetValue(80));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 1);
  EXPECT_FALSE(meter->SetValue(80));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 1);
}

TEST_F(MeterTest, StoresAtMostTheTopOfItsRange) {
  EXPECT_TRUE(meter->SetValue(200));
  EXPECT_EQ(meter->GetValue(), 159);
  // The split row is 158 less the value, so 159 puts it one above the meter.
  EXPECT_EQ(meter->SplitRow(), -1);
}

TEST_F(MeterTest, LightsTheRowsFromTheSplitDown) {
  // The strip holds two pictures side by side, the unlit bar at x = 0 and the lit one at x = 17.
  const QImage& strip = Testing::Skin(Meter::kStripId);
  struct Row {
    std::int32_t value;
    int split;
  };
  // At 159 the painted split is 0, not −1: all rows are lit, just as at 158.
  const Row rows[] = {{0, 158}, {1, 157}, {80, 78}, {158, 0}, {159, 0}};
  for (const Row& r : rows) {
    meter->SetValue(r.value);
    const QImage shot = Testing::Render(*meter);
    EXPECT_TRUE(Testing::SameArea(shot, QRect(0, 0, 17, r.split), strip, {0, 0})) << r.value;
    EXPECT_TRUE(Testing::SameArea(shot, QRect(0, r.split, 17, 159 - r.split), strip, {17, r.split}))
        << r.value;
  }
  // The split row itself is lit and the row above it is not.
  meter->SetValue(80);
  const QImage shot = Testing::Render(*meter);
  EXPECT_EQ(shot.pixel(8, 78), strip.pixel(17 + 8, 78));
  EXPECT_EQ(shot.pixel(8, 77), strip.pixel(8, 77));
}

TEST(Meter, LoadAtTheTopValueFindsTheBarAlreadyPlaced) {
  Meter meter;
  meter.resize(17, 159);
  ASSERT_TRUE(meter.SetRange(0, 159));
  // Before Load the split row is −1, which is where 159 puts it: stored, nothing to move.
  EXPECT_FALSE(meter.SetValue(159));
  EXPECT_EQ(meter.GetValue(), 159);
  // False again means that nothing moved, not that loading failed.
  EXPECT_FALSE(meter.Load());
  EXPECT_EQ(meter.SplitRow(), -1);
}

}  // namespace
}  // namespace Calyxon::GUI
