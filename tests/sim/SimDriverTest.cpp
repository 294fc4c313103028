// The simulated driver's devices and requests as a host sees them: enumeration, paths,
// the request size table, the records, the level block, hot-plug and the request log.
#include <filesystem>
#include <fstream>
#include <thread>

#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

// Plays the host against the simulated driver: it finds devices, opens them by path, sends
// requests and checks result codes, byte counts and contents. Each test starts from a simulator
// with one unit unless it calls Start with its own options, and handles are opened after that
// call. Requests have fixed sizes except for the level block, whose length depends on the
// firmware. The later tests unplug and plug a unit while a subscriber listens on another thread,
// and compare the request log in memory and on disk.
TEST_F(SimTest, EnumeratesPresentUnitsOfTheDriverClassOnly) {
  Calyxon::Sim::Options options;
  options.units = 3;
  Start(options);
  // Starts at a value that is not success, so the check below proves that the call wrote it.
  uint32_t error = 99;
  auto set = Driver().GetClassDevs(Calyxon::Sim::kUnitInterfaceClass, &error);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(error, kErrorSuccess);
  ASSERT_EQ(set->Size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    Calyxon::Platform::DeviceInterfaceData data;
    ASSERT_EQ(set->EnumInterface(Calyxon::Sim::kUnitInterfaceClass, i, &data), kErrorSuccess);
    std::string path;
    ASSERT_EQ(set->GetInterfaceDetail(data, &path), kErrorSuccess);
    EXPECT_EQ(path, Calyxon::Sim::UnitInterfacePath(i));
    const Calyxon::Platform::FileHandle file = Driver().Open(path, true, &error);
    EXPECT_NE(file, Calyxon::Platform::kInvalidFile);
    Driver().Close(file);
  }
  Calyxon::Platform::DeviceInterfaceData data;
  // Index 3 is one past the last unit; this result is how a host knows that the enumeration has
  // ended.
  EXPECT_EQ(set->EnumInterface(Calyxon::Sim::kUnitInterfaceClass, 3, &data),
            Calyxon::Platform::kErrorNoMoreItems);

  Calyxon::Platform::Guid other = Calyxon::Sim::kUnitInterfaceClass;
  other.data1 ^= 1;
  // An unknown class gives an empty set, not a null one, so Size can be called directly.
  EXPECT_EQ(Driver().GetClassDevs(other, &error)->Size(), 0u);
  EXPECT_EQ(Calyxon::Sim::ControlDevicePath(), "\\\\.\\{6F1C3A52-8E47-4B0D-9A3E-C41A7E2B5D90}");
}

TEST_F(SimTest, OpensPathsWithoutRegardToCaseAndRefusesUnknownOnes) {
  uint32_t error = 0;
  std::string path = Calyxon::Sim::UnitInterfacePath(0);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Calyxon::Platform::FileHandle file = Driver().Open(path, true, &error);
  EXPECT_NE(file, Calyxon::Platform::kInvalidFile);
  Driver().Close(file);
  EXPECT_EQ(Driver().Open(Calyxon::Sim::UnitInterfacePath(1), true, &error),
            Calyxon::Platform::kInvalidFile);
  EXPECT_EQ(error, Calyxon::Platform::kErrorFileNotFound);
  uint32_t bytes = 0;
  EXPECT_EQ(Driver().Ioctl(file, Calyxon::Sim::kIoctlCapabilities, nullptr, 0, nullptr, 0, &bytes,
                           nullptr),
            Calyxon::Platform::kErrorInvalidHandle);  // closed
  EXPECT_EQ(Driver().CancelIo(file), Calyxon::Platform::kErrorInvalidHandle);
}

// One request with the exact sizes it accepts. The result with those sizes need not be success: a
// fetch from an empty queue passes the size check and then reports that there are no more items.
struct SizeRow {
  uint32_t code;
  uint32_t in;
  uint32_t out;
  bool control;     // on the control device, else on a unit
  uint32_t result;  // with the right sizes
};

// Every request with its own sizes, and each size off by one either way.
TEST_F(SimTest, AnswersEachRequestOnlyWithItsOwnSizes) {
  // The driver version is listed twice because both kinds of device answer it. The other rows
  // belong to one device, which the requests after the loop confirm by sending them to the wrong
  // one.
  const SizeRow rows[] = {
      {Calyxon::Sim::kIoctlDriverVersion, 0, 12, false, kErrorSuccess},
      {Calyxon::Sim::kIoctlDriverVersion, 0, 12, true, kErrorSuccess},
      {Calyxon::Sim::kIoctlCapabilities, 0, 4, false, kErrorSuccess},
      {Calyxon::Sim::kIoctlUnitInfo, 0, 432, false, kErrorSuccess},
      {Calyxon::Sim::kIoctlRegisterNotifyEvent, 4, 0, false, kErrorSuccess},
      {Calyxon::Sim::kIoctlWithdrawNotifyEvent, 0, 0, false, kErrorSuccess},
      {Calyxon::Sim::kIoctlFetchNotification, 0, 516, false, Calyxon::Platform::kErrorNoMoreItems},
      {Calyxon::Sim::kIoctlControlRegisterEvent, 4, 0, true, kErrorSuccess},
      {Calyxon::Sim::kIoctlControlFetchNotification, 0, 12, true,
       Calyxon::Platform::kErrorNoMoreItems},
  };
  const Calyxon::Platform::FileHandle unit = OpenUnit(0);
  const Calyxon::Platform::FileHandle control = OpenControl();
  for (const SizeRow& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << row.code << (row.control ? " control" : " unit"));
    const Calyxon::Platform::FileHandle file = row.control ? control : unit;
    const Bytes in(row.in, 0);
    EXPECT_EQ(Request(file, row.code, in, row.out).result, row.result);
    EXPECT_EQ(Request(file, row.code, Bytes(row.in + 1, 0), row.out).result,
              Calyxon::Platform::kErrorInvalidParameter);
    EXPECT_EQ(Request(file, row.code, in, row.out + 1).result,
              Calyxon::Platform::kErrorInvalidParameter);
    // The sizes are unsigned, so 0 - 1 would wrap to 4294967295 and ask for a buffer of that size;
    // rows with size 0 have no shorter case.
    if (row.in > 0) {
      EXPECT_EQ(Request(file, row.code, Bytes(row.in - 1, 0), row.out).result,
                Calyxon::Platform::kErrorInvalidParameter);
    }
    if (row.out > 0) {
      EXPECT_EQ(Request(file, row.code, in, row.out - 1).result,
                Calyxon::Platform::kErrorInvalidParameter);
    }
  }
  // The command frame: 520 in, 516 out.
  Bytes frame(520, 0);
  // The frame length sits at bytes 4 to 7, low byte first, and the frame itself starts at byte 8:
  // 8 + 512 = 520. The answer has a four-byte length before its 512 bytes: 516. The request
  // succeeds whatever the firmware answers to this all-zero frame.
  Calyxon::Sim::WriteLE32(frame, 4, 7);
  EXPECT_EQ(Request(unit, Calyxon::Sim::kIoctlCommandFrame, frame, 516).result, kErrorSuccess);
  EXPECT_EQ(Request(unit, Calyxon::Sim::kIoctlCommandFrame, Bytes(519, 0), 516).result,
            Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(Request(unit, Calyxon::Sim::kIoctlCommandFrame, frame, 512).result,
            Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(Request(unit, Calyxon::Sim::kIoctlReadLevels, Bytes(15, 0), 204).result,
            Calyxon::Platform::kErrorInvalidParameter);
  // Requests of the other device, and codes nobody knows.
  EXPECT_EQ(Request(control, Calyxon::Sim::kIoctlCapabilities, {}, 4).result,
            Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(Request(unit, Calyxon::Sim::kIoctlControlFetchNotification, {}, 12).result,
            Calyxon::Platform::kErrorInvalidParameter);
  EXPECT_EQ(Request(unit, 0x80882FFC, {}, 0).result, Calyxon::Platform::kErrorInvalidParameter);
}

TEST_F(SimTest, ReportsDriverVersionCapabilitiesAndUnitRecords) {
  Calyxon::Sim::Options options;
  options.units = 3;
  // Just unit 0 gets a name; the others fall back to defaults that count from 1, so unit 1 is
  // "Calyxon 2".
  options.names = {"Studio A"};
  Start(options);
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  Answer version = Request(file, Calyxon::Sim::kIoctlDriverVersion, {}, 12);
  ASSERT_EQ(version.result, kErrorSuccess);
  EXPECT_EQ(version.bytes, 12u);
  EXPECT_EQ(version.out[0], 2);
  EXPECT_EQ(version.out[1], 13);
  // Changes the version of the running driver, and the next request already reports it.
  sim_->SetDriverVersion(2, 12);
  version = Request(OpenControl(), Calyxon::Sim::kIoctlDriverVersion, {}, 12);
  EXPECT_EQ(version.out[0], 2);
  EXPECT_EQ(version.out[1], 12);
  EXPECT_EQ(Request(file, Calyxon::Sim::kIoctlCapabilities, {}, 4).bytes, 4u);

  std::vector<Bytes> identifiers;
  const char* names[] = {"Studio A", "Calyxon 2", "Calyxon 3"};
  for (uint32_t i = 0; i < 3; ++i) {
    const Answer info = Request(OpenUnit(i), Calyxon::Sim::kIoctlUnitInfo, {}, 432);
    ASSERT_EQ(info.result, kErrorSuccess);
    EXPECT_EQ(info.bytes, 432u);
    // The name starts at byte 8 of the record and ends with a zero byte, which the string
    // comparison relies on.
    EXPECT_STREQ(reinterpret_cast<const char*>(&info.out[8]), names[i]);
    // The last eight bytes, 424 to 431, tell units apart even when everything else matches.
    identifiers.emplace_back(info.out.begin() + 424, info.out.end());
  }
  EXPECT_NE(identifiers[0], identifiers[1]);
  EXPECT_NE(identifiers[1], identifiers[2]);
}

TEST_F(SimTest, FrameRequestAnswersWithTheResponseLengthAndRefusesOversizedFrames) {
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  const FrameAnswer answer =
      Frame(file, VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion));
  ASSERT_EQ(answer.result, kErrorSuccess);
  ASSERT_EQ(answer.length, 15u);
  EXPECT_EQ(answer.response[0], Calyxon::Sim::kResponseStable);
  EXPECT_EQ(answer.response[7], 1);
  EXPECT_EQ(answer.response[8], 4);

  Bytes in(520, 0);
  // 513 is one more than the frame area holds. The buffer sizes are right here, so the refusal
  // comes from the length field alone, as it does for 0 below.
  Calyxon::Sim::WriteLE32(in, 4, 513);
  EXPECT_EQ(Request(file, Calyxon::Sim::kIoctlCommandFrame, in, 516).result,
            Calyxon::Platform::kErrorInvalidParameter);
  Calyxon::Sim::WriteLE32(in, 4, 0);
  EXPECT_EQ(Request(file, Calyxon::Sim::kIoctlCommandFrame, in, 516).result,
            Calyxon::Platform::kErrorInvalidParameter);
  // A 512-byte frame goes through; the area past the response stays clear.
  Bytes big = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion, {}, 512);
  // The response is as long as the request here, while the same query as a bare seven-byte header
  // is answered with 15 bytes.
  const FrameAnswer full = Frame(file, big);
  EXPECT_EQ(full.result, kErrorSuccess);
  EXPECT_EQ(full.length, 512u);
  in.assign(520, 0);
  Calyxon::Sim::WriteLE32(in, 4, 15);
  const Bytes frame = VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion);
  std::copy(frame.begin(), frame.end(), in.begin() + 8);
  const Answer raw = Request(file, Calyxon::Sim::kIoctlCommandFrame, in, 516);
  EXPECT_EQ(raw.bytes, 516u);
  // Four length bytes and 15 response bytes end at byte 18, so the clear area starts at 19.
  for (size_t i = 4 + 15; i < raw.out.size(); ++i) ASSERT_EQ(raw.out[i], 0) << i;
}

TEST_F(SimTest, LevelBlockLengthFollowsTheFirmwareGeneration) {
  Calyxon::Sim::Options options;
  options.units = 2;
  options.firmware = {{1, 4, 0, 0}, {1, 2, 0, 0}};
  Start(options);
  const Calyxon::Platform::FileHandle newer = OpenUnit(0);
  const Calyxon::Platform::FileHandle older = OpenUnit(1);
  struct Row {
    Calyxon::Platform::FileHandle file;
    uint32_t length;
    uint32_t result;
    uint32_t bytes;
  };
  // Unlike the fixed-size requests, this one takes a larger buffer and reports how much it filled:
  // 300 bytes offered, 204 written. A buffer one byte short of the older 200 gets an error and no
  // data at all.
  const Row rows[] = {
      {newer, 204, kErrorSuccess, 204},
      {newer, 200, Calyxon::Platform::kErrorInsufficientBuffer, 0},
      {newer, 300, kErrorSuccess, 204},
      {older, 200, kErrorSuccess, 200},
      {older, 204, kErrorSuccess, 200},
      {older, 199, Calyxon::Platform::kErrorInsufficientBuffer, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    const Answer answer = ReadLevels(row.file, row.length);
    EXPECT_EQ(answer.result, row.result);
    EXPECT_EQ(answer.bytes, row.bytes);
  }
  Bytes words = LevelRequest();
  // One flipped bit in the request words is enough for a refusal, so their content is checked as
  // well as their size.
  words[0] ^= 1;
  EXPECT_EQ(Request(newer, Calyxon::Sim::kIoctlReadLevels, words, 204).result,
            Calyxon::Platform::kErrorInvalidParameter);
  // Newer firmware ends the block with a current status word.
  const Answer block = ReadLevels(newer, 204);
  EXPECT_NE(block.out[203], 0);
}

TEST_F(SimTest, UnpluggedUnitFailsItsHandlesAndPathAndIsReportedOnTheDriverThread) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<Calyxon::Platform::InterfaceChange, std::string>> reports;
  std::thread::id reporter;
  // The callback runs on the driver's thread and writes to locals of this test, so each access to
  // them takes the mutex, and the subscription must end before they go out of scope.
  const uint64_t subscription =
      Driver().Subscribe(Calyxon::Sim::kUnitInterfaceClass,
                         [&](Calyxon::Platform::InterfaceChange change, const std::string& path) {
                           std::lock_guard lock(mutex);
                           reports.emplace_back(change, path);
                           reporter = std::this_thread::get_id();
                           changed.notify_all();
                         });
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  ASSERT_TRUE(sim_->UnplugUnit(0));
  EXPECT_FALSE(sim_->UnplugUnit(0));
  // The handle is still open but its unit is gone, which is a different error from the invalid
  // handle that a closed one gives.
  EXPECT_EQ(Request(file, Calyxon::Sim::kIoctlCapabilities, {}, 4).result,
            Calyxon::Platform::kErrorDeviceNotConnected);
  uint32_t error = 0;
  EXPECT_EQ(Driver().Open(Calyxon::Sim::UnitInterfacePath(0), true, &error),
            Calyxon::Platform::kInvalidFile);
  EXPECT_EQ(error, Calyxon::Platform::kErrorFileNotFound);
  EXPECT_EQ(Driver().GetClassDevs(Calyxon::Sim::kUnitInterfaceClass, &error)->Size(), 0u);

  // The new unit gets index 1 although unit 0 is gone. Indexes are not reused, so the old path
  // does not lead to the new unit.
  const uint32_t index = sim_->PlugUnit(Calyxon::Sim::UnitSetup{});
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(Request(OpenUnit(index), Calyxon::Sim::kIoctlCapabilities, {}, 4).result,
            kErrorSuccess);
  {
    std::unique_lock lock(mutex);
    // The condition also covers reports that came in before the wait began. Both must be there
    // before their order is checked: removal first, then arrival.
    changed.wait(lock, [&] { return reports.size() == 2; });
    EXPECT_EQ(reports[0].first, Calyxon::Platform::InterfaceChange::Removal);
    EXPECT_EQ(reports[0].second, Calyxon::Sim::UnitInterfacePath(0));
    EXPECT_EQ(reports[1].first, Calyxon::Platform::InterfaceChange::Arrival);
    EXPECT_EQ(reports[1].second, Calyxon::Sim::UnitInterfacePath(1));
    EXPECT_NE(reporter, std::this_thread::get_id());
  }
  Driver().Unsubscribe(subscription);
  Driver().Close(file);
}

TEST_F(SimTest, LogsEveryRequestWithDeviceBytesAndResult) {
  const Calyxon::Platform::FileHandle unit = OpenUnit(0);
  const Calyxon::Platform::FileHandle control = OpenControl();
  // Drops anything logged so far, so that the count of three below covers these requests alone.
  sim_->ClearLog();
  (void)Request(unit, Calyxon::Sim::kIoctlCapabilities, {}, 4);
  (void)Request(control, Calyxon::Sim::kIoctlDriverVersion, {}, 11);
  (void)Frame(unit, VendorFrame(Calyxon::Sim::kCtypeStatus, Calyxon::Sim::cmd::kFirmwareVersion));
  const std::vector<Calyxon::Sim::LogEntry> log = sim_->TakeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].code, Calyxon::Sim::kIoctlCapabilities);
  EXPECT_EQ(log[0].unit, 0);
  EXPECT_EQ(log[0].result, kErrorSuccess);
  EXPECT_EQ(log[0].output.size(), 4u);
  EXPECT_EQ(log[1].unit, Calyxon::Sim::LogEntry::kControlDevice);
  EXPECT_EQ(log[1].result, Calyxon::Platform::kErrorInvalidParameter);
  // The version request offered 11 bytes instead of 12. It is logged although it was refused, but
  // without output.
  EXPECT_TRUE(log[1].output.empty());
  // The log keeps the whole input buffer, so frame byte 6, the command, is at 8 + 6. In the output
  // the response code follows the four length bytes.
  EXPECT_EQ(log[2].input.size(), 520u);
  EXPECT_EQ(log[2].input[8 + 6], Calyxon::Sim::cmd::kFirmwareVersion);
  EXPECT_EQ(log[2].output[4], Calyxon::Sim::kResponseStable);
  // Taking the log also empties it.
  EXPECT_TRUE(sim_->TakeLog().empty());

  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "sim_log_test";
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "requests.log";
  // A file left by an earlier run must go, so that the first line read below is this test's own.
  std::filesystem::remove(file);
  ASSERT_TRUE(sim_->OpenLogFile(file.string()));
  (void)Request(control, Calyxon::Sim::kIoctlDriverVersion, {}, 12);
  (void)Request(unit, Calyxon::Sim::kIoctlCapabilities, {}, 5);
  std::ifstream text(file);
  std::string first;
  std::string second;
  std::getline(text, first);
  std::getline(text, second);
  // Codes are written in hex and results in decimal, and a run of equal bytes is shortened: 02 and
  // 0d are version 2.13, and ten zero bytes fill the record to 12.
  EXPECT_EQ(first, "0x80882804 control in=- result=0 out=020d+10*00");
  // Result 87 is the invalid parameter error for a five-byte buffer; a dash stands for no bytes.
  EXPECT_EQ(second, "0x80882C08 unit0 in=- result=87 out=-");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Calyxon::SimTest
