// Clock synchronisation of several units against the simulated driver's sync plugs.
#include "SimFixture.h"
#include "hardware/DriverCodes.h"
#include "hardware/SyncManager.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// Tests set the driver's side through driver->Control() and read the host's side through Devices,
// so the two can be compared after each step. StartOn does not rescan by itself, which lets a test
// alter the plugs before the host first looks at them.
class ClockSync : public SimTest {
 protected:
  // Units on the given sources at power-up; then a rescan derives the mode.
  void StartOn(std::vector<std::string> sources) {
    Calyxon::Sim::Options options;
    options.units = static_cast<uint32_t>(sources.size());
    Start(options);
    for (size_t i = 0; i < sources.size(); ++i) {
      // A failed ASSERT leaves only this helper, not the test that called it. The list index is
      // the unit index, as one unit is made per source.
      ASSERT_TRUE(driver->Control().SetSyncSource(static_cast<uint32_t>(i), sources[i]))
          << sources[i];
    }
  }
  SyncManager& Sync() { return Devices::Instance().Sync(); }
  // This reads the driver's own record, not the host's copy, which is what Sync().CurrentSource
  // returns. The unit must exist, because the result is dereferenced unchecked.
  std::string SourceOf(uint32_t unit) { return driver->Control().SyncOf(unit)->current.name; }
  int Role(int unit) { return Devices::Instance().GetUnit(unit)->GetUnitItem(UnitItem::kSyncRole); }
  int MasterFlag(int unit) {
    return Devices::Instance().GetUnit(unit)->GetUnitItem(UnitItem::kClockMaster);
  }
};

TEST_F(ClockSync, OneUnitOnTheMsuOutputIsCsp) {
  StartOn({"MSU Synch Output"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  EXPECT_EQ(Sync().CurrentMode(), kSyncCsp);
  EXPECT_EQ(Sync().RoleOf(0), kSyncCsp);
  // The sync manager gives the role as kSyncCsp, but the unit's own item stays 0 in this mode.
  EXPECT_EQ(Role(0), 0);
}

TEST_F(ClockSync, AUnitOnAnExternalSourceIsTheMasterOfTheOthers) {
  StartOn({"PCR Compound Input", "Ext WClock Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  EXPECT_EQ(Sync().CurrentMode(), kSyncWordclock);
  // Unit 1 is master because its source is the external one, not because of its position. Unit 0
  // follows it over the compound input.
  EXPECT_EQ(Sync().MasterIndex(), 1);
  EXPECT_EQ(Role(0), kSyncSlave);
  EXPECT_EQ(Role(1), kSyncWordclock);
  EXPECT_EQ(MasterFlag(0), 0);
  EXPECT_EQ(MasterFlag(1), 1);
  // The bus record names the master by unit key, not by index.
  EXPECT_EQ(driver->Control().BusSync().masterKey, Devices::Instance().UnitKey(1));
}

TEST_F(ClockSync, UnitsOnNoRecognisedSourceBecomeLocalWithUnitZeroAsMaster) {
  StartOn({"PCR Compound Input", "PCR Compound Input"});
  // Unit 0 runs on a plug of its own that means nothing to the host.
  ASSERT_TRUE(driver->Control().SetSyncPlugs(0, {"Vendor Clock", "Ext Hardware Sync"}));
  // Replacing the plugs also moves the unit onto the first of the new ones, so it now has a source
  // the host cannot classify.
  ASSERT_EQ(SourceOf(0), "Vendor Clock");
  ASSERT_TRUE(Devices::Instance().Rescan());
  EXPECT_EQ(Sync().CurrentMode(), kSyncLocal);
  // No ApplySync was called: the rescan alone moved unit 0 to the hardware plug.
  EXPECT_EQ(SourceOf(0), "Ext Hardware Sync");
  EXPECT_EQ(SourceOf(1), "PCR Compound Input");
}

TEST_F(ClockSync, ChoosingAdatWithoutAnAdatPlugFallsBackToLocal) {
  StartOn({"PCR Compound Input"});
  ASSERT_TRUE(driver->Control().OmitSyncPlug(0, "Ext ADAT/S-MUX Input"));
  ASSERT_TRUE(Devices::Instance().Rescan());
  // A missing plug still counts as success although the mode ends as "Local". A fallback caused by
  // a failed request returns false instead, as a later test shows.
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncAdat, 0));
  EXPECT_EQ(Sync().CurrentMode(), kSyncLocal);
  EXPECT_EQ(SourceOf(0), "Ext Hardware Sync");
  EXPECT_EQ(Role(0), kSyncLocal);
}

TEST_F(ClockSync, TheModeInForceSendsNothing) {
  StartOn({"Ext SPDIF Input", "PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_EQ(Sync().CurrentMode(), kSyncDigitalIn);
  (void)driver->TakeLog();
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncDigitalIn, 0));
  // The log was emptied just before the call, so these are the requests of ApplySync alone.
  // Choosing the current mode again must not interrupt the streams.
  for (uint32_t code : RequestsSent()) {
    EXPECT_NE(code, ControlIoctl::kSetUnitSource);
    EXPECT_NE(code, ControlIoctl::kStopStreaming);
  }
}

TEST_F(ClockSync, AChosenMasterTakesItsPlugAndEveryUnitsRecordIsSent) {
  StartOn({"Ext SPDIF Input", "PCR Compound Input", "PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  ASSERT_EQ(Sync().MasterIndex(), 0);
  (void)driver->TakeLog();
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncLocal, 1));
  EXPECT_EQ(SourceOf(1), "Ext Hardware Sync");
  // The former master has to give up its SPDIF plug and follow over the bus.
  EXPECT_EQ(SourceOf(0), "PCR Compound Input");
  EXPECT_EQ(driver->Control().BusSync().masterKey, Devices::Instance().UnitKey(1));
  EXPECT_EQ(driver->Control().BusSync().word0, Calyxon::Sim::kBusSyncDriverWord)
      << "word 0 is kept";
  const std::vector<uint32_t> codes = RequestsSent();
  // One request per unit: unit 2 gets its record too, although its source stays the same.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), ControlIoctl::kSetUnitSource), 3);
  EXPECT_TRUE(driver->Control().Streaming().streaming);
  EXPECT_EQ(Role(1), kSyncLocal);
  EXPECT_EQ(Role(0), kSyncSlave);
  EXPECT_EQ(MasterFlag(1), 1);
  EXPECT_EQ(MasterFlag(0), 0);
}

TEST_F(ClockSync, PcDawPutsEveryUnitOnTheComputersClock) {
  StartOn({"Ext WClock Input", "PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncPcDaw, 0));
  EXPECT_EQ(Sync().CurrentMode(), kSyncPcDaw);
  EXPECT_EQ(SourceOf(0), "PCR Compound Input");
  EXPECT_EQ(driver->Control().HostSync().hostClock, 1u);
  // The computer is the clock here, so no unit is flagged as master, and both units show the mode
  // itself as their role instead of one being a slave.
  EXPECT_EQ(driver->Control().BusSync().unitMaster, 0u);
  EXPECT_EQ(Role(0), kSyncPcDaw);
  EXPECT_EQ(Role(1), kSyncPcDaw);
}

TEST_F(ClockSync, AFailedSourceChangeTurnsTheWholeChangeIntoLocalAndFails) {
  StartOn({"PCR Compound Input", "PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  // The final 1 limits the fault to a single request, so the fallback's own source changes get
  // through.
  driver->FailRequest(ControlIoctl::kSetUnitSource, Calyxon::Platform::kErrorGenFailure,
                      Calyxon::Sim::Scope::ControlDevice(), 1);
  // The set fell back to "Local": that is not the mode asked for.
  EXPECT_FALSE(Devices::Instance().ApplySync(kSyncDigitalIn, 1));
  EXPECT_EQ(Sync().CurrentMode(), kSyncLocal);
  // The fallback keeps the chosen master: unit 1 goes to the hardware plug instead of SPDIF.
  EXPECT_EQ(SourceOf(1), "Ext Hardware Sync");
  EXPECT_EQ(SourceOf(0), "PCR Compound Input");
  EXPECT_EQ(Sync().CurrentSource(1), "Ext Hardware Sync");
  EXPECT_EQ(driver->Control().BusSync().masterKey, Devices::Instance().UnitKey(1));
  // Both units' items follow the mode the driver now holds, although the change failed.
  EXPECT_EQ(Role(0), kSyncSlave);
  EXPECT_EQ(Role(1), kSyncLocal);
  EXPECT_EQ(MasterFlag(0), 0);
  EXPECT_EQ(MasterFlag(1), 1);
}

TEST_F(ClockSync, ARefusedChangeReportsWhatTheDriverHolds) {
  // With "Local" the requested mode and the fallback are the same, and the call must still fail.
  // The fault has no count here, so the fallback is refused as well.
  for (uint32_t mode : {kSyncLocal, kSyncDigitalIn}) {
    StartOn({"PCR Compound Input", "PCR Compound Input"});
    ASSERT_TRUE(Devices::Instance().Rescan());
    driver->FailRequest(ControlIoctl::kSetUnitSource, Calyxon::Platform::kErrorGenFailure,
                        Calyxon::Sim::Scope::ControlDevice());
    EXPECT_FALSE(Devices::Instance().ApplySync(mode, 1)) << mode;
    // The records are the driver's, not the ones the refused request carried.
    EXPECT_EQ(SourceOf(1), "PCR Compound Input");
    EXPECT_EQ(Sync().CurrentSource(1), "PCR Compound Input") << mode;
  }
}

TEST_F(ClockSync, EndsWhenNeitherThePlugNorHardwareSyncExists) {
  StartOn({"PCR Compound Input"});
  // Only these two plugs remain, so both the word clock plug and the "Local" fallback are out of
  // reach.
  ASSERT_TRUE(driver->Control().SetSyncPlugs(0, {"PCR Compound Input", "MSU Synch Output"}));
  ASSERT_TRUE(Devices::Instance().Rescan());
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncWordclock, 0));  // nothing to switch to
  EXPECT_EQ(SourceOf(0), "PCR Compound Input");
}

TEST_F(ClockSync, ADriverThatNeverReportsWhatItWasSentEndsInAFailure) {
  StartOn({"PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  // The bus record always reads back empty: the unit-master flag that "Local" needs
  // never shows, so every read-back round would send again.
  driver->TruncateResponse(ControlIoctl::kGetBusSync, 0, Calyxon::Sim::Scope::ControlDevice());
  // Returning at all is part of the check: an unlimited number of send and read-back rounds would
  // hang here.
  EXPECT_FALSE(Devices::Instance().ApplySync(kSyncLocal, 0));
}

TEST_F(ClockSync, RecordsThatLieAboutTheirPlugCountAreClamped) {
  StartOn({"PCR Compound Input"});
  // One count is far beyond the record's entries, the other is negative. The results are ignored,
  // as the loop only requires that the calls survive and the role stays in range.
  for (int32_t count : {1000, -5}) {
    ASSERT_TRUE(driver->Control().SetSyncCount(0, count));
    (void)Devices::Instance().Rescan();
    (void)Devices::Instance().ApplySync(kSyncWordclock, 0);
    EXPECT_LE(Sync().RoleOf(0), static_cast<uint32_t>(kSyncSlave));
  }
  // The loop ended with -5, so the oversized count is set again before the plug search is checked.
  ASSERT_TRUE(driver->Control().SetSyncCount(0, 1000));
  (void)Devices::Instance().Rescan();
  EXPECT_TRUE(Devices::Instance().ApplySync(kSyncWordclock, 0));
  EXPECT_EQ(SourceOf(0), "Ext WClock Input") << "the sixteen entries in the record are still used";
}

TEST_F(ClockSync, ModesAboveSixAreStoredWithoutEffect) {
  StartOn({"PCR Compound Input"});
  ASSERT_TRUE(Devices::Instance().Rescan());
  (void)driver->TakeLog();
  // The call succeeds and the mode reads back as 9, but the unit gets role 0 and streaming is not
  // stopped.
  EXPECT_TRUE(Devices::Instance().ApplySync(9, 0));
  EXPECT_EQ(Sync().CurrentMode(), 9u);
  EXPECT_EQ(Sync().RoleOf(0), 0u);
  for (uint32_t code : RequestsSent()) EXPECT_NE(code, ControlIoctl::kStopStreaming);
}

}  // namespace
}  // namespace Calyxon::Hardware
