// The control device's requests as a host makes them: sizes, sample rate, buffer size,
// latency, streaming, storing a renamed unit's record, injected faults; the control
// options; the request log switch and the handle counts.
#include <filesystem>
#include <fstream>

#include "ControlTestSupport.h"
#include "sim/Options.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorInvalidParameter;
using Calyxon::Platform::kErrorSuccess;

// Works on its own copy of the record: blanks the 40-byte name field (bytes 8 to 47), then lays
// the name over it. Blanking first keeps the tail of a longer old name from surviving behind the
// new one. "Desk" fills bytes 8 to 11 and leaves 12 to 47 zero. A name may have at most 39 bytes
// if the NUL is to remain; beyond 40 it would run into the bytes after the field. The key in word
// 0 is untouched.
Bytes InfoWithName(Bytes info, const std::string& name) {
  std::fill(info.begin() + 8, info.begin() + 48, 0);
  std::copy(name.begin(), name.end(), info.begin() + 8);
  return info;
}

// Every control request with a valid input of its own size; then each size off by one
// either way, and the request on a unit's handle.
TEST_F(ControlTest, AnswersEachControlRequestOnlyWithItsOwnSizes) {
  const uint32_t key = UnitKey(0);
  const Answer record = SyncRecord(key);
  ASSERT_EQ(record.result, kErrorSuccess);
  // The entry list starts at byte 56, which is word 14, right after the count in word 13. An entry
  // opens with its two id words, so 14 and 15 together name the first plug.
  const uint32_t plug0 = Word(record.out, 14);  // first entry's id
  const uint32_t plug1 = Word(record.out, 15);
  const Bytes info = InfoBytes(0);
  struct Row {
    uint32_t code;
    Bytes in;
    // Serves twice: as the output length passed in and as the byte count a successful answer must
    // report.
    uint32_t out;
    uint32_t result;
  };
  // The rows share one device, so order matters. The fetch expects an empty queue and gets it
  // because no rate has changed; the rate row after it writes 48000, already the current rate, and
  // queues nothing. Stop comes before start so that the device ends up streaming again.
  const Row rows[] = {
      {Calyxon::Sim::kIoctlDriverVersion, {}, 12, kErrorSuccess},
      {Calyxon::Sim::kIoctlControlRegisterEvent, WordRecord({0}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlControlFetchNotification, {}, 12, Calyxon::Platform::kErrorNoMoreItems},
      {Calyxon::Sim::kIoctlGetSampleRate, {}, 44, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, 48000}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlGetBufferSize, {}, 16, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetBufferSize, WordRecord({125, 10000, 125, 1000}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlCommitBufferSize, WordRecord({125, 10000, 125, 1000}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlGetLatency, {}, 16, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetLatency, WordRecord({2000, 0, 250, 0}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlCommitLatency, WordRecord({2000, 0, 250, 0}), 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlStopStreaming, {}, 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlStartStreaming, {}, 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlStoreUnitInfo, info, 0, kErrorSuccess},
      {Calyxon::Sim::kIoctlGetBusSync, {}, 12, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetBusSync, WordRecord({Calyxon::Sim::kBusSyncDriverWord, 0, key}), 0,
       kErrorSuccess},
      {Calyxon::Sim::kIoctlGetHostSync, {}, 8, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetHostSync, WordRecord({Calyxon::Sim::kHostSyncDriverWord, 1}), 0,
       kErrorSuccess},
      {Calyxon::Sim::kIoctlGetUnitSync, WordRecord({key}), 824, kErrorSuccess},
      {Calyxon::Sim::kIoctlSetUnitSource, WordRecord({key, plug0, plug1}), 0, kErrorSuccess},
  };
  const Calyxon::Platform::FileHandle unit = OpenUnit(0);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << row.code);
    const auto in = static_cast<uint32_t>(row.in.size());
    const Answer answer = Request(control_, row.code, row.in, row.out);
    EXPECT_EQ(answer.result, row.result);
    if (row.result == kErrorSuccess) {
      EXPECT_EQ(answer.bytes, row.out);
    }
    // For a request that takes no input this makes a one-byte input, which must be refused as
    // well. The fetch row shows that sizes are judged before the queue: with a wrong size it gives
    // the parameter error, not the no-more-items one.
    Bytes longer = row.in;
    longer.push_back(0);
    EXPECT_EQ(Request(control_, row.code, longer, row.out).result, kErrorInvalidParameter);
    EXPECT_EQ(Request(control_, row.code, row.in, row.out + 1).result, kErrorInvalidParameter);
    // An empty input has no shorter form, and end() - 1 on an empty vector would be invalid.
    if (in > 0) {
      const Bytes shorter(row.in.begin(), row.in.end() - 1);
      EXPECT_EQ(Request(control_, row.code, shorter, row.out).result, kErrorInvalidParameter);
    }
    // The length is unsigned: 0 - 1 would wrap to 4294967295 instead of giving a size one too
    // small.
    if (row.out > 0) {
      EXPECT_EQ(Request(control_, row.code, row.in, row.out - 1).result, kErrorInvalidParameter);
    }
    // The version request is exempt, so the loop makes no claim about it on a unit's handle. The
    // others are refused there although their sizes are right.
    if (row.code != Calyxon::Sim::kIoctlDriverVersion) {
      EXPECT_EQ(Request(unit, row.code, row.in, row.out).result, kErrorInvalidParameter);
    }
  }
  EXPECT_EQ(Request(control_, 0x80882A08, {}, 0).result, kErrorInvalidParameter);
}

// All faults are armed before the first request. They sit on different codes, so none uses up
// another's count, and the requests below can be made in their own order.
TEST_F(ControlTest, FaultsApplyToControlRequestsByScope) {
  sim_->FailRequest(Calyxon::Sim::kIoctlGetSampleRate, Calyxon::Platform::kErrorGenFailure,
                    Calyxon::Sim::Scope::ControlDevice(), 1);
  sim_->FailRequest(Calyxon::Sim::kIoctlGetBufferSize, Calyxon::Platform::kErrorGenFailure,
                    Calyxon::Sim::Scope::Unit(0));
  // Cuts the answer just before the plug count, so the key and the current entry arrive but the
  // count and the list do not.
  sim_->TruncateResponse(Calyxon::Sim::kIoctlGetUnitSync, Calyxon::Sim::kUnitSyncCountOffset,
                         Calyxon::Sim::Scope::ControlDevice(), 1);
  sim_->PendRequest(Calyxon::Sim::kIoctlGetLatency, 5, Calyxon::Sim::Scope::ControlDevice(), 1);
  // The empty scope is not tied to one device, so this fault also meets a request made on the
  // control device.
  sim_->FailRequest(Calyxon::Sim::kIoctlSetUnitSource, Calyxon::Platform::kErrorNotReady, {}, 1);

  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44).result,
            Calyxon::Platform::kErrorGenFailure);
  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44).result, kErrorSuccess);  // used up
  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetBufferSize, {}, 16).result,
            kErrorSuccess);  // a unit's fault
  Answer cut = SyncRecord(UnitKey(0));
  // A cut answer still reports success; only the byte count gives it away, so a reader has to
  // check both.
  EXPECT_EQ(cut.result, kErrorSuccess);
  EXPECT_EQ(cut.bytes, Calyxon::Sim::kUnitSyncCountOffset);
  EXPECT_EQ(SyncRecord(UnitKey(0)).bytes, 824u);
  // The control device is opened for synchronous requests: a pended one is waited out.
  const Answer late = Call(Calyxon::Sim::kIoctlGetLatency, {}, 16);
  EXPECT_EQ(late.result, kErrorSuccess);
  EXPECT_EQ(Word(late.out, 0), 2000u);
  const Calyxon::Sim::UnitSync sync = *Device().SyncOf(0);
  // The key and the plug id are both valid, so the error can only come from the fault. The source
  // read next must still be the old one, as a failed request changes no state.
  EXPECT_EQ(SetSource(sync.key, sync.plugs[2].id), Calyxon::Platform::kErrorNotReady);
  EXPECT_EQ(Device().SyncOf(0)->current.name, "PCR Compound Input");  // not acted on
}

// The 44-byte record is eleven words: the current rate in word 1, the number of rates in word 2
// and eight rate slots in words 3 to 10. The test reads it fresh, then after writes, then with a
// list too long for it.
TEST_F(ControlTest, ReportsTheRatesAndTakesOnlySupportedOnes) {
  Answer info = Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44);
  ASSERT_EQ(info.result, kErrorSuccess);
  EXPECT_EQ(Word(info.out, 1), 48000u);
  EXPECT_EQ(Word(info.out, 2), 6u);
  // Six rates are supported, so the last two of the eight slots must read zero.
  const uint32_t rates[] = {44100, 48000, 88200, 96000, 176400, 192000, 0, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Word(info.out, 3 + i), rates[i]) << i;

  struct Row {
    uint32_t rate;
    uint32_t result;
    uint32_t current;  // afterwards
    size_t notified;   // rate-changed notifications queued by it
  };
  // Each row starts from the rate the row before left behind: the two refused rates still show
  // 96000, and 192000 then replaces it.
  const Row rows[] = {
      {96000, kErrorSuccess, 96000, 1},
      {96000, kErrorSuccess, 96000, 0},  // no change, no news
      {22050, kErrorInvalidParameter, 96000, 0},
      {0, kErrorInvalidParameter, 96000, 0},
      {192000, kErrorSuccess, 192000, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    // Nothing is fetched inside the loop, so the queue keeps growing; the difference between two
    // readings isolates what this one write added.
    const size_t before = Device().QueuedNotifications();
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, row.rate})), row.result);
    EXPECT_EQ(Word(Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44).out, 1), row.current);
    EXPECT_EQ(Device().QueuedNotifications() - before, row.notified);
  }
  // Notifications come out oldest first. Their second word runs 1, 2 for the two real changes, so
  // the repeated and the refused writes in between took no number.
  EXPECT_EQ(Fetch(), (std::vector<uint32_t>{Calyxon::Sim::kNotifyRateChanged, 1, 96000}));
  EXPECT_EQ(Fetch(), (std::vector<uint32_t>{Calyxon::Sim::kNotifyRateChanged, 2, 192000}));

  // More rates than the record holds: the count tells, the record carries eight.
  Device().SetSampleRates({8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000});
  // Sets the rate from the driver's side rather than by a request. The loop left 192000 behind, so
  // reading 44100 next shows that the record follows this call.
  Device().SetCurrentSampleRate(44100);
  info = Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44);
  EXPECT_EQ(Word(info.out, 1), 44100u);
  EXPECT_EQ(Word(info.out, 2), 10u);
  EXPECT_EQ(Word(info.out, 3), 8000u);
  // Word 10 is the last slot (3 + 7) and holds the eighth rate. 96000 and 192000, ninth and tenth
  // in the list, find no room.
  EXPECT_EQ(Word(info.out, 10), 88200u);
  // 192000 does not appear in the record just read, yet it is accepted: a write is checked against
  // the whole list, not against the eight rates reported.
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, 192000})), kErrorSuccess);
  EXPECT_EQ(Device().CurrentSampleRate(), 192000u);
}

// The record's four words are minimum, maximum, step and current size. Each row installs its own
// limits, writes one size by both the set and the commit request, and checks the result, the state
// kept and the writes noted.
TEST_F(ControlTest, BufferSizeWritesTakeInRangeSizesOnTheGrid) {
  Answer info = Call(Calyxon::Sim::kIoctlGetBufferSize, {}, 16);
  EXPECT_EQ((std::vector<uint32_t>{Word(info.out, 0), Word(info.out, 1), Word(info.out, 2),
                                   Word(info.out, 3)}),
            (std::vector<uint32_t>{125, 10000, 125, 1000}));
  struct Row {
    Calyxon::Sim::BufferSizeInfo limits;
    uint32_t size;
    uint32_t result;
  };
  const Calyxon::Sim::BufferSizeInfo standard;
  // 100 passes as the minimum although it is no multiple of 125. The grid counts from zero and not
  // from the minimum: 250 is 2 * 125 and passes, while steps taken from 100 would give 225 and
  // 350. 260 is on neither.
  const Calyxon::Sim::BufferSizeInfo offGrid{100, 1000, 125, 500};  // limits off the step's grid
  // With a step of zero there is no grid, so 1001 passes here and fails under the standard limits.
  // Both are within the same range.
  const Calyxon::Sim::BufferSizeInfo noStep{125, 10000, 0, 1000};
  const Row rows[] = {
      {standard, 125, kErrorSuccess},
      {standard, 10000, kErrorSuccess},
      {standard, 2000, kErrorSuccess},
      {standard, 124, kErrorInvalidParameter},
      {standard, 10001, kErrorInvalidParameter},
      {standard, 1001, kErrorInvalidParameter},
      {standard, 0, kErrorInvalidParameter},
      {offGrid, 100, kErrorSuccess},
      {offGrid, 250, kErrorSuccess},
      {offGrid, 1000, kErrorSuccess},
      {offGrid, 260, kErrorInvalidParameter},
      {noStep, 1001, kErrorSuccess},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.limits.minimum << ".." << row.limits.maximum << "/"
                                    << row.limits.step << " " << row.size);
    // Installing the limits also resets the current size, so a size accepted in one row cannot
    // carry over into the next. Clearing the noted writes lets the count below be exactly two.
    Device().SetBufferSizeInfo(row.limits);
    Device().ClearWrites();
    // The host sends the record as it read it, with its own choice in word 3; the limits
    // in the written record are not the driver's to take.
    const Bytes record = WordRecord({1, 2, 3, row.size});
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetBufferSize, record), row.result);
    // The commit also proves that the set did not adopt the written limits: with 1 to 2 in force,
    // a size such as 2000 would now be out of range and refused.
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlCommitBufferSize, record), row.result);
    // A refused write must leave the current size as it was, so only success changes the expected
    // state.
    Calyxon::Sim::BufferSizeInfo expected = row.limits;
    if (row.result == kErrorSuccess) expected.current = row.size;
    EXPECT_EQ(Device().BufferSize(), expected);
    info = Call(Calyxon::Sim::kIoctlGetBufferSize, {}, 16);
    EXPECT_EQ(Word(info.out, 0), row.limits.minimum);
    EXPECT_EQ(Word(info.out, 2), row.limits.step);
    EXPECT_EQ(Word(info.out, 3), expected.current);
    const std::vector<Calyxon::Sim::ControlWrite> writes = Device().BufferSizeWrites();
    ASSERT_EQ(writes.size(), 2u);
    // Writes are noted as they were sent, with the limits 1, 2, 3 that the driver ignores, and
    // refused ones are noted too, along with their result.
    EXPECT_EQ(writes[0], (Calyxon::Sim::ControlWrite{
                             Calyxon::Sim::kIoctlSetBufferSize, {1, 2, 3, row.size}, row.result}));
    EXPECT_EQ(writes[1].code, Calyxon::Sim::kIoctlCommitBufferSize);
  }
  // Latency writes have a list of their own, so the buffer writes of the last row must not show up
  // in it.
  EXPECT_TRUE(Device().LatencyWrites().empty());
}

// Word 0 of the record is the current latency and word 2 its step; words 1 and 3 belong to the
// driver and are compared with the defaults instead of fixed numbers.
TEST_F(ControlTest, LatencyWritesTakeNonZeroValuesOnTheStep) {
  const Answer info = Call(Calyxon::Sim::kIoctlGetLatency, {}, 16);
  const Calyxon::Sim::LatencyInfo standard;
  EXPECT_EQ(Word(info.out, 0), 2000u);
  EXPECT_EQ(Word(info.out, 1), standard.reserved1);
  EXPECT_EQ(Word(info.out, 2), 250u);
  EXPECT_EQ(Word(info.out, 3), standard.reserved3);
  struct Row {
    uint32_t step;
    uint32_t latency;
    uint32_t result;
  };
  // 1750 is 7 * 250 and passes, 1751 leaves a remainder of 1 and fails. Zero would divide evenly
  // by any step, so it needs a rule of its own, which also holds when the step is zero and every
  // other value in the table is free.
  const Row rows[] = {
      {250, 1750, kErrorSuccess},
      {250, 500, kErrorSuccess},
      {250, 1751, kErrorInvalidParameter},
      {250, 0, kErrorInvalidParameter},
      {0, 1751, kErrorSuccess},
      {0, 0, kErrorInvalidParameter},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.step << " " << row.latency);
    Calyxon::Sim::LatencyInfo start = standard;
    start.step = row.step;
    Device().SetLatencyInfo(start);
    Device().ClearWrites();
    // 7, 9 and 11 stand where the driver keeps its own words. Had the set taken 9 as the new step,
    // the commit of 1750 would fail, since 1750 leaves a remainder of 4 on division by 9.
    const Bytes record = WordRecord({row.latency, 7, 9, 11});
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetLatency, record), row.result);
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlCommitLatency, record), row.result);
    Calyxon::Sim::LatencyInfo expected = start;  // step and the driver's own words stay
    if (row.result == kErrorSuccess) expected.current = row.latency;
    EXPECT_EQ(Device().Latency(), expected);
    const std::vector<Calyxon::Sim::ControlWrite> writes = Device().LatencyWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].code, Calyxon::Sim::kIoctlSetLatency);
    EXPECT_EQ(writes[1],
              (Calyxon::Sim::ControlWrite{
                  Calyxon::Sim::kIoctlCommitLatency, {row.latency, 7, 9, 11}, row.result}));
  }
}

// A stop while stopped and a start while running both succeed and are counted, so the counters
// tell how many requests came and not how often the state changed. The flag follows the latest
// request.
TEST_F(ControlTest, StreamingStopsAndStartsAreCounted) {
  struct Row {
    uint32_t code;
    bool streaming;
    uint32_t stops;
    uint32_t starts;
  };
  const Row rows[] = {
      {Calyxon::Sim::kIoctlStopStreaming, false, 1, 0},
      {Calyxon::Sim::kIoctlStopStreaming, false, 2, 0},
      {Calyxon::Sim::kIoctlStartStreaming, true, 2, 1},
      {Calyxon::Sim::kIoctlStartStreaming, true, 2, 2},
  };
  // A newly started driver is already streaming, which is why the first row can be a stop. The
  // counters run on across the rows, so their order is fixed.
  EXPECT_TRUE(Device().Streaming().streaming);
  for (const Row& row : rows) {
    EXPECT_EQ(Result(row.code), kErrorSuccess);
    const Calyxon::Sim::StreamingState state = Device().Streaming();
    EXPECT_EQ(state.streaming, row.streaming);
    EXPECT_EQ(state.stops, row.stops);
    EXPECT_EQ(state.starts, row.starts);
  }
}

// The record is read on the unit's own handle but stored through the control device, which finds
// the unit by the key in word 0. The key is therefore checked first to be non-zero and different
// from unit 0's.
TEST_F(ControlTest, StoredRecordRenamesTheUnitWithThatKey) {
  const Calyxon::Platform::FileHandle unit1 = OpenUnit(1);
  const Answer read = Request(unit1, Calyxon::Sim::kIoctlUnitInfo, {}, 432);
  ASSERT_EQ(read.result, kErrorSuccess);
  const Bytes before = read.out;
  EXPECT_NE(Word(before, 0), 0u);
  EXPECT_NE(Word(before, 0), UnitKey(0));

  // Bytes after the name's NUL are not part of it.
  Bytes renamed = InfoWithName(before, "Desk");
  // Byte 20 lies in the name field, eight bytes past the NUL that ends "Desk" at byte 12.
  renamed[20] = 'x';
  renamed[424] ^= 0xFF;  // the identifier is the driver's, not the host's
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlStoreUnitInfo, renamed), kErrorSuccess);
  EXPECT_EQ(Device().UnitInfoStores(), 1u);
  const Bytes after = Request(unit1, Calyxon::Sim::kIoctlUnitInfo, {}, 432).out;
  // Comparing the whole record covers both changes made above: the stray byte behind the name must
  // read zero again, and byte 424 must have its old value. The handle was opened before the store,
  // so an open handle sees the new name.
  EXPECT_EQ(after, InfoWithName(before, "Desk"));
  EXPECT_EQ(InfoBytes(1), after);
  EXPECT_EQ(TextAt(InfoBytes(0), 8, 40), "Calyxon");

  // A later enumeration opens the unit under its new name.
  uint32_t error = 0;
  const auto set = Driver().GetClassDevs(Calyxon::Sim::kUnitInterfaceClass, &error);
  ASSERT_NE(set, nullptr);
  std::vector<std::string> names;
  // The number of units is not asked for: the index rises until the enumeration returns something
  // other than success.
  for (uint32_t i = 0;; ++i) {
    Calyxon::Platform::DeviceInterfaceData data;
    if (set->EnumInterface(Calyxon::Sim::kUnitInterfaceClass, i, &data) != kErrorSuccess) break;
    std::string path;
    ASSERT_EQ(set->GetInterfaceDetail(data, &path), kErrorSuccess);
    const Calyxon::Platform::FileHandle file = Driver().Open(path, true, &error);
    names.push_back(TextAt(Request(file, Calyxon::Sim::kIoctlUnitInfo, {}, 432).out, 8, 40));
    // Closed in the same pass, so the loop leaves no handle open for the units it visits.
    Driver().Close(file);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Calyxon", "Desk"}));

  // Refused: a name filling the field without its NUL, a key no unit has, an unplugged
  // unit's key. Nothing changes.
  Bytes full = before;
  // All 40 bytes are filled, so no NUL is left in the field; the longest name that fits has 39
  // bytes.
  std::fill(full.begin() + 8, full.begin() + 48, 'n');
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlStoreUnitInfo, full), kErrorInvalidParameter);
  Bytes stranger = InfoWithName(before, "Stranger");
  // The name is valid here and only the key is wrong, which gives the not-connected error instead
  // of the parameter error of the case before.
  Calyxon::Sim::WriteLE32(stranger, 0, 0x12345678);
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlStoreUnitInfo, stranger),
            Calyxon::Platform::kErrorDeviceNotConnected);
  const Bytes gone = InfoWithName(before, "Gone");
  ASSERT_TRUE(sim_->UnplugUnit(1));
  EXPECT_EQ(Result(Calyxon::Sim::kIoctlStoreUnitInfo, gone),
            Calyxon::Platform::kErrorDeviceNotConnected);
  // Still the one store from the beginning: the three refused ones are not counted.
  EXPECT_EQ(Device().UnitInfoStores(), 1u);
}

// Needs no driver: the text is parsed into a plain options object and the result is read from
// there.
TEST(ControlOptions, ParseIntoTheControlSetUp) {
  Calyxon::Sim::Options o;
  std::string error;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions(
      "units=3,rates=44100/48000/0x17700,rate=44100,buffer=250:5000:250:500,latency=1500:500,"
      "noplugs=adat/spdif,noplugs=1:wclock,noplugs=1:msu,source=hw,source=2:pcr",
      &o, &error))
      << error;
  const Calyxon::Sim::ControlSetup& c = o.control;
  // Rates are separated by slashes and may be written in hex: 0x17700 is 96000.
  EXPECT_EQ(c.sampleRates, (std::vector<uint32_t>{44100, 48000, 96000}));
  EXPECT_EQ(c.sampleRate, 44100u);
  EXPECT_EQ(c.buffer, (Calyxon::Sim::BufferSizeInfo{250, 5000, 250, 500}));
  EXPECT_EQ(c.latency.current, 1500u);
  EXPECT_EQ(c.latency.step, 500u);
  using P = Calyxon::Sim::SyncPlug;
  // An exclusion without a unit number holds for every unit, so unit 0 loses the ADAT and SPDIF
  // plugs and keeps the other four.
  EXPECT_EQ(c.PlugsOf(0),
            (std::vector<P>{P::PcrCompound, P::MsuSynch, P::ExtHardware, P::ExtWClock}));
  // Exclusions add up: the general one removes two plugs, and the two entries for unit 1 take the
  // word clock and MSU plugs as well, which leaves two of six.
  EXPECT_EQ(c.PlugsOf(1), (std::vector<P>{P::PcrCompound, P::ExtHardware}));
  // A source without a unit number is the default, and one that names a unit overrides it for that
  // unit alone, as for unit 2 below.
  EXPECT_EQ(c.SourceOf(0), P::ExtHardware);
  EXPECT_EQ(c.SourceOf(2), P::PcrCompound);

  // Bad values are refused and leave the options as they were.
  const char* bad[] = {
      "rates=",           "rates=48000/", "rates=0",         "rates=fast",
      "rate=0",           "rate=-1",      "buffer=1:2:3",    "buffer=5000:250:250:500",
      "buffer=1:2:3:4:5", "latency=2000", "latency=a:b",     "noplugs=usb",
      "noplugs=x:adat",   "noplugs=",     "source=adat/pcr", "source=1:",
      "source=wordclock"};
  // Among the refused forms are empty list items ("rates=48000/"), too few or too many fields, a
  // minimum above the maximum, a unit that is no number, and two plugs where one source is
  // expected.
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Each text gets a fresh copy of the options parsed above. Their values differ from the
    // defaults, so a parser that reset them on failure would be caught, not only one that stored
    // half a result.
    Calyxon::Sim::Options kept = o;
    error.clear();
    EXPECT_FALSE(Calyxon::Sim::ParseOptions(text, &kept, &error));
    EXPECT_NE(error.find("bad value"), std::string::npos) << error;
    EXPECT_EQ(kept.control.sampleRates, c.sampleRates);
    EXPECT_EQ(kept.control.buffer, c.buffer);
  }
}

TEST_F(ControlTest, OptionsSetTheDriversControlState) {
  Calyxon::Sim::Options options;
  std::string error;
  ASSERT_TRUE(Calyxon::Sim::ParseOptions(
      "units=2,rates=32000/44100,rate=32000,buffer=100:900:100:300,latency=1000:125,"
      "noplugs=1:adat/msu,source=1:wclock",
      &options, &error))
      << error;
  // Replaces the two-unit set-up made by the fixture; the requests below go to the control handle
  // this call opens.
  Start(options);
  const Answer rate = Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44);
  EXPECT_EQ(Word(rate.out, 1), 32000u);
  EXPECT_EQ(Word(rate.out, 2), 2u);
  EXPECT_EQ(Word(rate.out, 4), 44100u);
  EXPECT_EQ(Word(Call(Calyxon::Sim::kIoctlGetBufferSize, {}, 16).out, 3), 300u);
  EXPECT_EQ(Word(Call(Calyxon::Sim::kIoctlGetLatency, {}, 16).out, 2), 125u);
  // The exclusion names unit 1, so unit 0 keeps all six plugs and unit 1 has 6 - 2 = 4. Its word
  // clock plug is among those, so the chosen source can take effect.
  EXPECT_EQ(Device().SyncOf(0)->plugs.size(), 6u);
  const Calyxon::Sim::UnitSync unit1 = *Device().SyncOf(1);
  EXPECT_EQ(unit1.plugs.size(), 4u);
  EXPECT_EQ(unit1.current.name, "Ext WClock Input");
}

TEST_F(ControlTest, LoggingOffKeepsNothingInMemoryButStillWritesTheFile) {
  // The fixture's address in the name keeps the folder apart from that of any other fixture alive
  // in this process.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("calyxon-simctl-log-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "requests.log").string();
  // Drops what the set-up may have logged, so that the entries checked later come from this test
  // alone.
  sim_->ClearLog();
  sim_->SetLogging(false);
  // Logging is off and no file is open yet, so this request leaves no trace in either place. That
  // is why the file ends up with two lines for three requests.
  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetSampleRate, {}, 44).result, kErrorSuccess);
  EXPECT_TRUE(sim_->TakeLog().empty());
  ASSERT_TRUE(sim_->OpenLogFile(file));
  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetLatency, {}, 16).result, kErrorSuccess);
  EXPECT_TRUE(sim_->TakeLog().empty());
  sim_->SetLogging(true);
  EXPECT_EQ(Call(Calyxon::Sim::kIoctlGetBufferSize, {}, 16).result, kErrorSuccess);
  const std::vector<Calyxon::Sim::LogEntry> log = sim_->TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].code, Calyxon::Sim::kIoctlGetBufferSize);
  EXPECT_EQ(log[0].unit, Calyxon::Sim::LogEntry::kControlDevice);
  // The file is read with no closing step before it, so a line must have reached it by the time
  // its request returns.
  std::ifstream text(file);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(text, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  // A search with rfind limited to position 0 is a test for a prefix; what follows the code and
  // the device name in the line is left open.
  EXPECT_EQ(lines[0].rfind("0x80882A88 control", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("0x80882AA0 control", 0), 0u) << lines[1];
  std::filesystem::remove_all(folder);
}

TEST_F(ControlTest, CountsOpenHandlesAndStrayCloses) {
  EXPECT_EQ(sim_->OpenHandleCount(), 1u);  // the fixture's control device
  const Calyxon::Platform::FileHandle a = OpenUnit(0);
  const Calyxon::Platform::FileHandle b = OpenUnit(1);
  EXPECT_EQ(sim_->OpenHandleCount(), 3u);
  Driver().Close(a);
  EXPECT_EQ(sim_->StrayCloseCount(), 0u);
  Driver().Close(a);  // closed twice
  // Closing the invalid handle counts as a stray close, just like closing one twice. Neither
  // lowers the number of open handles: 3 - 1 leaves 2.
  Driver().Close(Calyxon::Platform::kInvalidFile);
  EXPECT_EQ(sim_->StrayCloseCount(), 2u);
  EXPECT_EQ(sim_->OpenHandleCount(), 2u);
  // An unplugged unit's handle stays open until its owner closes it.
  ASSERT_TRUE(sim_->UnplugUnit(1));
  EXPECT_EQ(sim_->OpenHandleCount(), 2u);
  Driver().Close(b);
  // This is the fixture's own handle, so no request may go through Call after this point in the
  // test.
  Driver().Close(control_);
  EXPECT_EQ(sim_->OpenHandleCount(), 0u);
  EXPECT_EQ(sim_->StrayCloseCount(), 2u);
}

}  // namespace
}  // namespace Calyxon::SimTest
