// The monitor mixer: mix items, mix elements, the solo and link rules, whole mixes.
#include <array>

#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;
using Event = EventRecorder::Event;

// The fixture hands over a unit that is already open and selected, so the tests use unit and
// events straight away.
class Mixer : public Testing::OnEveryDriver<Testing::SelectedUnitTest> {};

TEST_P(Mixer, StartsWithEvenInputsLeftOddRightAndTheLastPairLinked) {
  const MixInput in0 = unit->GetMixInput(0, 0), in1 = unit->GetMixInput(0, 1);
  EXPECT_EQ(in0.pan, -20);
  EXPECT_EQ(in1.pan, 20);
  EXPECT_EQ(unit->GetMixInput(5, 10).linked, 1);
  EXPECT_EQ(unit->GetMixInput(5, 11).linked, 1);
  EXPECT_EQ(unit->GetMixInput(5, 9).linked, 0);
}

TEST_P(Mixer, ItemsAndElementsSendTheirFramesAfterReporting) {
  const struct {
    bool element;
    int mix, input, item, value;
    bool accepted;
    std::vector<uint8_t> frame;  // bytes 6 on
    // The high half is the value, the low half the input, or 0xFFFF for items 0 and 3. Gain -64 on
    // input 7 gives 0xFFC0 and 0x0007.
    intptr_t lParam;
  } rows[] = {
      {false, 2, 0, 0, -64, true, {0xE4, 2, 0xFF, 0xC0}, static_cast<int32_t>(0xFFC0FFFF)},
      {false, 1, 0, 3, 4, true, {0xE3, 1, 1}, 0x1FFFF},
      {false, 3, 0, 6, 0, true, {0xE0, 3, 0}, 0},
      {true, 4, 7, 0, -64, true, {0xE6, 4, 7, 0xFF, 0xC0}, static_cast<int32_t>(0xFFC00007)},
      {true, 4, 7, 1, -5, true, {0xE8, 4, 7, 0xFB}, static_cast<int32_t>(0xFFFB0007)},
      {true, 4, 7, 2, 20, true, {0xE7, 4, 7, 20}, (20 << 16) | 7},
      {true, 4, 7, 3, 2, true, {0xE5, 4, 7, 1}, (1 << 16) | 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "mix " << row.mix << " item " << row.item);
    // The two setters order their arguments differently: an element takes the mix first, an item
    // takes its own number first.
    const bool ok = row.element ? unit->SetMixElement(row.mix, row.input, row.item, row.value)
                                : unit->SetMixItem(row.item, row.mix, row.value);
    EXPECT_EQ(ok, row.accepted);
    // Each row expects exactly one frame, so FramesSent has to empty the log for the next row, as
    // Take does for the events.
    const auto frames = FramesSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 6, frames[0].begin() + 6 + row.frame.size()),
              row.frame);
    EXPECT_EQ(events.Take(),
              (std::vector<Event>{{WM_APP_MIX_CHANGED,
                                   static_cast<uintptr_t>(row.mix << 16 | row.item), row.lParam}}));
  }
  EXPECT_EQ(unit->GetMixItem(MixItem::kBusGain, 2), -64);
  EXPECT_EQ(unit->GetMixInput(4, 7).gain, -64);
  const Calyxon::Sim::UnitState state = Sim().State();
  EXPECT_EQ(state.mixes[2].busGain, -64);
  EXPECT_EQ(state.mixes[4].inputs[7].gain, -64);
  // The row asked for 2 and the unit holds 1: the value is brought to 0 or 1 before it goes out.
  EXPECT_EQ(state.mixes[4].inputs[7].mute, 1);
}

TEST_P(Mixer, OutOfRangeArgumentsSendNothing) {
  // Pan and balance run from -20 to 20, mixes from 0 to 5 and inputs from 0 to 11. A bad argument
  // is refused before any frame or event, and the getter answers 0 for a bad mix.
  EXPECT_FALSE(unit->SetMixElement(0, 0, MixElement::kBalance, 21));
  EXPECT_FALSE(unit->SetMixElement(0, 0, MixElement::kPan, -21));
  EXPECT_FALSE(unit->SetMixElement(6, 0, MixElement::kGain, 0));
  EXPECT_FALSE(unit->SetMixElement(0, 12, MixElement::kGain, 0));
  EXPECT_FALSE(unit->SetMixElement(0, 0, 4, 0));
  EXPECT_FALSE(unit->SetMixItem(MixItem::kBusGain, 6, 0));
  EXPECT_FALSE(unit->SetMixItem(1, 0, 0));
  EXPECT_TRUE(FramesSent().empty());
  EXPECT_TRUE(events.Take().empty());
  EXPECT_EQ(unit->GetMixItem(MixItem::kBusGain, 6), 0);
  EXPECT_EQ(unit->GetMixItem(2, 0), 0);
}

TEST_P(Mixer, SoloTakesTheLowestInputOrItsLinkedPair) {
  const struct {
    bool link2;
    int mask, stored;
  } rows[] = {
      {false, 0b1100, 0b0100}, {true, 0b1100, 0b1100}, {true, 0b1000, 0b1100}, {false, 0, 0}};
  for (const auto& row : rows) {
    ASSERT_TRUE(unit->SetMixElement(0, 2, MixElement::kLink, row.link2 ? 1 : 0));
    EXPECT_TRUE(unit->SetMixItem(MixItem::kSolo, 0, row.mask));
    EXPECT_EQ(unit->GetMixItem(MixItem::kSolo, 0), row.stored) << row.mask;
    EXPECT_EQ(Sim().State().mixes[0].soloMask, row.stored) << row.mask;
  }
  // A mask without any input's bit is kept as given (the unit itself refuses it).
  (void)unit->SetMixItem(MixItem::kSolo, 0, 1 << 12);
  EXPECT_EQ(unit->GetMixItem(MixItem::kSolo, 0), 1 << 12);
}

TEST_P(Mixer, LinkingPlacesThePairByBalanceAndUnlinkingSplitsItAgain) {
  ASSERT_TRUE(unit->SetMixElement(1, 0, MixElement::kGain, -512));
  ASSERT_TRUE(unit->SetMixElement(1, 0, MixElement::kMute, 1));
  (void)driver->TakeLog();
  (void)events.Take();
  EXPECT_TRUE(unit->SetMixElement(1, 0, MixElement::kLink, 1));
  EXPECT_EQ(unit->GetMixInput(1, 0).balance, 0);  // (-20 + 20) / 2
  EXPECT_EQ(unit->GetMixInput(1, 1).linked, 1);
  EXPECT_EQ(unit->GetMixInput(1, 1).gain, -512);
  EXPECT_EQ(unit->GetMixInput(1, 1).mute, 1);
  EXPECT_EQ(CommandsSent(), (std::vector<uint8_t>{0xE8, 0xE6, 0xE5, 0xE2}));
  const auto linkEvents = events.Take();
  // One link sends four commands but raises five events. The last is the link itself: item 5 of
  // mix 1, with value 1 in the high half and input 0 in the low.
  ASSERT_EQ(linkEvents.size(), 5u);
  EXPECT_EQ(linkEvents.back(), (Event{WM_APP_MIX_CHANGED, 1 << 16 | 5, 1 << 16}));

  // Unlinking moves one side by twice the balance and leaves the other at its end. Balance 5 gives
  // left -20 + 2 * 5 = -10 and right 20; balance -5 gives left -20 and right 20 - 2 * 5 = 10.
  const struct { int balance, left, right; } rows[] = {{5, -10, 20}, {-5, -20, 10}, {0, -20, 20}};
  for (const auto& row : rows) {
    ASSERT_TRUE(unit->SetMixElement(1, 0, MixElement::kLink, 1));
    ASSERT_TRUE(unit->SetMixElement(1, 0, MixElement::kBalance, row.balance));
    EXPECT_TRUE(unit->SetMixElement(1, 0, MixElement::kLink, 0));
    EXPECT_EQ(unit->GetMixInput(1, 0).pan, row.left) << row.balance;
    EXPECT_EQ(unit->GetMixInput(1, 1).pan, row.right) << row.balance;
    EXPECT_EQ(unit->GetMixInput(1, 1).linked, 0);
  }
  // The rule goes on whatever the unit answers, and still reports true.
  Sim().AddCommandFault(Testing::Refuse(Cmd::kMixInputGain));
  EXPECT_TRUE(unit->SetMixElement(1, 2, MixElement::kLink, 1));
  EXPECT_EQ(unit->GetMixInput(1, 3).linked, 1);
}

TEST_P(Mixer, WholeMixRoundTripsThroughTheUnit) {
  ASSERT_TRUE(unit->SetMixElement(3, 4, MixElement::kGain, -64));
  ASSERT_TRUE(unit->SetMixElement(3, 4, MixElement::kLink, 1));
  // The balance is set after the link because linking works out a new one from the two pans, here
  // (-20 + 20) / 2 = 0, which would replace -7.
  ASSERT_TRUE(unit->SetMixElement(3, 4, MixElement::kBalance, -7));
  ASSERT_TRUE(unit->SetMixElement(3, 6, MixElement::kPan, 9));
  ASSERT_TRUE(unit->SetMixItem(MixItem::kBusGain, 3, -32768));
  ASSERT_TRUE(unit->SetMixItem(MixItem::kBusMute, 3, 1));
  ASSERT_TRUE(unit->SetMixItem(MixItem::kMixSource, 3, 0));

  // Releasing the units and opening again gives a fresh host copy, so the values checked below
  // must have come from the unit.
  Devices::Instance().ReleaseUnits();
  auto fresh = OpenDevice(0);
  EXPECT_EQ(fresh->GetMixItem(MixItem::kMixSource, 3), 0) << "mix sources are read at open";
  // Asking for kWholeMix fetches the mix and answers 1 on success. It has to come before the
  // getters below, which read what it stored.
  EXPECT_EQ(fresh->GetMixItem(MixItem::kWholeMix, 3), 1);
  EXPECT_EQ(fresh->GetMixInput(3, 4).gain, -64);
  EXPECT_EQ(fresh->GetMixInput(3, 4).linked, 1);
  EXPECT_EQ(fresh->GetMixInput(3, 4).balance, -7);
  EXPECT_EQ(fresh->GetMixInput(3, 6).pan, 9);
  EXPECT_EQ(fresh->GetMixInput(3, 6).linked, 0);
  EXPECT_EQ(fresh->GetMixItem(MixItem::kBusGain, 3), -32768);
  EXPECT_EQ(fresh->GetMixItem(MixItem::kBusMute, 3), 1);

  // The CONTROL frame carries the balance command byte for a linked input.
  (void)driver->TakeLog();
  ASSERT_TRUE(fresh->SetMixItem(MixItem::kWholeMix, 3, 0));
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 1u);
  // A head of 14 bytes and 12 inputs of 5 bytes make 74. Input 4 starts at 14 + 20 = 34, with gain
  // -64 as 0xFFC0 in front and command 0xE8 and balance -7 (0xF9) at its end. Input 6 is not
  // linked, so its command byte, at 47, is the pan's 0xE7.
  ASSERT_EQ(frames[0].size(), 74u);
  EXPECT_EQ(frames[0][7], 3);
  const size_t input4 = 14 + 4 * 5;
  EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + input4, frames[0].begin() + input4 + 5),
            (std::vector<uint8_t>{0xFF, 0xC0, 0, 0xE8, 0xF9}));
  EXPECT_EQ(frames[0][14 + 6 * 5 + 3], 0xE7);
}

TEST_P(Mixer, AUnitThatStopsAnsweringMidLinkLeavesTheStoredState) {
  ASSERT_TRUE(driver->UnplugUnit(0));
  // Linking works on the host's own state and reports true even with the unit unplugged. kWholeMix
  // needs the unit in both directions, so the set gives false and the get 0.
  EXPECT_TRUE(unit->SetMixElement(0, 4, MixElement::kLink, 1));
  EXPECT_EQ(unit->GetMixInput(0, 5).linked, 1);
  EXPECT_FALSE(unit->SetMixItem(MixItem::kWholeMix, 0, 0));
  EXPECT_EQ(unit->GetMixItem(MixItem::kWholeMix, 0), 0);
}

CALYXON_ON_EVERY_DRIVER(Mixer);

}  // namespace
}  // namespace Calyxon::Hardware
