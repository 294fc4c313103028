#include "hardware/EventThread.h"

#include <array>

#include "platform/Thread.h"

namespace Calyxon::Hardware {

EventThread::EventThread() = default;

EventThread::~EventThread() { Stop(); }

bool EventThread::Start() {
  std::lock_guard lock(controlLock_);
  if (running_.load() != 0) return false;
  // A worker that ended by itself has set stoppedEvent and is leaving; collect it.
  if (thread_.joinable()) thread_.join();
  stopEvent_.Reset();
  stoppedEvent_.Reset();
  // Marked running before the thread exists, so a second Start right after this one
  // cannot make a second worker.
  running_.store(1);
  if (!Calyxon::Platform::StartThread(
          thread_, [this] { Run(); }, priority_.load())) {
    running_.store(0);
    return false;
  }
  return true;
}

void EventThread::Stop() {
  std::thread worker;
  {
    std::lock_guard lock(controlLock_);
    if (running_.load() != 0) stopEvent_.Set();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
      worker = std::move(thread_);
    }
  }
  if (!worker.joinable()) return;
  // Waited for with the lock released: a worker about to run a step must be able to
  // take the lock and finish.
  (void)stoppedEvent_.Wait(Calyxon::Platform::kInfinite);
  worker.join();
}

void EventThread::Run() {
  workerId_.store(std::this_thread::get_id());
  running_.store(1);
  if (OnStart()) {
    // The stopped event is the worker's own signal to its owner, not something to wait
    // for: once set (it is manual-reset) a wait on it would return at once, forever.
    std::array<Calyxon::Platform::Event*, 2> events{&wakeEvent_, &stopEvent_};
    for (;;) {
      const uint32_t which = Calyxon::Platform::WaitAny(events, Calyxon::Platform::kInfinite);
      if (which == 0) {
        wakeEvent_.Reset();
        std::lock_guard lock(threadLock_);
        if (!Process()) {
          OnStop();
          break;
        }
      } else {
        OnStop();
        break;
      }
    }
  }
  running_.store(0);
  workerId_.store(std::thread::id());
  stoppedEvent_.Set();
}

}  // namespace Calyxon::Hardware
