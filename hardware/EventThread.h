// EventThread: a worker that sleeps until its wake event is set (by the driver, which was
// given the event's handle value) and then runs its owner's process step under the
// thread lock. A step that returns false ends the worker until it is started again.
//
// Owners stop the worker in their own destructor, before their members go: the worker
// calls the owner's virtual Process, which must not run on a half-destroyed object.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/Event.h"

namespace Calyxon::Hardware {

class EventThread {
 public:
  EventThread();
  virtual ~EventThread();
  EventThread(const EventThread&) = delete;
  EventThread& operator=(const EventThread&) = delete;

  // Starts the worker with the current priority; false when it runs already or no
  // thread can be made.
  [[nodiscard]] bool Start();
  // Asks the worker to end and waits for it; returns at once when it never started or
  // has ended. Must not be called while holding a lock that the process step takes.
  void Stop();

  [[nodiscard]] bool IsRunning() const { return running_.load() != 0; }
  // Whether the calling thread is this worker.
  [[nodiscard]] bool IsWorkerThread() const {
    return workerId_.load() == std::this_thread::get_id();
  }
  void SetPriority(int priority) { priority_.store(priority); }
  [[nodiscard]] int Priority() const { return priority_.load(); }
  // Set by the driver through its handle value.
  [[nodiscard]] Calyxon::Platform::Event& WakeEvent() { return wakeEvent_; }
  [[nodiscard]] Calyxon::Platform::Event& StoppedEvent() { return stoppedEvent_; }

 protected:
  virtual bool OnStart() { return true; }
  virtual void OnStop() {}
  virtual bool Process() = 0;

 private:
  void Run();

  Calyxon::Platform::Event wakeEvent_{Calyxon::Platform::ResetMode::Manual};
  Calyxon::Platform::Event stopEvent_{Calyxon::Platform::ResetMode::Manual};
  Calyxon::Platform::Event stoppedEvent_{Calyxon::Platform::ResetMode::Manual};
  std::atomic<int32_t> running_{0};
  std::atomic<int32_t> priority_{0};
  // Held around each process step: the step takes its owner's locks after it.
  std::recursive_mutex threadLock_;
  // Guards starting and stopping. Kept apart from the step lock and never held while
  // another lock is taken, so an owner may start its worker while it holds the lock a
  // running step is waiting for.
  std::mutex controlLock_;
  std::thread thread_;
  std::atomic<std::thread::id> workerId_{};
};

}  // namespace Calyxon::Hardware
