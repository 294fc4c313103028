// The driver thread's timed task queue.
#include "sim/DriverThread.h"

namespace Calyxon::Sim {

DriverThread::DriverThread()
    : queue_(std::make_shared<Queue>()),
      thread_([queue = queue_] { Run(queue); }),
      threadId_(thread_.get_id()) {}

DriverThread::~DriverThread() {
  std::multimap<Clock::time_point, std::function<void()>> dropped;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    dropped.swap(queue_->tasks);
  }
  queue_->wake.notify_all();
  // The last owner can let go of the driver inside a task (an arrival callback that drops
  // it); the thread then cannot wait for itself and is left to finish on its own.
  if (OnThisThread()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void DriverThread::Post(Clock::time_point when, std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    if (queue_->stopping) return;
    queue_->tasks.emplace(when, std::move(task));
  }
  queue_->wake.notify_all();
}

void DriverThread::Run(const std::shared_ptr<Queue>& queue) {
  std::unique_lock lock(queue->mutex);
  while (!queue->stopping) {
    if (queue->tasks.empty()) {
      queue->wake.wait(lock);
      continue;
    }
    auto first = queue->tasks.begin();
    if (first->first > Clock::now()) {
      queue->wake.wait_until(lock, first->first);
      continue;
    }
    std::function<void()> task = std::move(first->second);
    queue->tasks.erase(first);
    // Tasks call back into the driver, which posts new tasks: run them unlocked.
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
  }
}

}  // namespace Calyxon::Sim
