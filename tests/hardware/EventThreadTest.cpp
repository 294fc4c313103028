// The worker thread and the listener set.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "platform/Event.h"

namespace Calyxon::Hardware {
namespace {

// A worker whose step counts its runs, signals each one, and ends when told to.
class CountingWorker : public EventThread {
 public:
  // Stops the thread while this class's members and overrides still exist; left to the base
  // destructor, a running step could touch destroyed counters.
  ~CountingWorker() override { Stop(); }
  std::atomic<int> steps{0};
  std::atomic<bool> endAfterStep{false};
  std::atomic<int> stops{0};
  // Auto reset lets one Wait use up one signal, so a second Wait needs another step.
  Calyxon::Platform::Event stepped{Calyxon::Platform::ResetMode::Auto};

 protected:
  bool Process() override {
    // Counted before the signal, so a test woken by stepped already sees this step in steps.
    ++steps;
    stepped.Set();
    return !endAfterStep.load();
  }
  void OnStop() override { ++stops; }
};

TEST(EventThread, RunsOneStepPerWakeAndStopsOnRequest) {
  CountingWorker worker;
  ASSERT_TRUE(worker.Start());
  EXPECT_FALSE(worker.Start()) << "a second start must not make a second worker";
  for (int i = 1; i <= 3; ++i) {
    // Each wake is followed by a wait for its step, because two Set calls on an event that is
    // still set would merge into one.
    worker.WakeEvent().Set();
    ASSERT_TRUE(worker.stepped.Wait(5000));
    EXPECT_EQ(worker.steps.load(), i);
  }
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_TRUE(worker.StoppedEvent().IsSet());
  EXPECT_EQ(worker.stops.load(), 1);
}

TEST(EventThread, StepReturningFalseEndsWorkerAndLaterStopReturnsAtOnce) {
  CountingWorker worker;
  worker.endAfterStep = true;
  ASSERT_TRUE(worker.Start());
  worker.WakeEvent().Set();
  ASSERT_TRUE(worker.StoppedEvent().Wait(5000));
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  // One run gives one OnStop, even though the worker ended by itself and Stop was called
  // afterwards.
  EXPECT_EQ(worker.stops.load(), 1);
  // A worker that ended can be started again.
  worker.endAfterStep = false;
  // Nobody waited for the first run's step, so its signal is still pending; without the reset the
  // Wait below could return before the second run has stepped.
  worker.stepped.Reset();
  ASSERT_TRUE(worker.Start());
  worker.WakeEvent().Set();
  ASSERT_TRUE(worker.stepped.Wait(5000));
  EXPECT_EQ(worker.steps.load(), 2);
}

TEST(EventThread, StopOnWorkerThatNeverStartedReturnsAtOnce) {
  CountingWorker worker;
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.stops.load(), 0);
}

TEST(EventThread, DriverSignalsWakeEventByHandleValue) {
  CountingWorker worker;
  ASSERT_TRUE(worker.Start());
  // Signals through the numeric handle alone, without the Event object, and must wake the worker
  // just as Set does.
  ASSERT_TRUE(Calyxon::Platform::SignalHandle(worker.WakeEvent().HandleValue()));
  ASSERT_TRUE(worker.stepped.Wait(5000));
  EXPECT_EQ(worker.steps.load(), 1);
}

struct Recorder : EventListener {
  Recorder(std::vector<uint32_t>* o, uint32_t i) : order(o), id(i) {}
  std::vector<uint32_t>* order;
  uint32_t id;
  void OnEvent(uint32_t event, uintptr_t, intptr_t) override {
    // Listener in the high word, event in the low: id 1 with event 0x8006 gives 0x18006, so one
    // number shows who heard what.
    order->push_back(id * 0x10000 + event);
  }
};

TEST(EventSource, SendsToEachListenerOnceInAddressOrder) {
  std::vector<uint32_t> order;
  // Array elements have rising addresses, which makes the expected order certain although the
  // second listener is added first, and twice.
  Recorder listeners[2]{{&order, 1}, {&order, 2}};
  EventSource source;
  source.AddListener(&listeners[1]);
  source.AddListener(&listeners[0]);
  source.AddListener(&listeners[1]);
  source.SendEvent(0x8006, 0, 7);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x18006, 0x28006}));
  source.RemoveListener(&listeners[0]);
  source.RemoveListener(&listeners[0]);  // not there any more: nothing changes
  source.SendEvent(0x8007, 0, 7);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x18006, 0x28006, 0x28007}));
  source.RemoveAllListeners();
  source.SendEvent(0x8006, 0, 7);
  EXPECT_EQ(order.size(), 3u);
}

// A listener that leaves during a send, taking its neighbour with it; the rest still hear.
TEST(EventSource, ListenersMayRemoveListenersWhileAnEventIsSent) {
  std::vector<uint32_t> order;
  EventSource source;
  struct Leaving : Recorder {
    using Recorder::Recorder;
    EventSource* source = nullptr;
    EventListener* neighbour = nullptr;
    void OnEvent(uint32_t event, uintptr_t w, intptr_t l) override {
      Recorder::OnEvent(event, w, l);
      // Both removals happen inside SendEvent, and the neighbour is the very listener due next, so
      // the send must cope with losing its current and its next entry.
      source->RemoveListener(this);
      source->RemoveListener(neighbour);
    }
  };
  // Members of one struct lie at rising addresses in declaration order; separate locals would give
  // no certain sending order.
  struct Three {
    Leaving first;
    Recorder second, third;
  } three{{&order, 1}, {&order, 2}, {&order, 3}};
  three.first.source = &source;
  three.first.neighbour = &three.second;
  for (EventListener* l :
       {static_cast<EventListener*>(&three.first), static_cast<EventListener*>(&three.second),
        static_cast<EventListener*>(&three.third)}) {
    source.AddListener(l);
  }
  source.SendEvent(0x8001, 0, 0);
  source.SendEvent(0x8002, 0, 0);
  // The second listener is removed before its turn and hears nothing; the third hears both events,
  // the later one alone.
  EXPECT_EQ(order, (std::vector<uint32_t>{0x18001, 0x38001, 0x38002}));
  EXPECT_EQ(source.ListenerCount(), 1u);
}

}  // namespace
}  // namespace Calyxon::Hardware
