// Overlapped requests that pend: later completion from the driver's thread, cancellation
// of the calling thread's requests only, and the ends of a pended request when its handle
// is closed or its unit unplugged. Several threads at once.
#include <atomic>
#include <thread>

#include "SimTestSupport.h"

namespace simtest {
namespace {

using platform::kErrorSuccess;

constexpr uint32_t kLongPendMs = 60000;  // never reached: every such request is ended early

struct Outstanding {
  platform::Event event{platform::ResetMode::Auto};
  platform::Overlapped overlapped;
  Bytes out = Bytes(204, 0);
  Outstanding() { overlapped.event = &event; }
};

class SimPendingTest : public SimTest {
 protected:
  uint32_t IssueBlockRead(platform::FileHandle file, Outstanding& request) {
    const Bytes in = LevelRequest();
    uint32_t bytes = 0;
    return Driver().Ioctl(file, sim::kIoctlReadLevels, in.data(), 16, request.out.data(), 204,
                          &bytes, &request.overlapped);
  }
};

TEST_F(SimPendingTest, PendedRequestCompletesLaterWithItsData) {
  const platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(sim::kIoctlReadLevels, 20, {}, 1);
  Outstanding request;
  ASSERT_EQ(IssueBlockRead(file, request), platform::kErrorIoPending);
  uint32_t bytes = 0;
  EXPECT_EQ(platform::GetOverlappedResult(request.overlapped, &bytes, true), kErrorSuccess);
  EXPECT_EQ(bytes, 204u);
  EXPECT_NE(request.out[203], 0);
  // Only one request was to pend.
  Outstanding next;
  EXPECT_EQ(IssueBlockRead(file, next), kErrorSuccess);
  EXPECT_TRUE(next.event.IsSet());
}

TEST_F(SimPendingTest, CancelIoEndsOnlyTheCallingThreadsRequests) {
  const platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(sim::kIoctlReadLevels, kLongPendMs);
  Outstanding mine;
  Outstanding theirs;
  mine.event.Set();  // left set by an earlier request: a new one clears it
  ASSERT_EQ(IssueBlockRead(file, mine), platform::kErrorIoPending);
  EXPECT_FALSE(mine.event.IsSet());
  // The other issuer stays alive throughout, so no later thread can take over its id.
  platform::Event issued(platform::ResetMode::Manual);
  platform::Event done(platform::ResetMode::Manual);
  std::thread other([&] {
    EXPECT_EQ(IssueBlockRead(file, theirs), platform::kErrorIoPending);
    issued.Set();
    (void)done.Wait();
  });
  ASSERT_TRUE(issued.Wait());
  uint32_t bytes = 0;
  EXPECT_EQ(platform::GetOverlappedResult(mine.overlapped, &bytes, false),
            platform::kErrorIoIncomplete);

  // Cancelling from a third thread touches neither.
  std::thread stranger([&] { EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess); });
  stranger.join();
  EXPECT_EQ(sim_->OutstandingRequests(), 2u);

  EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess);
  EXPECT_TRUE(mine.event.IsSet());  // completed before CancelIo returned
  EXPECT_EQ(platform::GetOverlappedResult(mine.overlapped, &bytes, false),
            platform::kErrorOperationAborted);
  EXPECT_EQ(bytes, 0u);
  EXPECT_EQ(sim_->OutstandingRequests(), 1u);
  EXPECT_FALSE(theirs.event.IsSet());
  done.Set();
  other.join();

  // Closing the handle ends the rest, whoever issued them.
  Driver().Close(file);
  EXPECT_EQ(platform::GetOverlappedResult(theirs.overlapped, &bytes, true),
            platform::kErrorOperationAborted);
  EXPECT_EQ(sim_->OutstandingRequests(), 0u);
}

TEST_F(SimPendingTest, UnplugEndsOutstandingRequestsWithDeviceNotConnected) {
  const platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(sim::kIoctlReadLevels, kLongPendMs);
  Outstanding request;
  ASSERT_EQ(IssueBlockRead(file, request), platform::kErrorIoPending);
  ASSERT_TRUE(sim_->UnplugUnit(0));
  uint32_t bytes = 0;
  EXPECT_EQ(platform::GetOverlappedResult(request.overlapped, &bytes, true),
            platform::kErrorDeviceNotConnected);
}

TEST_F(SimPendingTest, SynchronousHandleWaitsOutThePendItself) {
  const platform::FileHandle file = OpenUnit(0, false);
  sim_->PendRequest(sim::kIoctlCapabilities, 10, {}, 1);
  uint8_t out[4] = {};
  uint32_t bytes = 0;
  EXPECT_EQ(Driver().Ioctl(file, sim::kIoctlCapabilities, nullptr, 0, out, 4, &bytes, nullptr),
            kErrorSuccess);
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(sim_->OutstandingRequests(), 0u);
}

TEST_F(SimPendingTest, PendedCommandActsWhenItCompletesAndNotWhenCancelled) {
  const platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(sim::kIoctlCommandFrame, kLongPendMs, {}, 1);
  Bytes in(sim::kFrameRequestSize, 0);
  const Bytes frame = VendorFrame(sim::kCtypeControl, sim::cmd::kMasterVolume, {0xFF, 0xC0});
  sim::WriteLE32(in, 4, static_cast<uint32_t>(frame.size()));
  std::copy(frame.begin(), frame.end(), in.begin() + 8);
  Outstanding request;
  request.out.assign(sim::kFrameResponseSize, 0);
  uint32_t bytes = 0;
  ASSERT_EQ(
      Driver().Ioctl(file, sim::kIoctlCommandFrame, in.data(), sim::kFrameRequestSize,
                     request.out.data(), sim::kFrameResponseSize, &bytes, &request.overlapped),
      platform::kErrorIoPending);
  EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess);
  EXPECT_EQ(sim_->Unit(0)->State().masterVolume, 0);
  EXPECT_EQ(Ask(file, frame)[0], sim::kResponseAccepted);
  EXPECT_EQ(sim_->Unit(0)->State().masterVolume, -64);
}

// Command frames, block reads and front-panel changes from several threads at once, as
// the host's user-interface thread, a unit's worker and a test driving the front panel.
TEST_F(SimPendingTest, ServesSeveralThreadsAtOnce) {
  sim::Options options;
  options.units = 2;
  options.firmware = {{1, 2, 0, 0}};
  Start(options);
  const platform::FileHandle a = OpenUnit(0);
  const platform::FileHandle b = OpenUnit(1);
  sim_->PendRequest(sim::kIoctlReadLevels, 1, sim::Scope::Unit(1));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (platform::FileHandle file : {a, b}) {
    threads.emplace_back([&, file] {
      for (int i = 0; i < 200; ++i) {
        const FrameAnswer answer =
            Frame(file, VendorFrame(sim::kCtypeControl, sim::cmd::kMasterVolume,
                                    {0xFF, static_cast<uint8_t>(i)}));
        if (answer.result != kErrorSuccess || answer.response[0] != sim::kResponseAccepted)
          ++failures;
        if (Frame(file, NotifyFrame()).response.at(0) != sim::kResponseInterim) ++failures;
      }
    });
    threads.emplace_back([&, file] {
      for (int i = 0; i < 50; ++i) {
        if (ReadLevels(file, 200).bytes != 200) ++failures;
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 200; ++i) {
      (void)sim_->Unit(0)->TurnVolumeKnob(static_cast<int16_t>(-i));
      (void)Request(a, sim::kIoctlFetchNotification, {}, sim::kFrameResponseSize);
      (void)sim_->TakeLog();
    }
  });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace simtest
