// Unit and digital items against the simulated firmware.
#include <array>

#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;
using Event = EventRecorder::Event;

class UnitItems : public Testing::OnEveryDriver<Testing::SelectedUnitTest> {};

TEST_P(UnitItems, SettersSendTheirFrameAndTheUnitTakesTheValue) {
  // The rows share one unit and must run in this order. Row two counts as unchanged only because
  // row one stored -64: 0x1FFC0 cut to 16 bits is 0xFFC0, which is -64 again.
  const struct {
    int item, value;
    std::vector<uint8_t> frame;  // bytes 6 on
    int stored;
    bool event;
  } rows[] = {
      {0, -64, {0xA0, 0xFF, 0xC0}, -64, true},
      {0, 0x1FFC0, {0xA0, 0xFF, 0xC0}, -64, false},   // bit 15 is the sign: no change, nothing sent
      {1, 0x0301, {0xA2, 0x01, 0x03}, 0x0301, true},  // the one low-byte-first operand
      {2, 5, {0xA1, 0x01}, 1, true},
      {3, 7, {0xA3, 0x01}, 1, true},  // reported, so every view of the lock follows at once
      {4, 3, {0xB0, 0x03}, 3, true},
      {5, 2, {0xB1, 0x02}, 2, true},
      {6, 1, {0xB2, 0x01}, 1, true},
      {7, 3, {0xB3, 0x03}, 3, false},
      {13, 15, {0xB7, 0x0F}, 8, false},  // sent only; the stored value comes from the unit
      {14, 1, {0xB8, 0x01}, -1, false},
  };
  for (const auto& row : rows) {
    // An unchanged value is answered with false, the same answer a refusal gets, so the result
    // alone does not tell a caller which it was.
    const bool sends = !(row.item == 0 && row.value == 0x1FFC0);
    EXPECT_EQ(unit->SetUnitItem(row.item, row.value), sends) << "item " << row.item;
    const auto frames = FramesSent();
    if (sends) {
      ASSERT_EQ(frames.size(), 1u) << "item " << row.item;
      EXPECT_EQ(
          std::vector<uint8_t>(frames[0].begin() + 6, frames[0].begin() + 6 + row.frame.size()),
          row.frame);
      EXPECT_EQ(frames[0][0], Avc::kControl);
    } else {
      EXPECT_TRUE(frames.empty()) << "item " << row.item;
    }
    EXPECT_EQ(unit->GetUnitItem(row.item), row.stored) << "item " << row.item;
    EXPECT_EQ(events.Take().size(), row.event ? 1u : 0u) << "item " << row.item;
  }
  const Calyxon::Sim::UnitState state = Sim().State();
  EXPECT_EQ(state.masterVolume, -64);
  EXPECT_EQ(state.assignMask, 0x0301);
  EXPECT_EQ(state.adatMode, 3);
  // The unit did take 15, although the host still reads 8 for this item.
  EXPECT_EQ(state.ledBrightness, 15);
}

TEST_P(UnitItems, UndefinedAndUnchangedItemsSendNothing) {
  // These numbers have no setter, and reading 15 or 18 below gives -1 instead of a value.
  for (int item : {8, 10, 15, 16, 18, -1, 99}) {
    EXPECT_FALSE(unit->SetUnitItem(item, 1)) << item;
  }
  // Setting the value already held counts as no change. The three calls after it use values out of
  // range: the rate converter takes 2 but not 3, and the ADAT mode takes 4 but not 5.
  EXPECT_FALSE(unit->SetUnitItem(UnitItem::kAdatMode, unit->GetUnitItem(UnitItem::kAdatMode)));
  EXPECT_FALSE(unit->SetUnitItem(UnitItem::kRateConverter, 3));
  EXPECT_FALSE(unit->SetUnitItem(UnitItem::kWordclockOut, -1));
  EXPECT_FALSE(unit->SetUnitItem(UnitItem::kAdatMode, 5));
  EXPECT_TRUE(FramesSent().empty());
  EXPECT_TRUE(events.Take().empty());
  EXPECT_EQ(unit->GetUnitItem(15), -1);
  EXPECT_EQ(unit->GetUnitItem(18), -1);
}

TEST_P(UnitItems, AssignmentMaskPairsBitNineWithBitEight) {
  EXPECT_TRUE(unit->SetUnitItem(UnitItem::kVolumeAssign, 0x0100));
  // Bit 9 follows bit 8 both ways: 0x0100 becomes 0x0300, and 0x0200 without bit 8 becomes 0.
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kVolumeAssign), 0x0300);
  EXPECT_TRUE(unit->SetUnitItem(UnitItem::kVolumeAssign, 0x0200));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kVolumeAssign), 0);
}

TEST_P(UnitItems, SyncRoleAndClockMasterStayOnTheHost) {
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kSyncRole, 4));
  (void)events.Take();
  // A role of 9 is answered with true but not stored. The event still goes out and carries the
  // held value 4, so a listener gets the role that is in force.
  EXPECT_TRUE(unit->SetUnitItem(UnitItem::kSyncRole, 9));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kSyncRole), 4);
  EXPECT_EQ(events.Take(), (std::vector<Event>{{WM_APP_UNIT_ITEM_CHANGED, 11, 4}}));
  EXPECT_TRUE(unit->SetUnitItem(UnitItem::kClockMaster, 0));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kClockMaster), 0);
  EXPECT_TRUE(events.Take().empty());
  // Nothing has emptied the log since the test began, so this check covers all three setter calls
  // above.
  EXPECT_TRUE(FramesSent().empty());
}

TEST_P(UnitItems, IdentifyIsPrecededByTheSignalSourceQuery) {
  EXPECT_TRUE(unit->SetUnitItem(UnitItem::kIdentify, 1));
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (std::vector<uint8_t>{0x01, 0xFF, 0x1A, 0x0F, 0xFF, 0xFF, 0x60, 0x07}));
  EXPECT_EQ(frames[1][6], Cmd::kIdentify);
  EXPECT_EQ(Sim().State().identify, 1);
}

TEST_P(UnitItems, UnitEventsPrecedeTheCommandEvenWhenRefused) {
  Sim().AddCommandFault(Testing::Refuse(Cmd::kMasterMute));
  // The store and the event come before the command, so false here does not mean that the host's
  // value stayed as it was. Digital items work the other way round and report only after the unit
  // accepts.
  EXPECT_FALSE(unit->SetUnitItem(UnitItem::kMasterMute, 1));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterMute), 1) << "the store is not undone";
  EXPECT_EQ(events.Take(), (std::vector<Event>{{WM_APP_UNIT_ITEM_CHANGED, 2, 1}}));
}

TEST_P(UnitItems, AnUnselectedUnitReportsNothing) {
  Devices::Instance().ReleaseUnits();
  // This unit is opened on its own and is not the directory's selected one. The setters succeed
  // and a listener is attached, so the missing selection alone keeps the events back.
  auto device = OpenDevice(0);
  EventRecorder quiet;
  device->AddListener(&quiet);
  EXPECT_TRUE(device->SetUnitItem(UnitItem::kMasterMute, 1));
  EXPECT_TRUE(device->SetDigitalItem(DigitalItem::kChannelStatus, 1));
  EXPECT_TRUE(quiet.Take().empty());
}

TEST_P(UnitItems, WholeUnitReadsBackWhatTheSettersSent) {
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kMasterVolume, -1234));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kVolumeAssign, 0x0305));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kMasterMute, 1));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kVolumeLock, 1));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kFrontPanelMeters, 3));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kRateConverter, 2));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kWordclockOut, 1));
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kAdatMode, 4));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kHeadphoneSource, 2));

  // Dropping the units discards the host's copy, so what fresh returns was read from the unit. The
  // brightness of 8 was not set in this test and is the unit's own value.
  Devices::Instance().ReleaseUnits();
  auto fresh = OpenDevice(0);  // newer firmware: everything is read at open
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kMasterVolume), -1234);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kVolumeAssign), 0x0305);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kMasterMute), 1);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kVolumeLock), 1);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kFrontPanelMeters), 3);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kRateConverter), 2);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kWordclockOut), 1);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kAdatMode), 4);
  EXPECT_EQ(fresh->GetUnitItem(UnitItem::kLedBrightness), 8);
  EXPECT_EQ(fresh->GetChannelItem(ChannelItem::kHeadphoneSource, 0), 2);

  // And the whole-unit CONTROL frame carries the host's copy back.
  ASSERT_TRUE(fresh->SetUnitItem(UnitItem::kMasterVolume, 77));
  // Setting kWholeUnit writes the host's copy over the unit's. Wordclock is still 1 afterwards
  // because that copy was filled from the unit at open.
  ASSERT_TRUE(fresh->SetUnitItem(UnitItem::kWholeUnit, 0));
  EXPECT_EQ(Sim().State().masterVolume, 77);
  EXPECT_EQ(Sim().State().wordclockOut, 1);
}

TEST_P(UnitItems, ShortOrRefusedStatusAnswersChangeNothing) {
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kMasterVolume, -512));
  // The knob moves the unit to -2048 while the host holds -512, so the volume shows whether an
  // answer was taken in.
  ASSERT_TRUE(Sim().TurnVolumeKnob(-2048));
  Sim().AddCommandFault(Testing::Truncate(Cmd::kWholeUnit, 12, 1));
  // Getting kWholeUnit runs the status query and answers 1 for success or 0 for failure. Each
  // fault spoils one answer, so the third query gets through.
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kWholeUnit), 0);
  Sim().AddCommandFault(Testing::Refuse(Cmd::kWholeUnit, 0x0A, 1));
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kWholeUnit), 0);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -512);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kWholeUnit), 1);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -2048);
}

// This shares the fixture but is a suite of its own: GoogleTest does not run the UnitItems tests
// again for a derived class.
class DigitalItems : public UnitItems {};

TEST_P(DigitalItems, SettersValidateSendAndReportOnlyWhenAccepted) {
  // Rates are given in Hz and sent as a code, 44100 as 1 and 192000 as 6. Item 6 turns 9 into 1
  // for the frame, yet its event carries the 9 as asked. Items 4 and 5 are states of the input, so
  // setting them is refused.
  const struct {
    int item, value;
    bool valid;
    std::vector<uint8_t> frame;
  } rows[] = {
      {0, 44100, true, {0xD0, 1}}, {0, 192000, true, {0xD0, 6}},
      {0, 32000, false, {}},       {1, 16, true, {0xD2, 16}},
      {1, 3, true, {0xD2, 3}},     {1, 20, false, {}},
      {1, -1, false, {}},          {2, 2, true, {0xD3, 2}},
      {2, 3, false, {}},           {3, 1, true, {0xD4, 1}},
      {3, 2, false, {}},           {6, 9, true, {0xD7, 1}},
      {4, 1, false, {}},           {5, 1, false, {}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(unit->SetDigitalItem(row.item, row.value), row.valid) << row.item << "=" << row.value;
    const auto frames = FramesSent();
    ASSERT_EQ(frames.size(), row.valid ? 1u : 0u);
    if (row.valid) {
      EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 6, frames[0].begin() + 8), row.frame);
      EXPECT_EQ(events.Take(), (std::vector<Event>{{WM_APP_DIGITAL_ITEM_CHANGED,
                                                    static_cast<uintptr_t>(row.item), row.value}}));
    } else {
      EXPECT_TRUE(events.Take().empty());
    }
  }
  // A value that passes the host's check can still be refused by the unit. The setter then returns
  // false without an event, so listeners are not told of a value the unit did not take.
  Sim().AddCommandFault(Testing::Refuse(Cmd::kDigitalInType));
  EXPECT_FALSE(unit->SetDigitalItem(DigitalItem::kInputType, 0));
  EXPECT_TRUE(events.Take().empty()) << "digital events only follow an accepted command";
}

TEST_P(DigitalItems, WholeInterfaceRoundTripsAndReadsTheInputState) {
  ASSERT_TRUE(unit->SetDigitalItem(DigitalItem::kOutputRate, 96000));
  ASSERT_TRUE(unit->SetDigitalItem(DigitalItem::kBitDepth, 2));
  ASSERT_TRUE(unit->SetDigitalItem(DigitalItem::kOutputSync, 1));
  ASSERT_TRUE(unit->SetDigitalItem(DigitalItem::kInputType, 1));
  ASSERT_TRUE(unit->SetDigitalItem(DigitalItem::kChannelStatus, 1));
  // The lock is lost before the unit is opened again and no ReadMeters call follows, so
  // kInputUnlocked has to be filled in at open.
  Sim().SetDigitalInputLock(false);
  Devices::Instance().ReleaseUnits();
  auto fresh = OpenDevice(0);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kOutputRate), 96000);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kBitDepth), 2);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kOutputSync), 1);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kInputType), 1);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kChannelStatus), 1);
  EXPECT_EQ(fresh->GetDigitalItem(DigitalItem::kInputUnlocked), 1);
  (void)driver->TakeLog();
  // The frame is built from the values read at open; the rate of 96000 goes out as code 4.
  EXPECT_TRUE(fresh->SetDigitalItem(DigitalItem::kWholeInterface, 0));
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 1u);
  // Input type, channel status, bit depth, rate code, output sync.
  EXPECT_EQ(std::vector<uint8_t>(frames[0].begin() + 6, frames[0].begin() + 12),
            (std::vector<uint8_t>{0xDF, 1, 1, 2, 4, 1}));
}

CALYXON_ON_EVERY_DRIVER(UnitItems);
// The derived suite needs its own line, as the one for UnitItems does not cover it.
CALYXON_ON_EVERY_DRIVER(DigitalItems);

}  // namespace
}  // namespace Calyxon::Hardware
