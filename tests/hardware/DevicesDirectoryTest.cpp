// The unit directory against the simulated driver's control device: discovery, the
// version check, notifications, sample rate, buffer and latency, rename, and the
// front-panel meter default.
#include <chrono>
#include <thread>

#include "SimFixture.h"
#include "config/HapiXml.h"
#include "hardware/DriverCodes.h"
#include "hardware/Events.h"
#include "hardware/UnitName.h"
#include "hardware/VendorFrame.h"

namespace Calyxon::Hardware {
namespace {

using Testing::EventRecorder;
using Testing::SimTest;
using Event = EventRecorder::Event;

Calyxon::Sim::Options Units(int count) {
  Calyxon::Sim::Options options;
  options.units = static_cast<uint32_t>(count);
  return options;
}

using Testing::kEventWait;

class Directory : public SimTest {};

TEST_F(Directory, RescanWithoutUnitsLeavesTheControlChannelClosed) {
  Start(Units(0));
  Devices& devices = Devices::Instance();
  EXPECT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.UnitCount(), 0);
  EXPECT_EQ(devices.SelectedIndex(), -1);
  EXPECT_FALSE(devices.IsControlChannelOpen());
}

TEST_F(Directory, TakesAtMostSixtyFourUnits) {
  Start(Units(65));
  EXPECT_TRUE(Devices::Instance().Rescan());
  EXPECT_EQ(Devices::Instance().UnitCount(), 64);
}

TEST_F(Directory, RefusesDriversOtherThanTwoThirteenOrLater) {
  const struct {
    uint8_t major, minor;
    bool accepted;
  } rows[] = {{2, 12, false}, {2, 13, true}, {2, 200, true}, {3, 0, false}};
  for (const auto& row : rows) {
    Start(Units(2)).SetDriverVersion(row.major, row.minor);
    EXPECT_TRUE(Devices::Instance().Rescan() || !row.accepted);
    EXPECT_EQ(Devices::Instance().UnitCount(), row.accepted ? 2 : 0) << int(row.minor);
    EXPECT_EQ(Devices::Instance().IsControlChannelOpen(), row.accepted);
    Devices::Instance().Close();
  }
  // Units that pass but a control device that fails its version check: the directory
  // closes itself and the rescan fails with an empty list.
  Start(Units(2)).FailRequest(ControlIoctl::kDriverVersion, Calyxon::Platform::kErrorGenFailure,
                              Calyxon::Sim::Scope::ControlDevice());
  EXPECT_FALSE(Devices::Instance().Rescan());
  EXPECT_EQ(Devices::Instance().UnitCount(), 0);
}

TEST_F(Directory, OffersRatesTheBusCanCarryForTheNumberOfUnits) {
  const struct {
    int units;
    std::vector<uint32_t> offered;
  } rows[] = {
      {1, {44100, 48000, 88200, 96000, 176400, 192000}},
      {2, {44100, 48000, 88200, 96000}},
      {3, {44100, 48000, 88200, 96000}},
      {4, {44100, 48000}},
  };
  for (const auto& row : rows) {
    Start(Units(row.units));
    ASSERT_TRUE(Devices::Instance().Rescan());
    std::vector<uint32_t> rates;
    EXPECT_EQ(Devices::Instance().GetAvailableSampleRates(rates), 48000u);
    EXPECT_EQ(rates, row.offered) << row.units << " units";
  }
  // A count beyond the record's eight rates is cut at eight.
  Start(Units(1)).Control().SetSampleRates(
      {32000, 44100, 48000, 88200, 96000, 176400, 192000, 22050, 11025, 8000});
  ASSERT_TRUE(Devices::Instance().Rescan());
  std::vector<uint32_t> rates;
  (void)Devices::Instance().GetAvailableSampleRates(rates);
  EXPECT_EQ(rates.size(), 8u);
  EXPECT_TRUE(Devices::Instance().SetSampleRate(96000));
  EXPECT_EQ(driver->Control().CurrentSampleRate(), 96000u);
  EXPECT_EQ(Devices::Instance().GetSampleRate(), 96000u);
}

TEST_F(Directory, BufferSizeIsClampedAndRoundedAndSentWithAStreamingRestart) {
  Start(Units(1));
  ASSERT_TRUE(Devices::Instance().Rescan());
  const struct {
    uint32_t asked, result;
    bool sends;
  } rows[] = {{100, 125, true},
              {20000, 10000, true},
              {1001, 1000, true},
              {1000, 1000, false},
              {4321, 4250, true}};
  for (const auto& row : rows) {
    driver->Control().ClearWrites();
    const uint32_t streamingBefore = driver->Control().Streaming().stops;
    uint32_t value = row.asked;
    EXPECT_TRUE(Devices::Instance().SetBufferSize(value)) << row.asked;
    EXPECT_EQ(value, row.result);
    const auto writes = driver->Control().BufferSizeWrites();
    ASSERT_EQ(writes.size(), row.sends ? 2u : 0u) << row.asked;
    if (row.sends) {
      EXPECT_EQ(writes[0].code, ControlIoctl::kSetBufferSize);
      EXPECT_EQ(writes[1].code, ControlIoctl::kSetBufferSizeCommit);
      EXPECT_EQ(writes[1].words[3], row.result);
      EXPECT_EQ(driver->Control().Streaming().stops, streamingBefore + 1);
      EXPECT_TRUE(driver->Control().Streaming().streaming);
    }
    EXPECT_EQ(Devices::Instance().GetBufferSize(), row.result);
  }
  // A minimum off the step's grid is never rounded below.
  driver->Control().SetBufferSizeInfo({100, 10000, 125, 1000});
  uint32_t offGrid = 120;
  EXPECT_TRUE(Devices::Instance().SetBufferSize(offGrid));
  EXPECT_EQ(offGrid, 100u);
  // A driver without a step cannot be rounded to: refused, nothing sent, no division.
  driver->Control().SetBufferSizeInfo({125, 10000, 0, 1000});
  driver->Control().ClearWrites();
  uint32_t value = 3000;
  EXPECT_FALSE(Devices::Instance().SetBufferSize(value));
  EXPECT_TRUE(driver->Control().BufferSizeWrites().empty());
}

TEST_F(Directory, LatencyIsRoundedToItsStepWithTwoStepsAtLeast) {
  Start(Units(1));
  ASSERT_TRUE(Devices::Instance().Rescan());
  const struct {
    uint32_t asked, result;
  } rows[] = {{100, 500}, {1999, 1750}, {2000, 2000}, {123456, 123250}};
  for (const auto& row : rows) {
    uint32_t value = row.asked;
    EXPECT_TRUE(Devices::Instance().SetLatency(value));
    EXPECT_EQ(value, row.result) << row.asked;
    EXPECT_EQ(Devices::Instance().GetLatency(), row.result);
  }
  EXPECT_EQ(driver->Control().Streaming().stops, 0u) << "latency does not restart streaming";
  driver->Control().SetLatencyInfo({2000, 0, 0, 0});
  uint32_t value = 3000;
  EXPECT_FALSE(Devices::Instance().SetLatency(value));
}

TEST_F(Directory, DrainsNotificationsInOrderAndRescansOnItsWorker) {
  Start(Units(2));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_TRUE(devices.SelectUnit(1));
  EventRecorder view;
  devices.AddListener(&view);
  {
    // Queued while the directory is busy, so one drain sees all three.
    std::lock_guard lock(devices.Lock());
    driver->Control().QueueDriverNotification(kNotifyRateChanged);
    driver->Control().QueueDriverNotification(kNotifyRateChanged);
    driver->Control().QueueDriverNotification(kNotifyUnitsChanged);
    driver->Control().QueueDriverNotification(kNotifyUnknownKind3);
    driver->Control().QueueDriverNotification(99);
  }
  ASSERT_TRUE(view.WaitFor(WM_APP_DRIVER_NOTIFICATION_3));
  EXPECT_EQ(devices.SelectedIndex(), -1);
  EXPECT_EQ(view.Take(), (std::vector<Event>{{WM_APP_RATE_CHANGED, 0, 0},
                                             {WM_APP_RATE_CHANGED, 0, 0},
                                             {WM_APP_UNITS_RESCANNED, 0, 0},
                                             {WM_APP_DRIVER_NOTIFICATION_3, 0, 0}}));
  EXPECT_EQ(devices.UnitCount(), 2);
  devices.RemoveAllListeners();
}

TEST_F(Directory, NotificationsTheWorkerNeverGotTheLockForAreFetchedBeforeTheChannelCloses) {
  Start(Units(2));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  EventRecorder view;
  devices.AddListener(&view);
  {
    // The worker is woken for both notifications, but this thread keeps the directory
    // lock until the directory is closed, as back-to-back leased commands do.
    std::lock_guard lock(devices.Lock());
    driver->Control().QueueDriverNotification(kNotifyUnitsChanged);
    driver->Control().QueueDriverNotification(kNotifyRateChanged);
    devices.Close();
  }
  EXPECT_EQ(driver->Control().QueuedNotifications(), 0u);
  EXPECT_EQ(view.Take(),
            (std::vector<Event>{{WM_APP_UNITS_RESCANNED, 0, 0}, {WM_APP_RATE_CHANGED, 0, 0}}));
  devices.RemoveAllListeners();
}

TEST_F(Directory, FollowsUnitsPluggedInAndRemovedAtRunTime) {
  Start(Units(1));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_TRUE(devices.SelectUnit(0));
  Device* before = devices.GetSelectedUnit();
  Calyxon::Sim::UnitSetup setup;
  setup.firmware = {1, 2};
  uint64_t seen = devices.RescanGeneration();
  (void)driver->PlugUnit(setup);
  ASSERT_TRUE(devices.WaitForRescan(seen, kEventWait));
  EXPECT_EQ(devices.UnitCount(), 2);
  // The unit taken before the worker's rescan is closed but still there to ask.
  EXPECT_FALSE(before->IsOpen());
  EXPECT_FALSE(before->SetUnitItem(UnitItem::kMasterMute, 1));
  seen = devices.RescanGeneration();
  ASSERT_TRUE(driver->UnplugUnit(0));
  ASSERT_TRUE(devices.WaitForRescan(seen, kEventWait));
  EXPECT_EQ(devices.UnitCount(), 1);
  EXPECT_EQ(devices.GetUnit(0)->Firmware()[1], 2);
}

// A unit arrives: the panel rescans on the interface arrival report and the directory's
// worker on the driver's units-changed notification, in either order. The worker's rescan
// drops the selection; its "units rescanned" event lets the panel select a unit again
// without a third rescan. The panel here is the test thread, handling events in order.
TEST_F(Directory, HotPlugEndsWithAUnitSelectedWhicheverRescanRunsFirst) {
  for (const bool panelFirst : {true, false}) {
    SCOPED_TRACE(panelFirst ? "panel's rescan first" : "worker's rescan first");
    Start(Units(1));
    Devices& devices = Devices::Instance();
    ASSERT_TRUE(devices.Rescan());
    ASSERT_TRUE(devices.SelectUnit(0));
    // What the directory looked like when the worker sent its event.
    struct Panel : EventRecorder {
      void OnEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) override {
        if (event == WM_APP_UNITS_RESCANNED) unitsAtEvent = Devices::Instance().UnitCount();
        EventRecorder::OnEvent(event, wParam, lParam);
      }
      std::atomic<int> unitsAtEvent{-1};
    } panel;
    devices.AddListener(&panel);
    // The arrival report comes on the driver's thread before its notification is queued,
    // so a rescan made inside it runs before the worker's.
    const uint64_t subscription = driver->Subscribe(
        kUnitInterfaceClass, [&](Calyxon::Platform::InterfaceChange, const std::string&) {
          if (!panelFirst) return;
          EXPECT_TRUE(devices.Rescan());
          EXPECT_TRUE(devices.SelectUnit(0));
        });
    (void)driver->PlugUnit({});
    ASSERT_TRUE(panel.WaitFor(WM_APP_UNITS_RESCANNED));
    driver->Unsubscribe(subscription);
    EXPECT_EQ(panel.unitsAtEvent.load(), 2) << "sent after the rescan finished";
    EXPECT_EQ(devices.SelectedIndex(), -1) << "the worker's rescan leaves nothing selected";
    if (!panelFirst) {
      ASSERT_TRUE(devices.Rescan());
      ASSERT_TRUE(devices.SelectUnit(0));
    }
    // The panel handles the event: its list is current, so it only selects.
    ASSERT_TRUE(devices.SelectUnit(0));
    EXPECT_EQ(devices.SelectedIndex(), 0);
    EXPECT_NE(devices.GetSelectedUnit(), nullptr);
    EXPECT_EQ(devices.UnitCount(), 2);
    devices.RemoveListener(&panel);
    devices.Close();
  }
}

// The headphone source belongs to the directory: every unit reads the one its last
// setter left, a unit opened on its own keeps its own, and a closed directory starts over.
TEST_F(Directory, UnitsShareTheDirectorysHeadphoneSource) {
  Start(Units(2));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  ASSERT_TRUE(devices.GetUnit(0)->SetChannelItem(0, ChannelItem::kHeadphoneSource, 3));
  EXPECT_EQ(devices.GetUnit(1)->GetChannelItem(ChannelItem::kHeadphoneSource, 0), 3);
  EXPECT_EQ(devices.Headphone().Get(), 3);
  auto alone = OpenDevice(1);
  ASSERT_TRUE(alone->SetChannelItem(0, ChannelItem::kHeadphoneSource, kHeadphoneMix));
  EXPECT_EQ(devices.Headphone().Get(), 3);
  devices.Close();
  EXPECT_EQ(devices.Headphone().Get(), kHeadphoneMix);
}

TEST_F(Directory, RenameGoesThroughTheDriverAndLaterScansSeeIt) {
  Start(Units(1));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  Device* unit = devices.GetUnit(0);
  const uint32_t stores = driver->Control().UnitInfoStores();
  EXPECT_TRUE(unit->Rename("Calyxon"));
  EXPECT_EQ(driver->Control().UnitInfoStores(), stores) << "an unchanged name sends nothing";
  EXPECT_FALSE(unit->Rename(std::string(40, 'x')));
  EXPECT_EQ(unit->Name(), "Calyxon");
  EXPECT_TRUE(unit->Rename(std::string(39, 'D')));
  ASSERT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.GetUnit(0)->Name(), std::string(39, 'D'));
}

// The record's name bytes, up to the NUL.
std::string RecordName(const Calyxon::Sim::SimDriver& driver) {
  const auto record = driver.Unit(0)->InfoRecord();
  return std::string(reinterpret_cast<const char*>(record.data() + kUnitNameOffset));
}

TEST_F(Directory, NamesAreTheRecordsWindows1252TextAndUtf8Inside) {
  Start(Units(1));
  // Written by a Windows panel: e acute, and the euro sign and an unassigned byte.
  driver->Unit(0)->SetName("Caf\xE9 A \x80\x81");
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  Device* unit = devices.GetUnit(0);
  EXPECT_EQ(unit->Name(), "Caf\u00E9 A \u20AC\u0081");
  // Renaming to the name it has sends nothing and keeps every byte.
  const uint32_t stores = driver->Control().UnitInfoStores();
  EXPECT_TRUE(unit->Rename(unit->Name()));
  EXPECT_EQ(driver->Control().UnitInfoStores(), stores);
  EXPECT_EQ(RecordName(*driver), "Caf\xE9 A \x80\x81");

  EXPECT_TRUE(unit->Rename("M\u00FCller"));
  EXPECT_EQ(RecordName(*driver), "M\xFCller");
  EXPECT_EQ(unit->Name(), "M\u00FCller");

  // The limit counts the record's characters: 39 accented letters fit, 40 do not.
  std::string accented;
  for (int i = 0; i < 39; ++i) accented += "\u00E9";
  EXPECT_TRUE(unit->Rename(accented));
  EXPECT_EQ(RecordName(*driver), std::string(39, '\xE9'));
  EXPECT_FALSE(unit->Rename(accented + "\u00E9"));
  EXPECT_EQ(unit->Name(), accented);
}

TEST_F(Directory, ANameWithACharacterTheRecordCannotHoldIsRefusedAndNothingIsStored) {
  Start(Units(1));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  Device* unit = devices.GetUnit(0);
  const uint32_t stores = driver->Control().UnitInfoStores();
  for (const char* name : {"Stra\u0101e", "\u65E5\u672C", "Caf\xE9", "a\uFFFD"}) {
    EXPECT_FALSE(unit->Rename(name)) << name;
    EXPECT_EQ(unit->Name(), "Calyxon") << name;
  }
  EXPECT_EQ(driver->Control().UnitInfoStores(), stores);
  EXPECT_EQ(RecordName(*driver), "Calyxon");
  EXPECT_EQ(CheckUnitName("Stra\u0101e").refusal, "\"\u0101\" (U+0101) has no Windows-1252 form");
  EXPECT_EQ(CheckUnitName(std::string(40, 'x')).refusal,
            "a unit name holds at most 39 characters, not 40");
  EXPECT_EQ(CheckUnitName(std::string("a\0b", 3)).refusal,
            "a unit name cannot hold a NUL character");
}

TEST_F(Directory, FrontPanelMeterDefaultReachesOnlyTheUnitsThatFollowIt) {
  Start(Units(3));
  Devices& devices = Devices::Instance();
  ASSERT_TRUE(devices.Rescan());
  (void)devices.SetFrontPanelMeterDefault(0);  // the directory lives across tests
  const int modes[] = {0, 2, 3};
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(devices.GetUnit(i)->SetUnitItem(UnitItem::kFrontPanelMeters, modes[i]));
  (void)driver->TakeLog();
  EXPECT_FALSE(devices.SetFrontPanelMeterDefault(2)) << "only bit 0 counts: still 0";
  EXPECT_TRUE(devices.SetFrontPanelMeterDefault(1));
  EXPECT_EQ(devices.GetUnit(0)->GetUnitItem(UnitItem::kFrontPanelMeters), 0);
  EXPECT_EQ(devices.GetUnit(1)->GetUnitItem(UnitItem::kFrontPanelMeters), 3);
  EXPECT_EQ(devices.GetUnit(2)->GetUnitItem(UnitItem::kFrontPanelMeters), 3);
  const auto frames = FramesSent();
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& frame : frames) {
    EXPECT_EQ(frame[6], Cmd::kFrontPanelMeters);
    EXPECT_EQ(frame[7], 3);
  }
  // Written at Close; a stored 3 reaches following units as 3 + 2 at the next rescan.
  devices.Close();
  Config::HapiXml root;
  ASSERT_TRUE(Config::HapiXml::LoadFile(SettingsFilePath(), root));
  EXPECT_EQ(root.Children().At(0).GetIntText(), 1);
  Testing::TempDir::Write(SettingsFilePath(), "<Devices><FpMeters>3</FpMeters></Devices>");
  (void)driver->TakeLog();
  ASSERT_TRUE(devices.Rescan());
  EXPECT_EQ(devices.GetUnit(1)->GetUnitItem(UnitItem::kFrontPanelMeters), 5);
  const auto pushed = FramesSent();
  EXPECT_EQ(std::count_if(pushed.begin(), pushed.end(),
                          [](const auto& f) {
                            return f[0] == Avc::kControl && f[6] == Cmd::kFrontPanelMeters &&
                                   f[7] == 5;
                          }),
            2);
  EXPECT_EQ(devices.GetUnit(0)->GetUnitItem(UnitItem::kFrontPanelMeters), 0);
}

TEST_F(Directory, ControlRequestsFailWhileTheChannelIsClosed) {
  Start(Units(1));
  Devices& devices = Devices::Instance();
  std::vector<uint32_t> rates{1};
  EXPECT_EQ(devices.GetAvailableSampleRates(rates), 0u);
  EXPECT_TRUE(rates.empty());
  uint32_t value = 1000;
  EXPECT_FALSE(devices.SetBufferSize(value));
  EXPECT_FALSE(devices.SetLatency(value));
  EXPECT_EQ(devices.GetLatency(), 0u);
  uint32_t error = 0;
  EXPECT_FALSE(
      devices.ControlRequest(ControlIoctl::kStopStreaming, nullptr, 0, nullptr, 0, &error));
  EXPECT_NE(error, 0u);
  EXPECT_TRUE(driver->TakeLog().empty()) << "nothing reaches the driver";
}

}  // namespace
}  // namespace Calyxon::Hardware
