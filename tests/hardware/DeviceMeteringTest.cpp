// Meter readings, the status word and change notification for both firmware generations.
#include <array>
#include <thread>

#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;
using Event = EventRecorder::Event;

using Block = std::array<uint8_t, kBlockSizeWithStatus>;

// A block with one unit-scale reading (bytes 2-3 of its slot).
Block Reading(int slot, uint16_t value) {
  // The value goes in high byte first and all other bytes stay zero. Reading(3, 0x8000) sets byte
  // 14 to 0x80 and leaves byte 15 at 0.
  Block b{};
  b[static_cast<size_t>(slot) * 4 + 2] = static_cast<uint8_t>(value >> 8);
  b[static_cast<size_t>(slot) * 4 + 3] = static_cast<uint8_t>(value);
  return b;
}

// unit stays null until Open succeeds, so a test that uses it has to assert Open first.
class Metering : public Testing::OnEveryDriver<SimTest> {
 protected:
  // Events and log entries gathered while the unit is opened and selected are thrown away at the
  // end, so a test sees only what it causes itself.
  [[nodiscard]] bool Open(Calyxon::Sim::FirmwareVersion firmware) {
    StartWithFirmware(1, {firmware});
    (void)Devices::Instance().Rescan();
    if (!Devices::Instance().SelectUnit(0)) return false;
    unit = Devices::Instance().GetUnit(0);
    unit->AddListener(&events);
    (void)events.Take();
    (void)driver->TakeLog();
    return true;
  }
  Calyxon::Sim::SimUnit& Sim() { return *driver->Unit(0); }
  Device* unit = nullptr;
  EventRecorder events;
};

TEST_P(Metering, ZeroReadingsKeepTheLevelWhileTheOverloadCountsDown) {
  ASSERT_TRUE(Open({1, 4}));
  // A zero reading after 0x8000 leaves level and scale as they were, so zero does not mean silence
  // here.
  unit->TakeMeterBlock(Reading(3, 0x8000));
  unit->TakeMeterBlock(Reading(3, 0));
  EXPECT_EQ(unit->Meter(3).level, 0x8000);
  EXPECT_EQ(unit->Meter(3).scale, 1);

  unit->TakeMeterBlock(Reading(12, 0xFF00));
  EXPECT_EQ(unit->Meter(12).overload, 12);
  // The overload starts at 12 and each later block below full scale takes one off: eleven blocks
  // leave 1, the twelfth leaves 0.
  for (int i = 0; i < 11; ++i) unit->TakeMeterBlock(Reading(12, 0x1000));
  EXPECT_EQ(unit->Meter(12).overload, 1);
  unit->TakeMeterBlock(Reading(12, 0x1000));
  EXPECT_EQ(unit->Meter(12).overload, 0);

  unit->TakeMeterBlock(Reading(40, 0xFF00));
  // Empty blocks keep the level at 0xFF00, and that held level sets the overload to 12 again. Had
  // it counted down, five blocks would have left 7.
  for (int i = 0; i < 5; ++i) unit->TakeMeterBlock(Block{});
  EXPECT_EQ(unit->Meter(40).level, 0xFF00) << "a held full-scale reading keeps overloading";
  EXPECT_EQ(unit->Meter(40).overload, 12);
}

TEST_P(Metering, OlderFirmwareDecaysItsPlaybackAndAdatSlots) {
  ASSERT_TRUE(Open({1, 2}));
  std::array<uint8_t, kBlockSizeLevelsOnly> block{};
  block[30 * 4] = 0x40;  // slot 30: 15-bit value in bytes 0-1
  unit->TakeMeterBlock(block);
  EXPECT_EQ(unit->Meter(30).level, 0x4000);
  EXPECT_EQ(unit->Meter(30).scale, 0);
  // Where the 1.4 slots above hold their level on a zero, this one decays: 0x4000 (16384) becomes
  // 0x37BD (14269) in one block, a factor of about 0.871 or 1.2 dB.
  block[30 * 4] = 0;
  unit->TakeMeterBlock(block);
  EXPECT_EQ(unit->Meter(30).level, 0x37BD);
  block[30 * 4] = 0x7F;
  unit->TakeMeterBlock(block);
  EXPECT_EQ(unit->Meter(30).overload, 12);
}

TEST_P(Metering, ClipsafeActivityIgnoresTheRiaaFilter) {
  ASSERT_TRUE(Open({1, 4}));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kClipsafe, 1));
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kFilter, 2));
  // The same reading is sent with the filter at 2 and then at 0, so only the filter can account
  // for the different results.
  unit->TakeMeterBlock(Reading(0, 0xA186));
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kClipsafeActive, 0), 0);
  ASSERT_TRUE(unit->SetChannelItem(0, ChannelItem::kFilter, 0));
  unit->TakeMeterBlock(Reading(0, 0xA186));
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kClipsafeActive, 0), 1);
}

TEST_P(Metering, StatusWordReportsFrontPanelAndJackChanges) {
  ASSERT_TRUE(Open({1, 3}));
  // All four changes are made before one read, so a single block has to carry them together.
  ASSERT_TRUE(Sim().TurnVolumeKnob(-1280));
  ASSERT_TRUE(Sim().PlugInput(2, Calyxon::Sim::InputType::Mic));
  Sim().SetDigitalInputLock(false);
  Sim().PressEncoder(true);
  ASSERT_TRUE(unit->ReadMeters());
  const auto seen = events.Take();
  EXPECT_NE(std::find(seen.begin(), seen.end(), Event{WM_APP_UNIT_ITEM_CHANGED, 0, -1280}),
            seen.end());
  // The high half of lParam is the input type and the low half the channel: type 1 on channel 2
  // gives 0x10002.
  EXPECT_NE(std::find(seen.begin(), seen.end(), Event{WM_APP_CHANNEL_ITEM_CHANGED, 0, 1 << 16 | 2}),
            seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), Event{WM_APP_DIGITAL_ITEM_CHANGED, 4, 1}),
            seen.end());
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -1280);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kEncoderPressed), 1);
  ASSERT_TRUE(unit->ReadMeters());
  EXPECT_TRUE(events.Take().empty()) << "an unchanged state reports nothing";

  // A word without its valid bits changes nothing.
  Sim().SetStatusWordValid(false);
  ASSERT_TRUE(Sim().TurnVolumeKnob(-64));
  ASSERT_TRUE(unit->ReadMeters());
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -1280);
}

TEST_P(Metering, FailedShortOrSlowReadsChangeNothing) {
  ASSERT_TRUE(Open({1, 4}));
  // The host holds -256 while the knob goes to -999, so a read that let part of a bad block
  // through would show up in the volume.
  ASSERT_TRUE(unit->SetUnitItem(UnitItem::kMasterVolume, -256));
  ASSERT_TRUE(Sim().TurnVolumeKnob(-999));
  // The final 1 limits each fault to one request. The three faults are used up one by one, and the
  // fourth read succeeds.
  driver->TruncateResponse(UnitIoctl::kReadBlock, 200, Calyxon::Sim::Scope{}, 1);
  EXPECT_FALSE(unit->ReadMeters());
  driver->FailRequest(UnitIoctl::kReadBlock, Calyxon::Platform::kErrorGenFailure,
                      Calyxon::Sim::Scope{}, 1);
  EXPECT_FALSE(unit->ReadMeters());
  driver->PendRequest(UnitIoctl::kReadBlock, 1000, Calyxon::Sim::Scope{}, 1);
  EXPECT_FALSE(unit->ReadMeters());
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -256);
  EXPECT_TRUE(unit->ReadMeters());
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), -999);
}

TEST_P(Metering, NewerFirmwareHasNoNotificationToArm) {
  ASSERT_TRUE(Open({1, 3}));
  EXPECT_FALSE(unit->ArmNotification());
  EXPECT_TRUE(FramesSent().empty());
}

TEST_P(Metering, OlderFirmwareReportsChangesThroughItsWorker) {
  ASSERT_TRUE(Open({1, 2}));
  EXPECT_TRUE(unit->IsRunning()) << "older firmware runs a notification worker";
  // The test arms once and then makes three changes, so the worker has to arm again by itself. The
  // events come from its thread, hence WaitFor instead of an immediate Take.
  ASSERT_TRUE(unit->ArmNotification());
  ASSERT_TRUE(Sim().TurnVolumeKnob(-3000));
  EXPECT_TRUE(events.WaitFor(Event{WM_APP_UNIT_ITEM_CHANGED, 0, -3000}));
  ASSERT_TRUE(Sim().PlugInput(0, Calyxon::Sim::InputType::Instrument));
  EXPECT_TRUE(events.WaitFor(Event{WM_APP_CHANNEL_ITEM_CHANGED, 0, 2 << 16 | 0}));
  Sim().SetDigitalInputAsynchronous(true);
  EXPECT_TRUE(events.WaitFor(Event{WM_APP_DIGITAL_ITEM_CHANGED, 5, 1}));
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 0), 2);
}

TEST_P(Metering, NotifyAnswerWithAForeignCompanyIdChangesNothing) {
  ASSERT_TRUE(Open({1, 2}));
  ASSERT_TRUE(Sim().TurnVolumeKnob(-100));
  // With a garbled answer arming fails and none of its state is taken in: the volume stays 0
  // although the knob is at -100.
  Sim().AddCommandFault(Testing::Garble(Calyxon::Sim::kNotifyFrameKey, 1));
  EXPECT_FALSE(unit->ArmNotification());
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kMasterVolume), 0);
}

TEST_P(Metering, NotifyInputTypeThreeKeepsTheStoredType) {
  ASSERT_TRUE(Open({1, 2}));
  // Channel 1 gets type 1 first, so that keeping the stored type can be told from falling back to
  // 0.
  ASSERT_TRUE(Sim().PlugInput(1, Calyxon::Sim::InputType::Mic));
  ASSERT_TRUE(unit->ArmNotification());
  ASSERT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 1), 1);
  (void)events.Take();
  // Channel 1's nibble reads 3, channel 0's 2: only channel 0 changes.
  Sim().AddCommandFault(
      Calyxon::Sim::CommandFault::Patch(Calyxon::Sim::kNotifyFrameKey, 8, 0x32).Times(1));
  ASSERT_TRUE(unit->ArmNotification());
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 1), 1);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kInputType, 0), 2);
  EXPECT_EQ(events.Take(), (std::vector<Event>{{WM_APP_CHANNEL_ITEM_CHANGED, 0, 2 << 16 | 0}}));
}

TEST_P(Metering, FailedNotificationFetchEndsTheWorkerUntilTheNextOpen) {
  if (variant->keepsNotifications) GTEST_SKIP() << "the driver's fetch cannot fail here";
  ASSERT_TRUE(Open({1, 2}));
  // No count is given, so the fetch goes on failing until ClearRequestFaults. Arming is a separate
  // command and still succeeds.
  driver->FailRequest(UnitIoctl::kFetchNotification, Calyxon::Platform::kErrorGenFailure);
  ASSERT_TRUE(unit->ArmNotification());
  ASSERT_TRUE(Sim().TurnVolumeKnob(-700));  // completes the armed notify and wakes the worker
  // Wait for the stop event first, because IsRunning could still be true while the worker winds
  // down.
  ASSERT_TRUE(unit->StoppedEvent().Wait(5000));
  EXPECT_FALSE(unit->IsRunning());
  // Clear the fault before the rescan, or the new worker's fetch would fail as well. The rescan
  // replaces the unit, so it is looked up again below.
  driver->ClearRequestFaults();
  (void)Devices::Instance().Rescan();
  EXPECT_TRUE(Devices::Instance().GetUnit(0)->IsRunning());
}

TEST_P(Metering, MovingAMixFaderMovesItsOutputMeter) {
  // This test builds its own driver with steady signals, so that a change of level comes from the
  // fader.
  Calyxon::Sim::Options options;
  options.signals = Calyxon::Sim::SignalMode::Steady;
  driver = Calyxon::Sim::SimDriver::Create(options);
  Calyxon::Platform::InstallDriver(driver);
  auto device = OpenDevice(0);
  ASSERT_TRUE(device->SetMixItem(MixItem::kMixSource, 0, 0));  // mix 0 from the mixer
  ASSERT_TRUE(device->SetMixElement(0, 0, MixElement::kGain, 0));
  ASSERT_TRUE(device->SetMixItem(MixItem::kBusGain, 0, 0));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(device->ReadMeters());
  const uint16_t loud = device->Meter(10).level;
  // Gains count 1/256 dB, so -20 * 256 = -5120 is 20 dB down, a tenth of the level. Testing
  // against a quarter leaves room for a meter that is still falling.
  ASSERT_TRUE(device->SetMixItem(MixItem::kBusGain, 0, -20 * 256));
  // The unit's peak meters fall back over a few dozen reads.
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(device->ReadMeters());
  EXPECT_LT(device->Meter(10).level, loud / 4) << "20 dB down on the bus";
}

CALYXON_ON_EVERY_DRIVER(Metering);

}  // namespace
}  // namespace Calyxon::Hardware
