// The driver channel against the simulated driver: open and the version check, locked
// requests, command frames, the block read's time limit, and failures.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "SimFixture.h"
#include "hardware/BcoCtrl.h"
#include "hardware/VendorFrame.h"
#include "platform/WinError.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

class ChannelOpen : public SimTest {};

TEST_F(ChannelOpen, AcceptsDriverTwoThirteenAndLaterOnly) {
  const struct {
    uint8_t major, minor;
    uint32_t result;
  } rows[] = {
      {2, 12, kErrDriverVersion}, {2, 13, kOk}, {2, 200, kOk}, {3, 0, kErrDriverVersion},
      {1, 99, kErrDriverVersion},
  };
  Start();
  for (const auto& row : rows) {
    driver->SetDriverVersion(row.major, row.minor);
    auto set = Interfaces();
    CBcoCtrl channel;
    EXPECT_EQ(channel.Open(set.get(), 0), row.result) << int(row.major) << "." << int(row.minor);
    EXPECT_EQ(channel.IsOpen(), row.result == kOk);
  }
}

TEST_F(ChannelOpen, RefusesSecondOpenMissingSetAndMissingMember) {
  Start();
  auto set = Interfaces();
  CBcoCtrl channel;
  EXPECT_EQ(channel.Open(nullptr, 0), kErrNoDeviceSet);
  EXPECT_EQ(channel.Open(set.get(), 1), kErrNoMoreUnits);
  ASSERT_EQ(channel.Open(set.get(), 0), kOk);
  EXPECT_EQ(channel.Open(set.get(), 0), kErrAlreadyOpen);
  // The first handle is untouched: requests still work.
  std::array<uint8_t, kCapabilitiesSize> caps{};
  EXPECT_EQ(channel.Request(UnitIoctl::kCapabilities, nullptr, 0, caps.data(), kCapabilitiesSize),
            kOk);
}

TEST_F(ChannelOpen, FailingVersionRequestLeavesChannelClosed) {
  Start().FailRequest(UnitIoctl::kDriverVersion, Calyxon::Platform::kErrorGenFailure);
  auto set = Interfaces();
  CBcoCtrl channel;
  EXPECT_EQ(channel.Open(set.get(), 0), Calyxon::Platform::kErrorGenFailure);
  EXPECT_FALSE(channel.IsOpen());
}

class ChannelFrames : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start();
    set = Interfaces();
    ASSERT_EQ(channel.Open(set.get(), 0), kOk);
    (void)driver->TakeLog();
  }
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  CBcoCtrl channel;
};

TEST_F(ChannelFrames, RefusesFramesLongerThan512BytesBeforeSending) {
  std::array<uint8_t, 513> frame{};
  std::array<uint8_t, 16> response{};
  uint32_t length = 99;
  EXPECT_EQ(channel.SendFrame(frame.data(), 513, 200, response.data(), 16, &length),
            kErrFrameTooLong);
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(driver->TakeLog().empty());
  EXPECT_EQ(channel.SendFrame(frame.data(), 512, 200, response.data(), 16, &length), kOk);
  const auto log = driver->TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].code, UnitIoctl::kSendFrame);
  EXPECT_EQ(log[0].input.size(), 520u);
  EXPECT_EQ(log[0].input[4], 0x00);  // length 512, little-endian
  EXPECT_EQ(log[0].input[5], 0x02);
}

TEST_F(ChannelFrames, CutsResponseToCapacityAndReportsTheFullLength) {
  const Frame query = VendorStatus(Cmd::kFirmwareVersion);
  std::array<uint8_t, 8> small{};
  uint32_t length = 0;
  ASSERT_EQ(channel.SendFrame(query.bytes.data(), query.length, 200, small.data(), 8, &length),
            kOk);
  EXPECT_EQ(length, kVendorFrameLength);
  EXPECT_EQ(small[0], Avc::kImplementedStable);
  EXPECT_EQ(small[6], Cmd::kFirmwareVersion);
}

TEST_F(ChannelFrames, BlockReadTimesOutAfterCancellingThePendingRead) {
  driver->PendRequest(UnitIoctl::kReadBlock, 2000);
  const std::array<uint8_t, 16> request{0x20, 0x04, 0x60, 0x00, 0xC7, 0xFF, 0x00, 0x00};
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  uint32_t read = 0;
  EXPECT_EQ(channel.ReadBlock(request.data(), block.data(), kBlockSizeWithStatus, &read),
            kErrTimeout);
  EXPECT_EQ(driver->OutstandingRequests(), 0u) << "the cancelled read must have completed";
  // A read that pends briefly completes normally.
  driver->ClearRequestFaults();
  driver->PendRequest(UnitIoctl::kReadBlock, 20, {}, 1);
  EXPECT_EQ(channel.ReadBlock(request.data(), block.data(), kBlockSizeWithStatus, &read), kOk);
  EXPECT_EQ(read, kBlockSizeWithStatus);
}

TEST_F(ChannelFrames, FailuresAreResultsNeverCrashes) {
  driver->FailRequest(UnitIoctl::kSendFrame, Calyxon::Platform::kErrorGenFailure,
                      Calyxon::Sim::Scope{}, 1);
  const Frame query = VendorStatus(Cmd::kFirmwareVersion);
  Response response;
  EXPECT_FALSE(Transact(channel, query, response, 11));
  EXPECT_EQ(response.result, Calyxon::Platform::kErrorGenFailure);
  EXPECT_TRUE(channel.IsOpen()) << "a failed request leaves the channel open";

  // The unit goes away while open: requests fail with the driver's error.
  ASSERT_TRUE(driver->UnplugUnit(0));
  EXPECT_FALSE(Transact(channel, query, response, 11));
  EXPECT_EQ(response.result, Calyxon::Platform::kErrorDeviceNotConnected);

  channel.Close();
  uint32_t length = 0;
  EXPECT_EQ(
      channel.SendFrame(query.bytes.data(), query.length, 200, response.bytes.data(), 16, &length),
      kErrNotOpen);
  std::array<uint8_t, 16> request{};
  std::array<uint8_t, 200> block{};
  EXPECT_EQ(channel.ReadBlock(request.data(), block.data(), 200, &length), kErrNotOpen);
}

TEST_F(ChannelFrames, OpenFailsForAnUnknownPath) {
  CBcoCtrl other;
  Calyxon::Platform::DeviceInfoSet bogus(kUnitInterfaceClass, {"\\\\?\\no#such#unit"});
  EXPECT_EQ(other.Open(&bogus, 0), kErrOpenFailed);
}

// Two threads set items on one unit while every frame pends in the driver: the channel
// holds its lock for the whole request, so the unit never sees a second frame while one
// is still being answered, and every frame reaches it.
TEST_F(ChannelOpen, OneChannelNeverHasTwoFramesInFlight) {
  variant = &Testing::DriverVariants()[1];
  ASSERT_EQ(variant->name, "pending");
  Start();
  auto unit = OpenDevice(0);
  driver->ResetPeakFramesInFlight();
  constexpr int kRounds = 20;
  std::atomic<int> accepted{0};
  auto setGains = [&](int channel) {
    for (int i = 0; i < kRounds; ++i) {
      if (unit->SetChannelItem(channel, ChannelItem::kMicGain, kGainMin + i)) ++accepted;
    }
  };
  // Two requests sharing one channel's record unguarded can leave a thread waiting for a
  // completion that went to the other: report that as a failure, not a hung test.
  std::mutex mutex;
  std::condition_variable done;
  int finished = 0;
  auto run = [&](int channel) {
    setGains(channel);
    std::lock_guard lock(mutex);
    ++finished;
    done.notify_all();
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, Testing::kEventWait, [&] { return finished == 2; })) {
      ADD_FAILURE() << "the frames of two threads never completed";
      std::fflush(nullptr);
      std::_Exit(1);
    }
  }
  first.join();
  second.join();
  EXPECT_EQ(accepted.load(), 2 * kRounds);
  EXPECT_EQ(driver->PeakFramesInFlight(), 1u);
  EXPECT_EQ(driver->Unit(0)->State().channels[0].micGain, kGainMin + kRounds - 1);
  EXPECT_EQ(driver->Unit(0)->State().channels[1].micGain, kGainMin + kRounds - 1);
}

}  // namespace
}  // namespace Calyxon::Hardware
