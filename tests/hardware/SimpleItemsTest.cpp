// The simple-item rows walked against the simulated unit: each row's setter stores by the
// row's rule, sends the row's command with the stored byte, reports when the row says,
// and refuses what the rule or the channel rule refuses without sending anything.
#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/SimpleItems.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SelectedUnitTest;

// The three helpers choose the call by the row's family, so one test body can walk rows of every
// family. They touch the unit only through its public setters and getters, as a host caller would.
class SimpleItems : public Testing::OnEveryDriver<SelectedUnitTest> {
 protected:
  bool Set(const SimpleItem& row, int channel, int value) {
    switch (row.family) {
      case ItemFamily::kUnit:
        return unit->SetUnitItem(row.item, value);
      case ItemFamily::kDigital:
        return unit->SetDigitalItem(row.item, value);
      case ItemFamily::kChannel:
        break;
    }
    // Channel rows leave the switch and end here. With no default label, the compiler can warn
    // when a new family is added without a case.
    return unit->SetChannelItem(channel, row.item, value);
  }
  int Get(const SimpleItem& row, int channel) {
    switch (row.family) {
      case ItemFamily::kUnit:
        return unit->GetUnitItem(row.item);
      case ItemFamily::kDigital:
        return unit->GetDigitalItem(row.item);
      case ItemFamily::kChannel:
        break;
    }
    // The getter takes the item before the channel, while SetChannelItem above takes the channel
    // first. Keep the two orders apart when editing.
    return unit->GetChannelItem(row.item, channel);
  }
  static uint32_t EventOf(const SimpleItem& row) {
    switch (row.family) {
      case ItemFamily::kUnit:
        return WM_APP_UNIT_ITEM_CHANGED;
      case ItemFamily::kDigital:
        return WM_APP_DIGITAL_ITEM_CHANGED;
      case ItemFamily::kChannel:
        break;
    }
    return WM_APP_CHANNEL_ITEM_CHANGED;
  }
};

// A value the rule takes, and the byte it is stored as.
std::pair<int, int> Accepted(const SimpleItem& row) {
  // For a switch, any nonzero value is stored as 1, so 5 shows the folding. A byte keeps its low
  // eight bits: 0x103 becomes 3. A range uses its top value, so that one more is the nearest value
  // to refuse.
  switch (row.rule) {
    case ValueRule::kSwitch:
      return {5, 1};
    case ValueRule::kRange:
      return {row.range.high, row.range.high};
    case ValueRule::kByte:
      return {0x103, 3};
    case ValueRule::kBitDepth:
      return {16, 16};
  }
  return {0, 0};
}

TEST_P(SimpleItems, EveryRowStoresSendsAndReportsByItsRule) {
  for (const SimpleItem& row : kSimpleItems) {
    SCOPED_TRACE(testing::Message() << "family " << int(row.family) << " item " << row.item);
    // Channel rows use the last channel they accept, which makes lastChannel + 1 the first one to
    // refuse further down. The other families ignore the argument.
    const int channel = row.family == ItemFamily::kChannel ? row.lastChannel : 0;
    const auto [value, stored] = Accepted(row);
    (void)events.Take();
    ASSERT_TRUE(Set(row, channel, value));
    EXPECT_EQ(Get(row, channel), stored);
    // Reading the frames also empties the list, so each later call sees only what was sent since
    // this one.
    const auto frames = FramesSent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][Avc::kCommandByte], row.command);
    // A channel frame carries the channel number in its first operand, which pushes the value one
    // byte along.
    const size_t operand = Avc::kFirstOperand + (row.family == ItemFamily::kChannel ? 1 : 0);
    EXPECT_EQ(frames[0][operand], stored);
    if (row.family == ItemFamily::kChannel) {
      EXPECT_EQ(frames[0][Avc::kFirstOperand], channel);
    }
    const auto seen = events.Take();
    if (row.report == ReportWhen::kNever) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].event, EventOf(row));
      EXPECT_EQ(seen[0].wParam, static_cast<uintptr_t>(row.item));
    }

    // Refused by the unit: the store stays, only a report made before the send is made.
    Sim().AddCommandFault(Testing::Refuse(row.command, 0x0A, 1));
    // The value equals the one already stored, and the call still fails, so a setter sends even
    // when nothing changes.
    EXPECT_FALSE(Set(row, channel, value));
    EXPECT_EQ(events.Take().size(), row.report == ReportWhen::kBeforeSend ? 1u : 0u);
    (void)FramesSent();

    // Refused by the rules: nothing stored, nothing sent.
    if (row.rule == ValueRule::kRange || row.rule == ValueRule::kBitDepth) {
      // 17 is not a known bit depth, and high + 1 is just past the range.
      EXPECT_FALSE(Set(row, channel, row.rule == ValueRule::kRange ? row.range.high + 1 : 17));
      EXPECT_EQ(Get(row, channel), stored);
    }
    // A row that already reaches kLastChannel has no further channel to try, so it is skipped.
    if (row.family == ItemFamily::kChannel && row.lastChannel < kLastChannel) {
      EXPECT_FALSE(Set(row, row.lastChannel + 1, value));
    }
    // The frames of the refused send were dropped above, so one found here would come from a call
    // that the rules should have stopped.
    EXPECT_TRUE(FramesSent().empty());
  }
}

TEST(SimpleItemRules, ApplyByRuleAndRange) {
  // FindSimpleItem returns null for an item without a row, as the master volume shows below, so
  // these lookups rely on the row being in the table.
  const SimpleItem& gain = *FindSimpleItem(ItemFamily::kChannel, ChannelItem::kMicGain);
  EXPECT_EQ(ApplyRule(gain, kGainMin), kGainMin);
  EXPECT_EQ(ApplyRule(gain, kGainMax), kGainMax);
  EXPECT_EQ(ApplyRule(gain, kGainMin - 1), std::nullopt);
  EXPECT_EQ(ApplyRule(gain, kGainMax + 1), std::nullopt);
  const SimpleItem& depth = *FindSimpleItem(ItemFamily::kDigital, DigitalItem::kBitDepth);
  for (int v : {0, 3, 16, 24}) EXPECT_EQ(ApplyRule(depth, v), v);
  for (int v : {-1, 4, 15, 20, 32}) EXPECT_EQ(ApplyRule(depth, v), std::nullopt);
  EXPECT_EQ(FindSimpleItem(ItemFamily::kUnit, UnitItem::kMasterVolume), nullptr)
      << "the master volume has its own rules";
  EXPECT_EQ(DigitalRateCode(44100), 1);
  EXPECT_EQ(DigitalRateCode(192000), 6);
  EXPECT_EQ(DigitalRateCode(32000), 0);
  for (int code = 0; code <= 7; ++code) {
    const int32_t rate = DigitalRateOfCode(code);
    // The round trip must give the code back. A code without a rate yields 0 and is compared as 0
    // on both sides, which leaves it out.
    EXPECT_EQ(rate == 0 ? 0 : DigitalRateCode(rate), rate == 0 ? 0 : code);
  }
  // Bit 8 alone brings in bit 9 as well, while bit 9 alone gives nothing: the lower channel of the
  // pair decides for both.
  EXPECT_EQ(PairAssignBits(0x100), 0x300);
  EXPECT_EQ(PairAssignBits(0x200), 0);
}

CALYXON_ON_EVERY_DRIVER(SimpleItems);

}  // namespace
}  // namespace Calyxon::Hardware
