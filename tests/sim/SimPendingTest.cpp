// Overlapped requests that pend: later completion from the driver's thread, cancellation
// of the calling thread's requests only, and the ends of a pended request when its handle
// is closed or its unit unplugged. Several threads at once.
#include <atomic>
#include <thread>

#include "SimTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

constexpr uint32_t kLongPendMs = 60000;  // never reached: every such request is ended early

// What one overlapped request needs until it completes: the event, the record and the output
// buffer. It must stay alive and in place until then, so each test ends its requests before this
// leaves scope.
struct Outstanding {
  Calyxon::Platform::Event event{Calyxon::Platform::ResetMode::Auto};
  Calyxon::Platform::Overlapped overlapped;
  // 204 bytes hold a full level block with its status word, and the zeros let a test see that data
  // arrived.
  Bytes out = Bytes(204, 0);
  // The record points at this object's own event, so a copy would still refer to the event of the
  // original.
  Outstanding() { overlapped.event = &event; }
};

class SimPendingTest : public SimTest {
 protected:
  // The byte count received here is dropped. For a pended request the caller gets it later through
  // GetOverlappedResult.
  uint32_t IssueBlockRead(Calyxon::Platform::FileHandle file, Outstanding& request) {
    const Bytes in = LevelRequest();
    uint32_t bytes = 0;
    return Driver().Ioctl(file, Calyxon::Sim::kIoctlReadLevels, in.data(), 16, request.out.data(),
                          204, &bytes, &request.overlapped);
  }
};

TEST_F(SimPendingTest, PendedRequestCompletesLaterWithItsData) {
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(Calyxon::Sim::kIoctlReadLevels, 20, {}, 1);
  Outstanding request;
  ASSERT_EQ(IssueBlockRead(file, request), Calyxon::Platform::kErrorIoPending);
  uint32_t bytes = 0;
  // The last argument asks to wait, so this returns only after the driver has completed the
  // request, with result and count taken from the record.
  EXPECT_EQ(Calyxon::Platform::GetOverlappedResult(request.overlapped, &bytes, true),
            kErrorSuccess);
  EXPECT_EQ(bytes, 204u);
  // The buffer began as zeros, so a nonzero status byte proves that the block was written on
  // completion.
  EXPECT_NE(request.out[203], 0);
  // Only one request was to pend.
  Outstanding next;
  EXPECT_EQ(IssueBlockRead(file, next), kErrorSuccess);
  // A request that completes at once sets its event too, so a caller may wait on it in either
  // case.
  EXPECT_TRUE(next.event.IsSet());
}

TEST_F(SimPendingTest, CancelIoEndsOnlyTheCallingThreadsRequests) {
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  // Without a count every block read pends, so both threads' requests stay outstanding.
  sim_->PendRequest(Calyxon::Sim::kIoctlReadLevels, kLongPendMs);
  Outstanding mine;
  Outstanding theirs;
  mine.event.Set();  // left set by an earlier request: a new one clears it
  ASSERT_EQ(IssueBlockRead(file, mine), Calyxon::Platform::kErrorIoPending);
  // If issuing had left the old signal set, a wait for this request would end at once.
  EXPECT_FALSE(mine.event.IsSet());
  // The other issuer stays alive throughout, so no later thread can take over its id.
  Calyxon::Platform::Event issued(Calyxon::Platform::ResetMode::Manual);
  Calyxon::Platform::Event done(Calyxon::Platform::ResetMode::Manual);
  std::thread other([&] {
    EXPECT_EQ(IssueBlockRead(file, theirs), Calyxon::Platform::kErrorIoPending);
    issued.Set();
    (void)done.Wait();
  });
  // Makes sure the other thread's request is outstanding before anything is cancelled or counted.
  ASSERT_TRUE(issued.Wait());
  uint32_t bytes = 0;
  // Without waiting, a request still in progress is reported as incomplete.
  EXPECT_EQ(Calyxon::Platform::GetOverlappedResult(mine.overlapped, &bytes, false),
            Calyxon::Platform::kErrorIoIncomplete);

  // Cancelling from a third thread touches neither.
  std::thread stranger([&] { EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess); });
  // The join guarantees that the stranger's cancel has finished before the count. CancelIo also
  // reports success when the calling thread has nothing to cancel.
  stranger.join();
  EXPECT_EQ(sim_->OutstandingRequests(), 2u);

  EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess);
  EXPECT_TRUE(mine.event.IsSet());  // completed before CancelIo returned
  EXPECT_EQ(Calyxon::Platform::GetOverlappedResult(mine.overlapped, &bytes, false),
            Calyxon::Platform::kErrorOperationAborted);
  EXPECT_EQ(bytes, 0u);
  // The one left is the other thread's, though it was issued on the same handle.
  EXPECT_EQ(sim_->OutstandingRequests(), 1u);
  EXPECT_FALSE(theirs.event.IsSet());
  done.Set();
  other.join();

  // Closing the handle ends the rest, whoever issued them.
  Driver().Close(file);
  // This thread's CancelIo could not reach the request, but closing the handle can. It ends as
  // aborted, just like a cancelled one.
  EXPECT_EQ(Calyxon::Platform::GetOverlappedResult(theirs.overlapped, &bytes, true),
            Calyxon::Platform::kErrorOperationAborted);
  EXPECT_EQ(sim_->OutstandingRequests(), 0u);
}

TEST_F(SimPendingTest, UnplugEndsOutstandingRequestsWithDeviceNotConnected) {
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(Calyxon::Sim::kIoctlReadLevels, kLongPendMs);
  Outstanding request;
  ASSERT_EQ(IssueBlockRead(file, request), Calyxon::Platform::kErrorIoPending);
  // Unplugging gives the request its own error, so a host can tell a lost device from a cancelled
  // request. It also has to end the request early, or the wait below would last the full minute.
  ASSERT_TRUE(sim_->UnplugUnit(0));
  uint32_t bytes = 0;
  EXPECT_EQ(Calyxon::Platform::GetOverlappedResult(request.overlapped, &bytes, true),
            Calyxon::Platform::kErrorDeviceNotConnected);
}

TEST_F(SimPendingTest, SynchronousHandleWaitsOutThePendItself) {
  // Opened without overlapped mode, so Ioctl gets no record and blocks for the 10 ms itself. The
  // caller sees the final result and not a pending code.
  const Calyxon::Platform::FileHandle file = OpenUnit(0, false);
  sim_->PendRequest(Calyxon::Sim::kIoctlCapabilities, 10, {}, 1);
  uint8_t out[4] = {};
  uint32_t bytes = 0;
  EXPECT_EQ(
      Driver().Ioctl(file, Calyxon::Sim::kIoctlCapabilities, nullptr, 0, out, 4, &bytes, nullptr),
      kErrorSuccess);
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(sim_->OutstandingRequests(), 0u);
}

TEST_F(SimPendingTest, PendedCommandActsWhenItCompletesAndNotWhenCancelled) {
  const Calyxon::Platform::FileHandle file = OpenUnit(0);
  sim_->PendRequest(Calyxon::Sim::kIoctlCommandFrame, kLongPendMs, {}, 1);
  Bytes in(Calyxon::Sim::kFrameRequestSize, 0);
  const Bytes frame =
      VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMasterVolume, {0xFF, 0xC0});
  // The request holds the frame length at offset 4 and the frame from offset 8; bytes 0-3 stay
  // zero.
  Calyxon::Sim::WriteLE32(in, 4, static_cast<uint32_t>(frame.size()));
  std::copy(frame.begin(), frame.end(), in.begin() + 8);
  Outstanding request;
  // Resized before its address is handed over, since reallocating the buffer during the request
  // would leave the driver with a dangling pointer.
  request.out.assign(Calyxon::Sim::kFrameResponseSize, 0);
  uint32_t bytes = 0;
  ASSERT_EQ(Driver().Ioctl(file, Calyxon::Sim::kIoctlCommandFrame, in.data(),
                           Calyxon::Sim::kFrameRequestSize, request.out.data(),
                           Calyxon::Sim::kFrameResponseSize, &bytes, &request.overlapped),
            Calyxon::Platform::kErrorIoPending);
  EXPECT_EQ(Driver().CancelIo(file), kErrorSuccess);
  // The volume is unchanged, so a pended command is carried out on completion and not when it is
  // accepted.
  EXPECT_EQ(sim_->Unit(0)->State().masterVolume, 0);
  // The count of 1 is spent, so the same frame now runs at once and sets the volume to 0xFFC0,
  // which is -64.
  EXPECT_EQ(Ask(file, frame)[0], Calyxon::Sim::kResponseAccepted);
  EXPECT_EQ(sim_->Unit(0)->State().masterVolume, -64);
}

// Command frames, block reads and front-panel changes from several threads at once, as
// the host's user-interface thread, a unit's worker and a test driving the front panel.
TEST_F(SimPendingTest, ServesSeveralThreadsAtOnce) {
  Calyxon::Sim::Options options;
  options.units = 2;
  // Firmware 1.2 suits both the NOTIFY frames and the 200-byte blocks used below.
  options.firmware = {{1, 2, 0, 0}};
  Start(options);
  const Calyxon::Platform::FileHandle a = OpenUnit(0);
  const Calyxon::Platform::FileHandle b = OpenUnit(1);
  // Block reads on unit 1 pend for 1 ms each while those on unit 0 complete directly, so both
  // paths run side by side.
  sim_->PendRequest(Calyxon::Sim::kIoctlReadLevels, 1, Calyxon::Sim::Scope::Unit(1));
  // Atomic because the threads count their failures together; the total is checked once, after the
  // joins.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (Calyxon::Platform::FileHandle file : {a, b}) {
    // The handle is captured by value because the loop variable changes while the threads run. The
    // rest is captured by reference and outlives them thanks to the joins.
    threads.emplace_back([&, file] {
      for (int i = 0; i < 200; ++i) {
        const FrameAnswer answer =
            Frame(file, VendorFrame(Calyxon::Sim::kCtypeControl, Calyxon::Sim::cmd::kMasterVolume,
                                    {0xFF, static_cast<uint8_t>(i)}));
        // The result is tested first, so the response is indexed only after a successful request.
        if (answer.result != kErrorSuccess || answer.response[0] != Calyxon::Sim::kResponseAccepted)
          ++failures;
        if (Frame(file, NotifyFrame()).response.at(0) != Calyxon::Sim::kResponseInterim) ++failures;
      }
    });
    threads.emplace_back([&, file] {
      for (int i = 0; i < 50; ++i) {
        if (ReadLevels(file, 200).bytes != 200) ++failures;
      }
    });
  }
  threads.emplace_back([&] {
    // These results are ignored because they depend on timing: a fetch may find nothing queued
    // when no notification was armed. Taking the log here runs it against the threads issuing
    // requests.
    for (int i = 0; i < 200; ++i) {
      (void)sim_->Unit(0)->TurnVolumeKnob(static_cast<int16_t>(-i));
      (void)Request(a, Calyxon::Sim::kIoctlFetchNotification, {}, Calyxon::Sim::kFrameResponseSize);
      (void)sim_->TakeLog();
    }
  });
  // All threads must have ended before the total is read and the locals they refer to go away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace Calyxon::SimTest
