// Analogue channel items and the headphone source.
#include <array>

#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;
using Event = EventRecorder::Event;

// The fixture supplies a selected `unit`, its simulated counterpart through Sim(), and `events`,
// which records what the host announces.
class ChannelItems : public Testing::OnEveryDriver<Testing::SelectedUnitTest> {};

// The rows mark the limits from both sides: microphone gain takes 10 to 65 on channels 0 to 3, and
// instrument gain stops after channel 1. What is sent can differ from what was asked: 0x100 + 10
// goes out as 10, and Clipsafe 5 as 1.
TEST_P(ChannelItems, SettersCheckChannelAndValueThenSendChannelAndStoredValue) {
  const struct {
    int channel, item, value;
    bool valid;
    uint8_t command, sent;
  } rows[] = {
      {3, 3, 65, true, 0xC7, 65},
      {4, 3, 30, false, 0, 0},
      {0, 3, 66, false, 0, 0},
      {0, 3, 9, false, 0, 0},
      {0, 3, 0x100 + 10, true, 0xC7, 10},  // the low byte counts
      {1, 4, 40, true, 0xC8, 40},
      {2, 4, 40, false, 0, 0},
      {7, 1, 0, true, 0xC9, 0},
      {7, 2, 0, true, 0xC6, 0},
      {7, 2, 2, false, 0, 0},
      {2, 5, 1, true, 0xC5, 1},
      {3, 5, 1, false, 0, 0},  // item 5 takes an input pair
      {7, 6, 5, true, 0xC1, 1},
      {3, 7, 1, true, 0xC2, 1},
      {4, 7, 1, false, 0, 0},
      {3, 8, 2, true, 0xC3, 2},
      {3, 8, 3, false, 0, 0},
      {4, 8, 1, false, 0, 0},
      {0, 9, 1, true, 0xC4, 1},
      {5, 9, 1, false, 0, 0},
      {8, 6, 1, false, 0, 0},
      {-1, 6, 1, false, 0, 0},
      {0, 0, 1, false, 0, 0},
      {0, 11, 1, false, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << "channel " << row.channel << " item " << row.item << " = " << row.value);
    EXPECT_EQ(unit->SetChannelItem(row.channel, row.item, row.value), row.valid);
    const auto frames = FramesSent();
    // A refused value must not reach the unit at all. The ASSERT also protects the frames[0]
    // accesses below.
    ASSERT_EQ(frames.size(), row.valid ? 1u : 0u);
    if (!row.valid) {
      EXPECT_TRUE(events.Take().empty());
      continue;
    }
    EXPECT_EQ(frames[0][6], row.command);
    EXPECT_EQ(frames[0][7], row.channel);
    EXPECT_EQ(frames[0][8], row.sent);
    EXPECT_EQ(unit->GetChannelItem(row.item, row.channel), row.sent);
    // The event carries the value as requested, not as stored. For 0x100 + 10 on channel 0 the
    // last argument is 0x010A0000, although 10 was sent and kept, so a receiver wanting the stored
    // value has to read the item.
    EXPECT_EQ(events.Take(),
              (std::vector<Event>{{WM_APP_CHANNEL_ITEM_CHANGED, static_cast<uintptr_t>(row.item),
                                   ((row.value & 0xFFFF) << 16) | row.channel}}));
  }
  // Reading a channel that doesn't exist gives 0.
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kMicGain, 8), 0);
  EXPECT_EQ(Sim().State().channels[3].micGain, 65);
  EXPECT_EQ(Sim().State().channels[7].clipsafe, 1);
}

TEST_P(ChannelItems, RefusedCommandKeepsTheStoreAndSendsNoEvent) {
  Sim().AddCommandFault(Testing::Refuse(Cmd::kPhantom));
  EXPECT_FALSE(unit->SetChannelItem(0, ChannelItem::kPhantom, 1));
  // After the refusal the store reads 1, the value just asked for. The false result is the
  // caller's only sign of failure, as no event follows.
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kPhantom, 0), 1);
  EXPECT_TRUE(events.Take().empty());
}

TEST_P(ChannelItems, HeadphoneSourceReturnsToTheLastOutputPair) {
  const struct {
    // Sources 0 and 3 are remembered, 5 is not. Thus -1 after 5 gives 0 at first, but 3 once 3 has
    // been chosen, and the out-of-range 7 falls back the same way and still succeeds.
    int value, source;
  } steps[] = {{5, 5}, {-1, 0}, {3, 3}, {5, 5}, {-1, 3}, {5, 5}, {7, 3}, {0, 0}};
  for (const auto& step : steps) {
    EXPECT_TRUE(unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, step.value)) << step.value;
    EXPECT_EQ(unit->GetChannelItem(ChannelItem::kHeadphoneSource, 0), step.source) << step.value;
    EXPECT_EQ(Sim().State().headphoneSource, step.source);
  }
  const auto frames = FramesSent();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back()[6], Cmd::kHeadphoneSource);
  EXPECT_EQ(frames.back()[7], 0);
}

TEST_P(ChannelItems, WholeChannelFramesCarryThePartsEachChannelHas) {
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kInstGain, 33));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kMicGain, 44));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kPhase, 1));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kOutputLineup, 0));
  (void)driver->TakeLog();
  // The frame is filled from the stored items, so the settings above must come first; the 0 passed
  // as value doesn't appear as a setting.
  for (int channel : {0, 2, 5})
    ASSERT_TRUE(unit->SetChannelItem(channel, ChannelItem::kWholeChannel, 0));
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 3u);
  // Channel 0: flags (input line-up, phase), filter, mic gain, instrument gain.
  EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 6, frames[0].begin() + 12),
            (std::vector<uint8_t>{0xCF, 0, 0x41, 0, 44, 33}));
  // Channel 2 has no instrument input, channel 5 no preamp: their frames stop earlier.
  EXPECT_EQ(frames[1][10], 10);
  // Byte 10 is channel 2's microphone gain, still at its minimum, and byte 11 would be the
  // instrument gain. In channel 5's flags, 0x03 means both line-ups are set; channel 0 had its
  // output line-up cleared, leaving 0x01 plus 0x40 for phase.
  EXPECT_EQ(frames[1][11], 0);
  EXPECT_EQ(frames[2][8], 0x03);
  EXPECT_EQ(frames[2][9], 0);

  // The unit reports its jacks and settings back through the whole-channel status.
  (void)events.Take();
  ASSERT_TRUE(Sim().PlugInput(1, Calyxon::Sim::InputType::Instrument));
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kWholeChannel, 1), 1);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 1), 2);
  EXPECT_TRUE(events.Take().empty()) << "a whole-channel read sends no events";
}

TEST_P(ChannelItems, OutOfRangeStatusBytesKeepTheStoredValues) {
  // Gain and filter are first moved off their initial values, so that keeping them can be told
  // from resetting them. The status answer has the input type at byte 8, which puts filter and
  // gain at 10 and 11, one byte later than in the command frame.
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kMicGain, 30));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kFilter, 1));
  // The unit reports microphone gain 70 and filter 7: both kept, the read still succeeds.
  Sim().AddCommandFault(Calyxon::Sim::CommandFault::Patch(Cmd::kWholeChannel, 11, 70)
                            .AndPatch(10, 7)
                            .AndPatch(8, 3)
                            .OnlyFor(Avc::kStatus)
                            .Times(1));
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kWholeChannel, 0), 1);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kMicGain, 0), 30);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kFilter, 0), 1);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 0), 0);
  // The same for the whole-unit status: converter and wordclock nibbles of 3 are kept.
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kRateConverter, 1));
  Sim().AddCommandFault(Calyxon::Sim::CommandFault::Patch(Cmd::kWholeUnit, 12, 0x33)
                            .AndPatch(13, 9)
                            .OnlyFor(Avc::kStatus)
                            .Times(1));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kWholeUnit), 1);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kRateConverter), 1);
  // The 9 patched into byte 13 is no valid ADAT mode, so the stored 0 stays.
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kAdatMode), 0);
}

TEST_P(ChannelItems, ClipsafeActivityNeedsClipsafeOn) {
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  block[2] = 0xA1;  // input 0 at the limiter's threshold
  block[3] = 0x86;
  unit->TakeMeterBlock(block);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kClipsafeActive, 0), 0);
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kClipsafe, 1));
  // No new meter block arrives between the two reads. The item is worked out when asked for, from
  // the last block and the present Clipsafe setting.
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kClipsafeActive, 0), 1);
}

// Supplies the driver variants as parameters; without it the TEST_P bodies above would have
// nothing to run with.
CALYXON_ON_EVERY_DRIVER(ChannelItems);

}  // namespace
}  // namespace Calyxon::Hardware
