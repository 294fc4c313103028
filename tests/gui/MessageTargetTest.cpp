/*
 * Exercises the two ways a message reaches a target: Send calls the handler before it returns and
 * hands back the answer, while Post queues the message until the Qt event loop of the target's
 * thread delivers it. A Recorder notes each message together with the delivery kind and thread
 * seen from inside the handler, and Deliver plays the part of the event loop, so posted messages
 * show up only after it is called. The last test covers packing two 16-bit halves into one WPARAM.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>
#include <vector>

#include "gui/MessageTarget.h"

namespace Calyxon::GUI {
namespace {

struct Received {
  Message message;
  Delivery delivery;
  QThread* thread;
};

class Recorder : public MessageTarget {
 public:
  LRESULT OnMessage(const Message& m) override {
    // Recorded before the hook runs, so a Send nested in the hook cannot change the delivery kind
    // stored for this message.
    received.push_back({m, CurrentDelivery(), QThread::currentThread()});
    if (onMessage) onMessage(m);
    return static_cast<LRESULT>(m.wParam) * 2;
  }
  std::vector<Received> received;
  std::function<void(const Message&)> onMessage;
};

// Flushes events for objects living in the calling thread, so it must run on the thread that
// created the targets.
void Deliver() { QCoreApplication::sendPostedEvents(); }

TEST(MessageSend, CallsTheTargetAtOnceAndReturnsItsAnswer) {
  Recorder target;
  EXPECT_EQ(Send(target, {WM_APP_SELECT_PAGE, 21, 0}), 42);
  ASSERT_EQ(target.received.size(), 1u);
  EXPECT_EQ(target.received[0].message.message, WM_APP_SELECT_PAGE);
  EXPECT_EQ(target.received[0].delivery, Delivery::Sent);
  EXPECT_EQ(CurrentDelivery(), Delivery::None);
}

TEST(MessagePost, DeliversLaterInTheOrderPosted) {
  Recorder target;
  for (WPARAM i = 0; i < 5; ++i) Post(target, {WM_APP_UNIT_ITEM_CHANGED, i, 0});
  EXPECT_TRUE(target.received.empty());
  Deliver();
  ASSERT_EQ(target.received.size(), 5u);
  for (WPARAM i = 0; i < 5; ++i) {
    EXPECT_EQ(target.received[i].message.wParam, i);
    EXPECT_EQ(target.received[i].delivery, Delivery::Posted);
  }
}

TEST(MessagePost, DropsMessagesToATargetDestroyedBeforeDelivery) {
  auto target = std::make_unique<Recorder>();
  bool called = false;
  target->onMessage = [&](const Message&) { called = true; };
  Post(*target, {WM_APP_RATE_CHANGED, 0, 0});
  target.reset();
  Deliver();
  EXPECT_FALSE(called);
}

TEST(MessagePost, SendInsideAPostedHandlerIsSeenAsSent) {
  Recorder target;
  Recorder inner;
  target.onMessage = [&](const Message&) { Send(inner, {WM_COMMAND, 1, 0}); };
  Post(target, {WM_APP_UNIT_SELECTED, 0, 0});
  Deliver();
  ASSERT_EQ(inner.received.size(), 1u);
  EXPECT_EQ(inner.received[0].delivery, Delivery::Sent);
  ASSERT_EQ(target.received.size(), 1u);
  EXPECT_EQ(target.received[0].delivery, Delivery::Posted);
}

TEST(MessagePost, MessagesFromWorkerThreadsArriveOnTheTargetThreadInOrder) {
  Recorder target;
  constexpr int kThreads = 3;
  constexpr int kPerThread = 200;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&target, t] {
      for (int i = 0; i < kPerThread; ++i)
        Post(target, {WM_APP_CHANNEL_ITEM_CHANGED, static_cast<WPARAM>(t), static_cast<LPARAM>(i)});
    });
  }
  // Joining first guarantees that all 600 posts are queued before the single delivery below.
  for (auto& w : workers) w.join();
  Deliver();
  ASSERT_EQ(target.received.size(), static_cast<size_t>(kThreads * kPerThread));
  // next[t] is the lParam expected next from worker t. Order is checked per worker because the
  // interleaving between workers is not fixed.
  std::vector<LPARAM> next(kThreads, 0);
  for (const auto& r : target.received) {
    EXPECT_EQ(r.thread, QThread::currentThread());
    const auto t = static_cast<size_t>(r.message.wParam);
    EXPECT_EQ(r.message.lParam, next[t]) << "thread " << t;
    next[t] = r.message.lParam + 1;
  }
}

TEST(MessageWords, CarryNegativeValuesAsSixteenBitPatterns) {
  // -32768 becomes 0xFFFF8000 as 32 bits; the high word keeps 0x8000, which reads back as -32768
  // through int16_t.
  const WPARAM w = MakeWParam(SB_THUMBTRACK, static_cast<std::uint32_t>(-32768));
  EXPECT_EQ(LoWord(w), SB_THUMBTRACK);
  EXPECT_EQ(static_cast<std::int16_t>(HiWord(w)), -32768);
  const WPARAM c = MakeWParam(231, CBN_SELCHANGE);
  EXPECT_EQ(c, 231u + (1u << 16));
}

}  // namespace
}  // namespace Calyxon::GUI
