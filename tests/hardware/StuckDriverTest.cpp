// The channel against drivers that do not finish: a frame held past its time limit, a
// Close while a frame is pending, and a driver that never completes a request at all;
// the directory's control channel against the same. None of them may hang the caller,
// and none may turn into a success.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "SimFixture.h"
#include "hardware/BcoCtrl.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "hardware/VendorFrame.h"
#include "platform/WinError.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SimTest;

// The simulated driver, except that the held requests (by default a command frame or a
// block read) are taken and never completed, not even when cancelled or when their
// handle is closed.
class NeverCompletingDriver final : public Calyxon::Platform::Driver {
 public:
  explicit NeverCompletingDriver(std::shared_ptr<Calyxon::Platform::Driver> inner,
                                 std::vector<uint32_t> held = {UnitIoctl::kSendFrame,
                                                               UnitIoctl::kReadBlock})
      : inner_(std::move(inner)), held_(std::move(held)) {}
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> GetClassDevs(
      const Calyxon::Platform::Guid& interfaceClass, uint32_t* error) override {
    return inner_->GetClassDevs(interfaceClass, error);
  }
  Calyxon::Platform::FileHandle Open(const std::string& path, bool overlapped,
                                     uint32_t* error) override {
    return inner_->Open(path, overlapped, error);
  }
  void Close(Calyxon::Platform::FileHandle file) override { inner_->Close(file); }
  uint32_t Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                 uint32_t inLength, void* out, uint32_t outLength, uint32_t* bytesReturned,
                 Calyxon::Platform::Overlapped* overlapped) override {
    if (std::find(held_.begin(), held_.end(), code) != held_.end() && overlapped != nullptr)
      return Calyxon::Platform::kErrorIoPending;
    return inner_->Ioctl(file, code, in, inLength, out, outLength, bytesReturned, overlapped);
  }
  uint32_t CancelIo(Calyxon::Platform::FileHandle) override {
    return Calyxon::Platform::kErrorSuccess;
  }
  uint64_t Subscribe(const Calyxon::Platform::Guid& interfaceClass,
                     Calyxon::Platform::InterfaceCallback callback) override {
    return inner_->Subscribe(interfaceClass, std::move(callback));
  }
  void Unsubscribe(uint64_t subscription) override { inner_->Unsubscribe(subscription); }

 private:
  std::shared_ptr<Calyxon::Platform::Driver> inner_;
  std::vector<uint32_t> held_;
};

class StuckDriver : public SimTest {
 protected:
  void OpenChannel() {
    set = Interfaces();
    ASSERT_EQ(channel.Open(set.get(), 0), kOk);
  }
  // One firmware query with the usual 200 ms limit.
  uint32_t Query() {
    const Frame query = VendorStatus(Cmd::kFirmwareVersion);
    std::array<uint8_t, kVendorFrameLength> response{};
    uint32_t length = 0;
    return channel.SendFrame(query.bytes.data(), query.length, query.timeoutMs, response.data(),
                             kVendorFrameLength, &length);
  }
  // Runs f on a thread; a call that has not returned well past every bound of the
  // channel is reported as a hang (the stuck thread cannot be joined, so the test
  // program ends).
  template <typename F>
  auto Bounded(F f) {
    auto future = std::async(std::launch::async, f);
    if (future.wait_for(Testing::kEventWait) != std::future_status::ready) {
      ADD_FAILURE() << "the call never returned";
      std::fflush(nullptr);
      std::_Exit(1);
    }
    return future.get();
  }
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  CBcoCtrl channel;
};

TEST_F(StuckDriver, AFrameHeldPastItsLimitTimesOutAndTheChannelGoesOn) {
  Start().PendRequest(UnitIoctl::kSendFrame, 10000, {}, 1);
  OpenChannel();
  EXPECT_EQ(Bounded([&] { return Query(); }), kErrTimeout);
  EXPECT_EQ(driver->OutstandingRequests(), 0u) << "the frame was cancelled";
  EXPECT_EQ(Query(), kOk);
}

TEST_F(StuckDriver, CloseEndsAPendingFrameWhichFails) {
  Start().PendRequest(UnitIoctl::kSendFrame, 10000);
  OpenChannel();
  auto frame = std::async(std::launch::async, [&] { return Query(); });
  // No event tells that the driver holds the frame: poll its count, with a deadline.
  const auto deadline = std::chrono::steady_clock::now() + Testing::kEventWait;
  while (driver->OutstandingRequests() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  ASSERT_EQ(driver->OutstandingRequests(), 1u);
  Bounded([&] {
    channel.Close();
    return 0;
  });
  ASSERT_EQ(frame.wait_for(Testing::kEventWait), std::future_status::ready);
  const uint32_t result = frame.get();
  EXPECT_NE(result, kOk);
  EXPECT_FALSE(channel.IsOpen());
  EXPECT_EQ(Query(), kErrNotOpen);
}

TEST_F(StuckDriver, ADriverThatNeverCompletesCostsOneBoundAndNoSuccess) {
  Start();
  Calyxon::Platform::InstallDriver(std::make_shared<NeverCompletingDriver>(driver));
  OpenChannel();
  EXPECT_EQ(Bounded([&] { return Query(); }), kErrTimeout);
  // The abandoned request does not block the next one, nor Close during one.
  auto frame = std::async(std::launch::async, [&] { return Query(); });
  Bounded([&] {
    channel.Close();
    return 0;
  });
  EXPECT_NE(Bounded([&] { return frame.get(); }), kOk);
}

TEST_F(StuckDriver, ABlockReadTheDriverNeverCompletesTimesOut) {
  Start();
  Calyxon::Platform::InstallDriver(std::make_shared<NeverCompletingDriver>(driver));
  OpenChannel();
  const std::array<uint8_t, kBlockRequestSize> request{};
  std::array<uint8_t, kBlockSizeWithStatus> block{};
  for (int round = 0; round < 2; ++round) {
    uint32_t read = 99;
    EXPECT_EQ(Bounded([&] {
                return channel.ReadBlock(request.data(), block.data(), kBlockSizeWithStatus, &read);
              }),
              kErrTimeout);
    EXPECT_EQ(read, 0u);
  }
}

TEST_F(StuckDriver, AControlRequestPastItsLimitTimesOutAndIsReported) {
  const struct {
    const char* what;
    uint32_t delayMs;  // 0: the driver never completes it, not even when cancelled
    uint32_t result;
  } rows[] = {
      {"answered late, within the limit", 50, kOk},
      {"answered past the limit", 10000, kErrTimeout},
      {"never answered", 0, kErrTimeout},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Calyxon::Sim::Options options;
    options.units = 2;
    Start(options);
    Devices& devices = Devices::Instance();
    ASSERT_TRUE(devices.Rescan());
    const uint32_t before = devices.GetBufferSize();
    ASSERT_NE(before, 0u);
    if (row.delayMs != 0) {
      driver->PendRequest(ControlIoctl::kGetBufferSize, row.delayMs,
                          Calyxon::Sim::Scope::ControlDevice(), 1);
    } else {
      Calyxon::Platform::InstallDriver(std::make_shared<NeverCompletingDriver>(
          driver, std::vector<uint32_t>{ControlIoctl::kGetBufferSize}));
      devices.Close();
      ASSERT_TRUE(devices.Rescan());  // the control channel now runs on the stuck driver
    }
    uint32_t error = 0;
    const uint32_t value = Bounded([&] { return devices.GetBufferSize(&error); });
    EXPECT_EQ(error, row.result);
    EXPECT_EQ(value, row.result == kOk ? before : 0u);
    // The directory goes on: the next request of another kind is answered.
    EXPECT_NE(devices.GetLatency(), 0u);
    devices.Close();
  }
}

}  // namespace
}  // namespace Calyxon::Hardware
