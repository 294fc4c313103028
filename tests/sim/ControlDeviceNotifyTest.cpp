// The control device's notification queue: every notification queued (units plugged in
// or out, a rate change, one queued by a test) sets the registered wake event, a real
// Calyxon::Platform::Event found by its handle value, and waits for the host's fetch.
#include <atomic>
#include <mutex>
#include <thread>

#include "ControlTestSupport.h"

namespace Calyxon::SimTest {
namespace {

using Calyxon::Platform::kErrorSuccess;

// Long enough never to end a wait that is going to succeed; it only keeps a lost signal
// from hanging the run.
constexpr uint32_t kSignalWaitMs = 30000;

TEST_F(ControlTest, QueuedNotificationsSetTheRegisteredEventAndWaitForTheFetch) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Auto);
  Device().QueueDriverNotification(Calyxon::Sim::kNotifyUnknownKind3);  // none registered yet
  EXPECT_EQ(Device().RegisteredWakeEvent(), 0u);
  Register(wake);
  EXPECT_EQ(Device().RegisteredWakeEvent(), wake.HandleValue());
  EXPECT_FALSE(wake.IsSet());

  struct Row {
    std::function<void()> cause;
    std::vector<uint32_t> fetched;
  };
  const Row rows[] = {
      {[&] { sim_->QueueDriverNotification(Calyxon::Sim::kNotifyUnknownKind3); },
       {Calyxon::Sim::kNotifyUnknownKind3, 2, 0}},
      {[&] {
         EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, 88200})),
                   kErrorSuccess);
       },
       {Calyxon::Sim::kNotifyRateChanged, 3, 88200}},
      {[&] { Device().QueueDriverNotification(9, 77); }, {9, 4, 77}},
  };
  EXPECT_EQ(Fetch(), (std::vector<uint32_t>{Calyxon::Sim::kNotifyUnknownKind3, 1, 0}));
  for (const Row& row : rows) {
    row.cause();
    EXPECT_TRUE(wake.Wait(0));  // set before the cause returned
    EXPECT_EQ(Fetch(), row.fetched);
    EXPECT_TRUE(Fetch().empty());
    EXPECT_EQ(Call(Calyxon::Sim::kIoctlControlFetchNotification, {}, 12).result,
              Calyxon::Platform::kErrorNoMoreItems);
  }
  // A refused rate is no news.
  EXPECT_NE(Result(Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, 12345})), kErrorSuccess);
  EXPECT_FALSE(wake.IsSet());
}

TEST_F(ControlTest, PlugAndUnplugQueueUnitsChangedAfterTheInterfaceReport) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Auto);
  Register(wake);
  struct Report {
    Calyxon::Platform::InterfaceChange change;
    size_t queuedThen;
  };
  std::mutex mutex;
  std::vector<Report> reports;
  const uint64_t subscription =
      Driver().Subscribe(Calyxon::Sim::kUnitInterfaceClass,
                         [&](Calyxon::Platform::InterfaceChange change, const std::string&) {
                           std::lock_guard lock(mutex);
                           reports.push_back({change, Device().QueuedNotifications()});
                         });

  const uint32_t plugged = sim_->PlugUnit({});
  ASSERT_TRUE(wake.Wait(kSignalWaitMs));
  EXPECT_EQ(Fetch(), (std::vector<uint32_t>{Calyxon::Sim::kNotifyUnitsChanged, 1, plugged}));
  ASSERT_TRUE(sim_->UnplugUnit(0));
  ASSERT_TRUE(wake.Wait(kSignalWaitMs));
  EXPECT_EQ(Fetch(), (std::vector<uint32_t>{Calyxon::Sim::kNotifyUnitsChanged, 2, 0}));
  EXPECT_TRUE(Fetch().empty());
  Driver().Unsubscribe(subscription);

  std::lock_guard lock(mutex);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].change, Calyxon::Platform::InterfaceChange::Arrival);
  EXPECT_EQ(reports[1].change, Calyxon::Platform::InterfaceChange::Removal);
  // Each report ran before its notification was queued.
  EXPECT_EQ(reports[0].queuedThen, 0u);
  EXPECT_EQ(reports[1].queuedThen, 0u);
}

TEST_F(ControlTest, QueueKeepsTheNewestWhenNobodyDrains) {
  for (uint32_t i = 0; i < Calyxon::Sim::kMaxQueuedNotifications + 6; ++i) {
    Device().QueueDriverNotification(Calyxon::Sim::kNotifyUnknownKind3, i);
  }
  EXPECT_EQ(Device().QueuedNotifications(), Calyxon::Sim::kMaxQueuedNotifications);
  EXPECT_EQ(Fetch()[2], 6u);  // the six oldest were dropped
  std::vector<uint32_t> last;
  for (std::vector<uint32_t> next = Fetch(); !next.empty(); next = Fetch()) last = next;
  EXPECT_EQ(last[2], Calyxon::Sim::kMaxQueuedNotifications + 5);
}

TEST_F(ControlTest, ClosingTheRegisteringHandleForgetsTheEvent) {
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Manual);
  Register(wake);
  uint32_t error = 0;
  const Calyxon::Platform::FileHandle other =
      Driver().Open(Calyxon::Sim::ControlDevicePath(), false, &error);
  ASSERT_NE(other, Calyxon::Platform::kInvalidFile);
  Driver().Close(other);  // not the one that registered
  EXPECT_EQ(Device().RegisteredWakeEvent(), wake.HandleValue());
  Driver().Close(control_);
  EXPECT_EQ(Device().RegisteredWakeEvent(), 0u);
  Device().QueueDriverNotification(Calyxon::Sim::kNotifyRateChanged);
  EXPECT_FALSE(wake.IsSet());
  EXPECT_EQ(Device().QueuedNotifications(), 1u);  // kept for the next host
}

// A host's worker waits for the event and drains the queue while other threads queue.
TEST_F(ControlTest, AWorkerDrainsEverythingQueuedFromSeveralThreads) {
  constexpr uint32_t kPerThread = 25;
  constexpr uint32_t kRateChanges = 10;
  constexpr uint32_t kTotal = 2 * kPerThread + kRateChanges;
  static_assert(kTotal <= Calyxon::Sim::kMaxQueuedNotifications);
  Calyxon::Platform::Event wake(Calyxon::Platform::ResetMode::Auto);
  Register(wake);

  std::vector<std::vector<uint32_t>> received;
  std::atomic<bool> lost{false};
  std::thread worker([&] {
    while (received.size() < kTotal) {
      if (!wake.Wait(kSignalWaitMs)) {
        lost = true;
        return;
      }
      for (std::vector<uint32_t> next = Fetch(); !next.empty(); next = Fetch()) {
        received.push_back(std::move(next));
      }
    }
  });
  auto queue = [&] {
    for (uint32_t i = 0; i < kPerThread; ++i)
      sim_->QueueDriverNotification(Calyxon::Sim::kNotifyUnknownKind3);
  };
  std::thread a(queue);
  std::thread b(queue);
  for (uint32_t i = 0; i < kRateChanges; ++i) {
    const uint32_t rate = i % 2 == 0 ? 44100 : 48000;
    EXPECT_EQ(Result(Calyxon::Sim::kIoctlSetSampleRate, WordRecord({0, rate})), kErrorSuccess);
  }
  a.join();
  b.join();
  worker.join();

  ASSERT_FALSE(lost) << "a queued notification did not set the event";
  ASSERT_EQ(received.size(), kTotal);
  uint32_t rateChanges = 0;
  for (size_t i = 0; i < received.size(); ++i) {
    if (received[i][0] == Calyxon::Sim::kNotifyRateChanged) ++rateChanges;
    if (i > 0) {
      EXPECT_GT(received[i][1], received[i - 1][1]) << "fetched out of order";
    }
  }
  EXPECT_EQ(rateChanges, kRateChanges);
  EXPECT_EQ(Device().QueuedNotifications(), 0u);
}

}  // namespace
}  // namespace Calyxon::SimTest
