// Event numbers and the packing of their parameters: the numbers are fixed (the view's
// messages and the unit model's events share them) and every encoder has a decoder that
// gives back what went in, negative values included.
#include <gtest/gtest.h>

#include <set>

#include "hardware/Events.h"

namespace Calyxon::Hardware {
namespace {

TEST(Events, NumbersAreTheApplicationMessagesInTheirFixedOrder) {
  const uint32_t numbers[] = {
      WM_APP_UNIT_SELECTED,        WM_APP_RATE_CHANGED,         WM_APP_DRIVER_NOTIFICATION_3,
      WM_APP_NUMBER_ENTERED,       WM_APP_ITEM_RENAMED,         WM_APP_UNIT_ITEM_CHANGED,
      WM_APP_CHANNEL_ITEM_CHANGED, WM_APP_DIGITAL_ITEM_CHANGED, WM_APP_MIX_CHANGED,
      WM_APP_SELECT_PAGE,          WM_APP_CONFIG_FILE,          WM_APP_UNITS_RESCANNED};
  for (uint32_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i], 0x8001 + i);
}

TEST(Events, ParametersPackTheLowAndHighWord) {
  EXPECT_EQ(MakeWParam(0x1234, 0xABCD), 0xABCD1234u);
  EXPECT_EQ(MakeWParam(0x11234, 0x1ABCD), 0xABCD1234u) << "only 16 bits of each";
  // An lParam with a negative high word is negative, as the unit model sends it.
  EXPECT_EQ(MakeLParamSigned(3, -1), static_cast<intptr_t>(static_cast<int32_t>(0xFFFF0003)));
  EXPECT_LT(MakeLParamSigned(3, -1), 0);
  EXPECT_EQ(MakeLParam(102, 0), 102);
  EXPECT_EQ(LoWord(0xABCD1234u), 0x1234);
  EXPECT_EQ(HiWord(0xABCD1234u), 0xABCD);
  EXPECT_EQ(SignedHiWord(static_cast<uintptr_t>(MakeLParamSigned(0, -32768))), -32768);
  EXPECT_EQ(SignedLoWord(static_cast<uintptr_t>(MakeLParamSigned(-20, 0))), -20);
}

TEST(Events, ChannelAndMixParametersRoundTrip) {
  const int values[] = {-32768, -256, -1, 0, 1, 2, 65, 32767};
  std::set<intptr_t> distinct;
  for (int channel = 0; channel < 8; ++channel) {
    for (int value : values) {
      const intptr_t lParam = EncodeChannelChange(channel, value);
      EXPECT_EQ(DecodeChannelChange(lParam), (ChannelChange{channel, value}))
          << channel << " " << value;
      distinct.insert(lParam);
    }
  }
  EXPECT_EQ(distinct.size(), 8 * std::size(values));
  // The value is the low 16 bits of what was set, as a signed number.
  EXPECT_EQ(DecodeChannelChange(EncodeChannelChange(1, 0x18000)).value, -32768);

  for (int mix = 0; mix < 8; ++mix) {
    for (int kind = 0; kind < 9; ++kind) {
      EXPECT_EQ(DecodeMixTarget(EncodeMixTarget(mix, kind)), (MixTarget{mix, kind}));
    }
  }
  EXPECT_EQ(EncodeMixTarget(4, 7), (4u << 16) | 7u);
  for (int strip : {-1, 0, 5, 11}) {
    for (int value : values) {
      EXPECT_EQ(DecodeMixChange(EncodeMixChange(strip, value)), (MixChange{strip, value}))
          << strip << " " << value;
    }
  }
  EXPECT_EQ(EncodeMixChange(-1, 20), (20 << 16) | 0xFFFF) << "the bus is strip 0xFFFF";
}

}  // namespace
}  // namespace Calyxon::Hardware
