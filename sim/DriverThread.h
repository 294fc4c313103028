// The simulated driver's own thread: it completes pended requests when their time has
// come and delivers interface arrival and removal reports, so neither ever runs on a
// caller's thread (as with a real driver's completion routines and PnP callbacks).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Calyxon::Sim {

class DriverThread {
 public:
  using Clock = std::chrono::steady_clock;

  DriverThread();
  // Runs no further tasks; tasks still queued are dropped.
  ~DriverThread();
  DriverThread(const DriverThread&) = delete;
  DriverThread& operator=(const DriverThread&) = delete;

  // Runs task on the thread at (or soon after) the given time; tasks due at the same time
  // run in the order they were posted.
  void Post(Clock::time_point when, std::function<void()> task);
  void Post(std::function<void()> task) { Post(Clock::now(), std::move(task)); }
  [[nodiscard]] bool OnThisThread() const { return std::this_thread::get_id() == threadId_; }

 private:
  // Shared with the thread, so that a thread left to finish on its own still has it.
  struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::multimap<Clock::time_point, std::function<void()>> tasks;
    bool stopping = false;
  };
  static void Run(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> queue_;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace Calyxon::Sim
