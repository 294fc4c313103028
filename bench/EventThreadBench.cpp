// Wake-up latency: from setting an EventThread's wake event to its process step running
// on the worker, against the floor of a bare condition-variable hand-off between two
// threads. Each iteration is one round trip (signal, step, reply), so both sides pay two
// thread wake-ups.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "hardware/EventThread.h"
#include "platform/Event.h"

namespace {

class EchoWorker : public Calyxon::Hardware::EventThread {
 public:
  ~EchoWorker() override { Stop(); }
  Calyxon::Platform::Event done{Calyxon::Platform::ResetMode::Auto};

 protected:
  bool Process() override {
    done.Set();
    return true;
  }
};

void EventThreadWake(benchmark::State& state) {
  EchoWorker worker;
  if (!worker.Start()) state.SkipWithError("no worker");
  for (auto _ : state) {
    worker.WakeEvent().Set();
    (void)worker.done.Wait(Calyxon::Platform::kInfinite);
  }
}
BENCHMARK(EventThreadWake)->UseRealTime();

void BareConditionVariableHandOff(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable cv;
  bool request = false, reply = false, quit = false;
  std::thread peer([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      cv.wait(lock, [&] { return request || quit; });
      if (quit) return;
      request = false;
      reply = true;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    request = true;
    cv.notify_all();
    cv.wait(lock, [&] { return reply; });
    reply = false;
  }
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  cv.notify_all();
  peer.join();
}
BENCHMARK(BareConditionVariableHandOff)->UseRealTime();

}  // namespace
