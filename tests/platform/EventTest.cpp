// Events, waiting on several at once, and the handle table.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/Event.h"

namespace Calyxon::Platform {
namespace {

TEST(Event, ManualResetStaysSetAndAutoResetIsTakenByOneWait) {
  Event manual(ResetMode::Manual);
  Event automatic(ResetMode::Auto);
  EXPECT_FALSE(manual.Wait(0));
  manual.Set();
  automatic.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));
  // The first wait takes the set state with it, so the second finds the event clear and gives up
  // at once.
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));
  manual.Reset();
  EXPECT_FALSE(manual.IsSet());
}

TEST(WaitAny, EarliestSetEventWinsAndOnlyItIsTaken) {
  Event first(ResetMode::Auto), second(ResetMode::Auto), third(ResetMode::Auto);
  std::array<Event*, 3> events{&first, &second, &third};
  second.Set();
  third.Set();
  EXPECT_EQ(WaitAny(events, 0), 1u);
  EXPECT_FALSE(second.IsSet());
  EXPECT_TRUE(third.IsSet());
  // third has been set for longer, yet first is expected next: the position in the array decides,
  // not the order of the Set calls.
  first.Set();
  EXPECT_EQ(WaitAny(events, 0), 0u);
  EXPECT_EQ(WaitAny(events, 0), 2u);
  // The earlier waits have taken all three events, so this one runs out its 10 ms.
  EXPECT_EQ(WaitAny(events, 10), kWaitTimeout);
}

TEST(WaitAny, WakesWhenAnotherThreadSetsALaterEvent) {
  Event a(ResetMode::Manual), b(ResetMode::Auto);
  std::array<Event*, 2> events{&a, &b};
  // The set may come before or during the wait. An auto-reset event stays set until a wait takes
  // it, so either order must give index 1.
  std::thread setter([&] { b.Set(); });
  EXPECT_EQ(WaitAny(events, kInfinite), 1u);
  setter.join();
  EXPECT_FALSE(b.IsSet());
}

TEST(WaitAny, NoWakeUpIsLostUnderManySets) {
  Event ping(ResetMode::Auto), pong(ResetMode::Auto);
  constexpr int kRounds = 2000;
  std::thread peer([&] {
    for (int i = 0; i < kRounds; ++i) {
      ASSERT_TRUE(ping.Wait(kInfinite));
      pong.Set();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    ping.Set();
    // Each round needs the peer's answer before the next ping, so one lost wake-up on either side
    // shows here as a timeout, with its round number.
    ASSERT_TRUE(pong.Wait(5000)) << "round " << i;
  }
  peer.join();
}

TEST(HandleTable, SignalsByValueAndForgetsClosedEvents) {
  // Kept outside the block so that the number can be tried again once its event is destroyed.
  uint32_t value = 0;
  {
    Event event(ResetMode::Manual);
    value = event.HandleValue();
    EXPECT_NE(value, 0u);
    Event other(ResetMode::Manual);
    EXPECT_NE(other.HandleValue(), value);
    EXPECT_TRUE(SignalHandle(value));
    EXPECT_TRUE(event.IsSet());
    EXPECT_FALSE(other.IsSet());
  }
  EXPECT_FALSE(SignalHandle(value));
  EXPECT_FALSE(SignalHandle(0));
}

}  // namespace
}  // namespace Calyxon::Platform
