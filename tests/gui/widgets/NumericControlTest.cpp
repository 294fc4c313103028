/*
 * Checks a bounded integer control, whose SetValue clamps and returns whether the stored value
 * changed, and whose SetRange refuses inverted limits and leaves the value alone.
 */
#include <gtest/gtest.h>

#include "gui/widgets/NumericControl.h"

namespace Calyxon::GUI {
namespace {

class Plain : public NumericControl {};

TEST(NumericControl, RefusesAnInvertedRangeAndKeepsTheOldOne) {
  Plain c;
  ASSERT_TRUE(c.SetRange(-20, 20));
  EXPECT_FALSE(c.SetRange(5, 4));
  EXPECT_EQ(c.GetMinimum(), -20);
  EXPECT_EQ(c.GetMaximum(), 20);
  EXPECT_EQ(c.GetSpan(), 40);
}

TEST(NumericControl, NarrowingTheRangeDoesNotClampUntilTheNextSetValue) {
  Plain c;
  ASSERT_TRUE(c.SetValue(50));
  ASSERT_TRUE(c.SetRange(0, 10));
  EXPECT_EQ(c.GetValue(), 50);
  // 50 clamps to 10, which differs from the stored 50, so this counts as a change; the last call
  // finds 10 already there.
  EXPECT_TRUE(c.SetValue(50));
  EXPECT_EQ(c.GetValue(), 10);
  EXPECT_FALSE(c.SetValue(50));
}

TEST(NumericControl, ClampsBelowTheMinimumAndReportsNoChangeForTheSameValue) {
  Plain c;
  EXPECT_FALSE(c.SetValue(-5));  // clamps to 0, which is already stored
  EXPECT_EQ(c.GetValue(), 0);
  EXPECT_TRUE(c.SetValue(101));
  EXPECT_EQ(c.GetValue(), 100);
}

TEST(NumericControl, SpanOfTheWholeIntRangeDoesNotOverflowTheCheck) {
  Plain c;
  // The span of 32768 is one more than a signed 16-bit integer can hold.
  EXPECT_TRUE(c.SetRange(-32768, 0));
  EXPECT_EQ(c.GetSpan(), 32768);
}

}  // namespace
}  // namespace Calyxon::GUI
