// Clock synchronisation on the control device: each unit's record (key, current plug,
// count, entries), choosing a source by plug id, the bus and host records, and plugs
// left out or lied about.
#include <set>

#include "ControlTestSupport.h"
#include "sim/Options.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

const std::vector<std::string> kDefaultPlugs = {"PCR Compound Input", "MSU Synch Output",
                                                "Ext Hardware Sync",  "Ext SPDIF Input",
                                                "Ext WClock Input",   "Ext ADAT/S-MUX Input"};

struct Entry {
  std::array<uint32_t, 2> id;
  std::string name;
};

Entry EntryAt(const Bytes& record, size_t offset) {
  return {{Calyxon::Sim::ReadLE32(record, offset), Calyxon::Sim::ReadLE32(record, offset + 4)},
          TextAt(record, offset + 8, 40)};
}

std::vector<std::string> Names(const std::vector<Calyxon::Sim::SyncEntry>& entries) {
  std::vector<std::string> names;
  for (const Calyxon::Sim::SyncEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST_F(ControlTest, UnitRecordCarriesKeyCurrentPlugCountAndEntries) {
  std::set<std::array<uint32_t, 2>> ids;
  for (uint32_t unit = 0; unit < 2; ++unit) {
    SCOPED_TRACE(unit);
    const uint32_t key = UnitKey(unit);
    const Answer answer = SyncRecord(key);
    ASSERT_EQ(answer.result, kErrorSuccess);
    ASSERT_EQ(answer.bytes, 824u);
    const Bytes& record = answer.out;
    EXPECT_EQ(Word(record, 0), key);
    EXPECT_EQ(static_cast<int32_t>(Word(record, 13)), 6);  // count at byte 52
    const Entry current = EntryAt(record, 4);
    EXPECT_EQ(current.name, "PCR Compound Input");
    const Calyxon::Sim::UnitSync sync = *Device().SyncOf(unit);
    EXPECT_EQ(sync.key, key);
    for (size_t i = 0; i < 6; ++i) {
      const Entry entry = EntryAt(record, 56 + 48 * i);
      EXPECT_EQ(entry.name, kDefaultPlugs[i]);
      EXPECT_EQ(record[56 + 48 * i + 8 + entry.name.size()], 0);  // NUL-terminated
      EXPECT_EQ(entry.id, sync.plugs[i].id);
      EXPECT_TRUE(ids.insert(entry.id).second) << "id used twice";
      if (i == 0) {
        EXPECT_EQ(entry.id, current.id);
      }
    }
    // Room for sixteen entries; the unused ones are zero.
    EXPECT_TRUE(std::all_of(record.begin() + 56 + 6 * 48, record.end(),
                            [](uint8_t byte) { return byte == 0; }));
  }
  EXPECT_EQ(SyncRecord(0x12345678).result, Calyxon::Platform::kErrorDeviceNotConnected);
  const uint32_t gone = UnitKey(1);
  ASSERT_TRUE(sim_->UnplugUnit(1));
  EXPECT_EQ(SyncRecord(gone).result, Calyxon::Platform::kErrorDeviceNotConnected);
  EXPECT_FALSE(Device().SyncOf(1).has_value());
}

TEST_F(ControlTest, SourceIsChosenByAPlugIdTheUnitOffers) {
  const Calyxon::Sim::UnitSync unit0 = *Device().SyncOf(0);
  const Calyxon::Sim::UnitSync unit1 = *Device().SyncOf(1);
  struct Row {
    uint32_t key;
    std::array<uint32_t, 2> id;
    uint32_t result;
    std::string current0;  // unit 0's source afterwards
  };
  const Row rows[] = {
      {unit0.key, unit0.plugs[4].id, kErrorSuccess, "Ext WClock Input"},
      {unit0.key, unit0.plugs[4].id, kErrorSuccess, "Ext WClock Input"},  // again
      {unit0.key, unit1.plugs[2].id, Calyxon::Platform::kErrorInvalidParameter, "Ext WClock Input"},
      {unit0.key,
       {unit0.plugs[2].id[0], 0},
       Calyxon::Platform::kErrorInvalidParameter,
       "Ext WClock Input"},
      {0x12345678, unit0.plugs[2].id, Calyxon::Platform::kErrorDeviceNotConnected,
       "Ext WClock Input"},
      {unit0.key, unit0.plugs[1].id, kErrorSuccess, "MSU Synch Output"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SetSource(row.key, row.id), row.result);
    const Entry current = EntryAt(SyncRecord(unit0.key).out, 4);
    EXPECT_EQ(current.name, row.current0);
    EXPECT_EQ(Device().SyncOf(0)->current.name, row.current0);
    EXPECT_EQ(Device().SyncOf(1)->current.name, "PCR Compound Input");
  }
  // The host hands back the first twelve bytes of the record it read: key and current id.
  const Bytes record = SyncRecord(unit1.key).out;
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetUnitSource, Bytes(record.begin(), record.begin() + 12)),
            kErrorSuccess);
}

TEST_F(ControlTest, BusAndHostRecordsAreKeptAsWritten) {
  Answer bus = Call(Calyxon::Sim::kIoctlGetBusSync, {}, 12);
  ASSERT_EQ(bus.result, kErrorSuccess);
  // A freshly powered bus: the computer's clock, no unit master, the first unit named.
  EXPECT_EQ(Word(bus.out, 0), Calyxon::Sim::kBusSyncDriverWord);
  EXPECT_EQ(Word(bus.out, 1), 0u);
  EXPECT_EQ(Word(bus.out, 2), UnitKey(0));
  Answer host = Call(Calyxon::Sim::kIoctlGetHostSync, {}, 8);
  EXPECT_EQ(Word(host.out, 0), Calyxon::Sim::kHostSyncDriverWord);
  EXPECT_EQ(Word(host.out, 1), 1u);

  ASSERT_EQ(Result(Calyxon::Sim::kIoctlSetBusSync,
                   WordRecord({Calyxon::Sim::kBusSyncDriverWord, 1, UnitKey(1)})),
            kErrorSuccess);
  ASSERT_EQ(
      Result(Calyxon::Sim::kIoctlSetHostSync, WordRecord({Calyxon::Sim::kHostSyncDriverWord, 0})),
      kErrorSuccess);
  bus = Call(Calyxon::Sim::kIoctlGetBusSync, {}, 12);
  EXPECT_EQ(Word(bus.out, 1), 1u);
  EXPECT_EQ(Word(bus.out, 2), UnitKey(1));
  EXPECT_EQ(Device().BusSync(),
            (Calyxon::Sim::BusSyncConfig{Calyxon::Sim::kBusSyncDriverWord, 1, UnitKey(1)}));
  EXPECT_EQ(Device().HostSync(),
            (Calyxon::Sim::HostSyncConfig{Calyxon::Sim::kHostSyncDriverWord, 0}));
  // Whatever is written stays, also a word 0 the host should have kept.
  ASSERT_EQ(Result(Calyxon::Sim::kIoctlSetHostSync, WordRecord({0, 1})), kErrorSuccess);
  EXPECT_EQ(Word(Call(Calyxon::Sim::kIoctlGetHostSync, {}, 8).out, 0), 0u);
}

TEST_F(ControlTest, FirstUnitOnAnEmptyBusBecomesTheNamedMaster) {
  Calyxon::Sim::Options options;
  options.units = 0;
  Start(options);
  EXPECT_EQ(Device().BusSync().masterKey, 0u);
  const uint32_t first = sim_->PlugUnit({});
  const uint32_t second = sim_->PlugUnit({});
  EXPECT_EQ(Device().BusSync().masterKey, UnitKey(first));
  EXPECT_NE(UnitKey(first), UnitKey(second));
  EXPECT_EQ(Names(Device().SyncOf(second)->plugs), kDefaultPlugs);
}

TEST_F(ControlTest, PlugsLeftOutOrLiedAbout) {
  // Left out: the current source falls back to the first plug offered.
  ASSERT_TRUE(Device().OmitSyncPlug(0, "PCR Compound Input"));
  EXPECT_FALSE(Device().OmitSyncPlug(0, "PCR Compound Input"));
  EXPECT_FALSE(Device().OmitSyncPlug(7, "MSU Synch Output"));
  Bytes record = SyncRecord(UnitKey(0)).out;
  EXPECT_EQ(Word(record, 13), 5u);
  EXPECT_EQ(EntryAt(record, 4).name, "MSU Synch Output");
  EXPECT_EQ(EntryAt(record, 56).name, "MSU Synch Output");
  EXPECT_TRUE(Device().SetSyncSource(0, "Ext ADAT/S-MUX Input"));
  EXPECT_FALSE(Device().SetSyncSource(0, "PCR Compound Input"));
  EXPECT_EQ(EntryAt(SyncRecord(UnitKey(0)).out, 4).name, "Ext ADAT/S-MUX Input");

  // More plugs than the record holds: the count says twenty, sixteen entries follow.
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("Plug " + std::to_string(i));
  many[0] = "PCR Compound Input";  // a name offered before gets a fresh id too
  const std::vector<Calyxon::Sim::SyncEntry> before = Device().SyncOf(1)->plugs;
  ASSERT_TRUE(Device().SetSyncPlugs(1, many));
  record = SyncRecord(UnitKey(1)).out;
  EXPECT_EQ(Word(record, 13), 20u);
  EXPECT_EQ(EntryAt(record, 4).name, "PCR Compound Input");  // still the current source
  EXPECT_EQ(EntryAt(record, 56 + 15 * 48).name, "Plug 15");
  // Fresh ids: none names a plug the unit offered before, so an old id is refused.
  const std::vector<Calyxon::Sim::SyncEntry> after = Device().SyncOf(1)->plugs;
  for (const Calyxon::Sim::SyncEntry& plug : after) {
    for (const Calyxon::Sim::SyncEntry& old : before) EXPECT_NE(plug.id, old.id) << plug.name;
  }
  EXPECT_EQ(SetSource(UnitKey(1), before[0].id), Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(SetSource(UnitKey(1), Device().SyncOf(1)->plugs[19].id), kErrorSuccess);
  EXPECT_EQ(EntryAt(SyncRecord(UnitKey(1)).out, 4).name, "Plug 19");  // beyond the record
  EXPECT_FALSE(Device().SetSyncPlugs(1, {std::string(40, 'x')}));
  EXPECT_FALSE(Device().SetSyncPlugs(1, {""}));

  // Counts that lie.
  for (int32_t count : {17, -1, 0}) {
    SCOPED_TRACE(count);
    ASSERT_TRUE(Device().SetSyncCount(1, count));
    record = SyncRecord(UnitKey(1)).out;
    EXPECT_EQ(static_cast<int32_t>(Word(record, 13)), count);
    EXPECT_EQ(EntryAt(record, 56 + 48).name, "Plug 1");  // the entries stay
  }
  ASSERT_TRUE(Device().SetSyncCount(1, std::nullopt));
  EXPECT_EQ(Word(SyncRecord(UnitKey(1)).out, 13), 20u);

  // No plug at all: an all-zero current entry.
  ASSERT_TRUE(Device().SetSyncPlugs(1, {}));
  record = SyncRecord(UnitKey(1)).out;
  EXPECT_EQ(Word(record, 13), 0u);
  EXPECT_TRUE(std::all_of(record.begin() + 4, record.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ControlTest, OptionsLeavePlugsOutAndChooseSources) {
  Calyxon::Sim::Options options;
  std::string error;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions(
      "units=3,noplugs=adat/spdif,noplugs=2:pcr,source=1:hw,source=2:pcr", &options, &error))
      << error;
  Start(options);
  const std::vector<std::string> four = {"PCR Compound Input", "MSU Synch Output",
                                         "Ext Hardware Sync", "Ext WClock Input"};
  EXPECT_EQ(Names(Device().SyncOf(0)->plugs), four);
  EXPECT_EQ(Device().SyncOf(0)->current.name, "PCR Compound Input");
  EXPECT_EQ(Device().SyncOf(1)->current.name, "Ext Hardware Sync");
  // Unit 2 offers no "PCR Compound Input": it runs on its first plug.
  EXPECT_EQ(Names(Device().SyncOf(2)->plugs),
            (std::vector<std::string>(four.begin() + 1, four.end())));
  EXPECT_EQ(Device().SyncOf(2)->current.name, "MSU Synch Output");
  // A unit plugged in later follows the rules for every unit.
  const uint32_t later = sim_->PlugUnit({});
  EXPECT_EQ(Names(Device().SyncOf(later)->plugs), four);
}

}  // namespace
}  // namespace Calyxon::SimTest
