// Which member changes the unit model's events mean, and the feed that follows the
// selection from unit to unit without taking anyone else's listener away.
#include <algorithm>
#include <mutex>
#include <vector>

#include "../hardware/SimFixture.h"
#include "ManagerFixture.h"
#include "automation/ChangeFeed.h"
#include "automation/MemberHandlers.h"
#include "hardware/Devices.h"
#include "hardware/Events.h"

namespace Calyxon::Testing {
namespace {

using Automation::Change;
using Automation::ChangeFeed;
using Automation::FindMember;
using Automation::kHandlers;
using Automation::kMembers;
using Automation::Member;
using Automation::Report;
using Automation::Source;
using Hardware::Devices;
namespace H = Hardware;

// Builds the expected change for a member by its table name. Indices left out stay zero because
// params starts value-initialised: C("MixGain", {2}) gives params {2, 0} and a count of 1. The
// copy does not check the length, so a caller must pass no more indices than Change::params holds.
Change C(const char* name, std::initializer_list<int32_t> params = {}) {
  Change change{FindMember(name), {}, static_cast<uint8_t>(params.size())};
  std::copy(params.begin(), params.end(), change.params.begin());
  return change;
}

TEST(ChangeFeedEvents, EachEventNamesTheMemberThatShowsIt) {
  struct Row {
    uint32_t event;
    uintptr_t wParam;
    intptr_t lParam;
    std::vector<Change> changes;
  };
  // An empty list means the event is known to the model but has no member to signal, as for the
  // master volume or a strip's link. For mixes the item and the strip decide together: kBusGain
  // with strip -1 on mix 2 gives MixGain {2}, while kGain with strip 7 gives MixInputGain {2, 7}.
  const Row rows[] = {
      {H::WM_APP_RATE_CHANGED, 0, 0, {C("Samplerate")}},
      {H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kFrontPanelMeters, 1, {C("InputMeters")}},
      {H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kRateConverter, 2, {C("SampleRateConvert")}},
      {H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kIdentify, 1, {C("Identify")}},
      {H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kSyncRole, 6, {C("SyncSource")}},
      {H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kMasterVolume, -256, {}},
      {H::WM_APP_DIGITAL_ITEM_CHANGED, H::DigitalItem::kBitDepth, 16, {C("DO_BitDepthDither")}},
      {H::WM_APP_DIGITAL_ITEM_CHANGED, H::DigitalItem::kInputUnlocked, 1, {C("GetDI_IsLocked")}},
      {H::WM_APP_DIGITAL_ITEM_CHANGED, H::DigitalItem::kChannelStatus, 1, {C("DO_Pro")}},
      {H::WM_APP_CHANNEL_ITEM_CHANGED,
       H::ChannelItem::kMicGain,
       H::EncodeChannelChange(3, 40),
       {C("AI_MicGain", {3})}},
      {H::WM_APP_CHANNEL_ITEM_CHANGED,
       H::ChannelItem::kInputType,
       H::EncodeChannelChange(2, 1),
       {C("GetAI_Type", {2})}},
      {H::WM_APP_CHANNEL_ITEM_CHANGED,
       H::ChannelItem::kHeadphoneSource,
       H::EncodeChannelChange(0, 5),
       {}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(2, H::MixItem::kBusGain),
       H::EncodeMixChange(-1, -512),
       {C("MixGain", {2})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(2, H::MixElement::kGain),
       H::EncodeMixChange(7, -512),
       {C("MixInputGain", {2, 7})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(5, H::MixItem::kBusMute),
       H::EncodeMixChange(-1, 1),
       {C("MixMute", {5})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(5, H::MixElement::kMute),
       H::EncodeMixChange(0, 1),
       {C("MixInputMute", {5, 0})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(1, H::MixElement::kPan),
       H::EncodeMixChange(11, -20),
       {C("MixInputPan", {1, 11})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(1, H::MixElement::kBalance),
       H::EncodeMixChange(4, 3),
       {C("MixInputBalance", {1, 4})}},
      // A solo carries the whole mask, which may look like any strip.
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(0, H::MixItem::kSolo),
       0x0C00,
       {C("MixSolo", {0})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(3, H::MixItem::kMixSource),
       0,
       {C("MixDefeat", {3})}},
      {H::WM_APP_MIX_CHANGED,
       H::EncodeMixTarget(3, H::MixElement::kLink),
       H::EncodeMixChange(2, 1),
       {}},
      {H::WM_APP_DRIVER_NOTIFICATION_3, 0, 0, {}},
  };
  for (const Row& row : rows) {
    // Comparing whole vectors makes a surplus change fail just like a missing or wrong one.
    EXPECT_EQ(ChangeFeed::ChangesOf(row.event, row.wParam, row.lParam), row.changes)
        << std::hex << row.event << " " << row.wParam << " " << row.lParam;
  }
  // A whole mix changes every member of the mix and of its twelve inputs.
  std::vector<Change> mix;
  for (const char* name : {"MixDefeat", "MixSolo", "MixMute", "MixGain"})
    mix.push_back(C(name, {4}));
  // Strips count from 0, so the inputs expected for mix 4 run from {4, 0} to {4, 11}.
  for (int input = 0; input < H::kMixInputCount; ++input) {
    for (const char* name : {"MixInputMute", "MixInputGain", "MixInputPan", "MixInputBalance"}) {
      mix.push_back(C(name, {4, input}));
    }
  }
  const auto whole =
      ChangeFeed::ChangesOf(H::WM_APP_MIX_CHANGED, H::EncodeMixTarget(4, H::MixItem::kWholeMix), 0);
  // 4 members of the mix plus 12 inputs with 4 members each make 52. The literal 12 pins the
  // count: were kMixInputCount to change, this line would fail even if the feed and the list above
  // still agreed.
  EXPECT_EQ(whole.size(), 4u + 12u * 4u);
  // The order within a whole mix is left open; only the set of changes counts, each present once.
  EXPECT_TRUE(std::is_permutation(whole.begin(), whole.end(), mix.begin(), mix.end()));
  // A whole unit changes the members that its status holds.
  std::vector<Change> unit;
  for (const char* name : {"InputMeters", "SampleRateConvert", "Wordclock", "Mode", "Identify"}) {
    unit.push_back(C(name));
  }
  // Unlike the whole mix, this compares in order, so the list above has to follow the sequence in
  // which ChangesOf names the members.
  EXPECT_EQ(ChangeFeed::ChangesOf(H::WM_APP_UNIT_ITEM_CHANGED, H::UnitItem::kWholeUnit, 0), unit);
}

// The event that reports a change of the item, and the change of the member it means.
struct ItemEvent {
  uint32_t event = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  Change change;
};
// Turns one entry of a member's report column into the arguments a unit would send, together with
// the change expected back. Mix, channel and input get the different numbers 2, 3 and 7, so a
// decoder that mixed up two of them would return a visibly wrong index.
ItemEvent EventOf(const Member& member, const Report& report) {
  constexpr int kMix = 2;
  constexpr int kChannel = 3;
  constexpr int kInput = 7;
  const auto item = static_cast<uintptr_t>(report.item);
  switch (report.source) {
    case Source::Rate:
      return {H::WM_APP_RATE_CHANGED, 0, 0, {&member, {}, 0}};
    case Source::Unit:
      return {H::WM_APP_UNIT_ITEM_CHANGED, item, 1, {&member, {}, 0}};
    case Source::Digital:
      return {H::WM_APP_DIGITAL_ITEM_CHANGED, item, 1, {&member, {}, 0}};
    case Source::Channel:
      return {H::WM_APP_CHANNEL_ITEM_CHANGED,
              item,
              H::EncodeChannelChange(kChannel, 1),
              {&member, {kChannel, 0}, 1}};
    // A change of the mix as a whole sends 0 as lParam, with no strip encoded; a bus item encodes
    // strip -1 and an input item a real strip. The expected change carries the input as a second
    // index only in the last case.
    case Source::Mix:
      return {
          H::WM_APP_MIX_CHANGED, H::EncodeMixTarget(kMix, report.item), 0, {&member, {kMix, 0}, 1}};
    case Source::MixBus:
      return {H::WM_APP_MIX_CHANGED,
              H::EncodeMixTarget(kMix, report.item),
              H::EncodeMixChange(-1, 1),
              {&member, {kMix, 0}, 1}};
    case Source::MixInput:
      return {H::WM_APP_MIX_CHANGED,
              H::EncodeMixTarget(kMix, report.item),
              H::EncodeMixChange(kInput, 1),
              {&member, {kMix, kInput}, 2}};
    // Yields an event of 0 and a change without a member. The table walk below skips such entries
    // before it calls this function.
    case Source::None:
      break;
  }
  return {};
}

// Walks the member table: an event of each item in a row's report column means that
// row's member and no other (a whole unit or mix means it among the others).
TEST(ChangeFeedEvents, EveryReportedItemsEventYieldsExactlyItsMembersChange) {
  int reports = 0;
  // kMembers and kHandlers are parallel tables: the same index must mean the same member in both,
  // or each report would be checked against the wrong name.
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const Member& member = kMembers[i];
    for (const Report& report : kHandlers[i].reports.items) {
      // An entry without a source is an unused slot of the column, not a report, so it is neither
      // counted nor checked.
      if (report.source == Source::None) continue;
      SCOPED_TRACE(std::string(member.name));
      ++reports;
      const ItemEvent event = EventOf(member, report);
      const std::vector<Change> changes =
          ChangeFeed::ChangesOf(event.event, event.wParam, event.lParam);
      const bool whole =
          (report.source == Source::Unit && report.item == H::UnitItem::kWholeUnit) ||
          report.item == H::MixItem::kWholeMix;
      // A whole-unit or whole-mix event yields many changes, so this member's need only be among
      // them. For a single item the list must hold this change and nothing else.
      if (whole) {
        EXPECT_NE(std::find(changes.begin(), changes.end(), event.change), changes.end());
      } else {
        EXPECT_EQ(changes, std::vector<Change>{event.change});
      }
    }
  }
  // Guards against a walk that passes because it checked nothing, for instance if the report
  // columns were empty.
  EXPECT_GT(reports, 40);
}

// Every property is signalled when it changes: by the model's reports, or after a
// client's put for the three that the model does not report. (IlluminateLEDs always
// reads true.)
TEST(ChangeFeedEvents, EveryPropertyIsSignalledByTheModelOrAfterItsPut) {
  std::vector<std::string_view> afterPut;
  for (size_t i = 0; i < kMembers.size(); ++i) {
    const Member& member = kMembers[i];
    // Collected before the skip below, so a method or IlluminateLEDs wrongly marked as signalled
    // after its put would still show up in the final list.
    if (ChangeFeed::SignalledAfterPut(member)) afterPut.push_back(member.name);
    if (member.kind == Automation::Kind::Method || member.name == "IlluminateLEDs") continue;
    // Looking at the first slot is enough only while reports fill the column from the front; a
    // property whose first slot is empty counts as unreported and must be signalled after its put.
    EXPECT_TRUE(kHandlers[i].reports.items[0].source != Source::None ||
                ChangeFeed::SignalledAfterPut(member))
        << member.name;
  }
  // The names come out in table order, so reordering these members in kMembers changes the
  // expected list too.
  EXPECT_EQ(afterPut, (std::vector<std::string_view>{"Mode", "Name", "Page"}));
}

// Records what a feed hands on.
struct Sink {
  // Guards changes, because a feed may call back from the directory's worker while the test thread
  // takes the list.
  std::mutex mutex;
  std::vector<Change> changes;
  // The callback keeps the address of this Sink, which must therefore outlive the feed. The tests
  // declare the sink first, so that it is destroyed last.
  ChangeFeed::Sink Callback() {
    return [this](const Change& change) {
      std::lock_guard lock(mutex);
      changes.push_back(change);
    };
  }
  // Hands over what has arrived and leaves the list empty, so each check sees only the changes
  // since the previous one.
  std::vector<Change> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(changes, {});
  }
};

TEST_F(SimTest, TheFeedFollowsTheSelectionAndLeavesOtherListenersAlone) {
  StartWithFirmware(2, {{}});
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_TRUE(Devices::Instance().SelectUnit(0));
  Sink sink;
  // Built after unit 0 is selected, so that selection is not among the changes of the first check.
  // It is held by pointer because the test destroys it midway.
  auto feed = std::make_unique<ChangeFeed>(sink.Callback());
  Automation::DeviceManager manager;

  Put(manager, "AI_MicGain", {1}, 30);
  EXPECT_EQ(sink.Take(), std::vector<Change>{C("AI_MicGain", {1})});

  // Selecting a unit is signalled as a change with no member, whose single index is the unit now
  // selected, here 1.
  EXPECT_EQ(Get(manager, "SelectDevice", {1}), Value(true));
  const Change selected{nullptr, {1, 0}, 1};
  EXPECT_EQ(sink.Take(), std::vector<Change>{selected});
  // This put goes to unit 1. Its arrival shows that the feed now listens to the new selection and
  // not just to the unit it began with.
  Put(manager, "MixMute", {2}, true);
  EXPECT_EQ(sink.Take(), std::vector<Change>{C("MixMute", {2})});

  // Another listener of the selected unit (the view) keeps its events after the feed goes.
  EventRecorder view;
  Devices::Instance().GetUnit(1)->AddListener(&view);
  // From here on the put below must reach the view once and the sink not at all: the feed takes
  // off its own listener and no other.
  feed.reset();
  Put(manager, "AI_Filter", {0}, 1);
  EXPECT_EQ(view.Count(), 1u);
  EXPECT_TRUE(sink.Take().empty());
  // The view was registered by address, so it has to be taken off before it goes out of scope.
  Devices::Instance().GetUnit(1)->RemoveListener(&view);
}

// A put through the model is signalled as its own member and no other.
TEST_F(SimTest, EachPutIsSignalledAsItsOwnMemberOnly) {
  Start();
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_TRUE(Devices::Instance().SelectUnit(0));
  Sink sink;
  ChangeFeed feed(sink.Callback());
  Automation::DeviceManager manager;
  struct Row {
    const char* name;
    std::vector<Value> params;
    Value value;
  };
  // Take follows each put at once, so a row suits only a member whose change arrives before Put
  // returns. Samplerate would not fit, as its change comes through the driver's notification on
  // the directory's worker. The value must also cause exactly one change, since an empty list
  // fails too.
  const Row rows[] = {
      {"AI_Clipsafe", {1}, true},     {"AI_PhantomPower", {2}, true},
      {"AI_PhaseReverse", {3}, true}, {"AI_MidPlusSide", {1}, true},
      {"AI_LineupPlus4", {4}, false}, {"AO_LineupPlus4", {5}, false},
      {"AI_MicGain", {3}, 65},        {"AI_InstGain", {1}, 40},
      {"AI_Filter", {2}, 2},          {"InputMeters", {}, false},
      {"SampleRateConvert", {}, 2},   {"Wordclock", {}, 1},
      {"Identify", {}, true},         {"DO_Samplerate", {}, 96000},
      {"DO_BitDepthDither", {}, 16},  {"DO_SyncSource", {}, 2},
      {"DI_Toslink", {}, 1},          {"DO_Pro", {}, 1},
      {"MixDefeat", {2}, false},      {"MixSolo", {1}, 4},
      {"MixMute", {3}, true},         {"MixGain", {4}, -256},
      {"MixInputMute", {1, 5}, true}, {"MixInputGain", {1, 5}, -512},
      {"MixInputPan", {1, 4}, 7},     {"MixInputBalance", {1, 4}, -3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<int32_t> params;
    // Indices must be given as int32 values; std::get throws for any other alternative.
    for (const Value& param : row.params) params.push_back(std::get<int32_t>(param));
    Change expected{FindMember(row.name), {}, static_cast<uint8_t>(params.size())};
    std::copy(params.begin(), params.end(), expected.params.begin());
    Put(manager, row.name, row.params, row.value);
    EXPECT_EQ(sink.Take(), std::vector<Change>{expected});
  }
}

TEST_F(SimTest, AUnitThatVanishesLeavesClientsWithTheNoUnitDefaults) {
  Start();
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_TRUE(devices.SelectUnit(0));
  Sink sink;
  ChangeFeed feed(sink.Callback());
  Automation::DeviceManager manager;
  Put(manager, "AI_MicGain", {0}, 30);
  EXPECT_EQ(Get(manager, "AI_MicGain", {0}), Value(30));

  // The directory's worker rescans when the driver reports the unit gone.
  const uint64_t seen = devices.RescanGeneration();
  // The generation is read before the unplugging. Read afterwards, it could already include the
  // worker's rescan, and the wait would then run out.
  ASSERT_TRUE(driver->UnplugUnit(0));
  ASSERT_TRUE(devices.WaitForRescan(seen, kEventWait));
  EXPECT_EQ(Get(manager, "GetNumDevices"), Value(0));
  // The 30 put before is gone with its unit: 10 is the answer given when no unit is selected.
  EXPECT_EQ(Get(manager, "AI_MicGain", {0}), Value(10));
  EXPECT_EQ(Get(manager, "Name"), Value(std::string()));
  EXPECT_EQ(Get(manager, "WriteCalibrationData"), Value(false));
  // With no unit left, this put has nothing to change; the test only shows that the manager takes
  // it and goes on answering.
  Put(manager, "AI_MicGain", {0}, 40);
  EXPECT_EQ(Get(manager, "SelectDevice", {0}), Value(false));
  // Clients hear that no unit is selected any more.
  const Change none{nullptr, {-1, 0}, 1};
  const std::vector<Change> changes = sink.Take();
  // Searches instead of comparing the whole list, because the sink was not emptied earlier and
  // still holds the change from the first AI_MicGain put. An index of -1 stands for no selection.
  EXPECT_NE(std::find(changes.begin(), changes.end(), none), changes.end());
}

}  // namespace
}  // namespace Calyxon::Testing
