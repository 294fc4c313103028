// Events built on a mutex and condition variables. A waiter on several events registers
// one wake-up record with each of them, so a Set never has to know how many events its
// waiter is watching, and no wake-up is lost between the check and the sleep.
#include "platform/Event.h"

#include <chrono>
#include <unordered_map>

namespace Calyxon::Platform {

struct Event::Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  bool woken = false;
};

namespace {

// Handle values: multiples of 4 from 0x104, as the values a kernel hands out look.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uint32_t, Event*> events;
  uint32_t next = 0x104;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // never destroyed: events may outlive statics
  return *table;
}

}  // namespace

Event::Event(ResetMode mode, bool initiallySet) : set_(initiallySet), mode_(mode) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  do {
    handle_ = table.next;
    table.next += 4;
    if (table.next < 0x104) table.next = 0x104;  // wrapped: start again, skipping 0
  } while (table.events.count(handle_) != 0);
  table.events.emplace(handle_, this);
}

Event::~Event() {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.events.erase(handle_);
}

void Event::Set() {
  std::lock_guard lock(mutex_);
  set_ = true;
  for (Waiter* waiter : waiters_) {
    std::lock_guard waiterLock(waiter->mutex);
    waiter->woken = true;
    waiter->cv.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool Event::TryTake() {
  if (!set_) return false;
  if (mode_ == ResetMode::Auto) set_ = false;
  return true;
}

bool Event::Wait(uint32_t timeoutMs) {
  Event* self = this;
  return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

uint32_t WaitAny(std::span<Event* const> events, uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

  // Fast path: something is set already.
  for (size_t i = 0; i < events.size(); ++i) {
    std::lock_guard lock(events[i]->mutex_);
    if (events[i]->TryTake()) return static_cast<uint32_t>(i);
  }
  if (timeoutMs == 0) return kWaitTimeout;

  Event::Waiter waiter;
  for (Event* event : events) {
    std::lock_guard lock(event->mutex_);
    event->waiters_.push_back(&waiter);
  }
  uint32_t result = kWaitTimeout;
  for (;;) {
    for (size_t i = 0; i < events.size() && result == kWaitTimeout; ++i) {
      std::lock_guard lock(events[i]->mutex_);
      if (events[i]->TryTake()) result = static_cast<uint32_t>(i);
    }
    if (result != kWaitTimeout) break;
    std::unique_lock lock(waiter.mutex);
    if (timeoutMs == kInfinite) {
      waiter.cv.wait(lock, [&] { return waiter.woken; });
    } else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.woken; })) {
      break;
    }
    waiter.woken = false;
  }
  for (Event* event : events) {
    std::lock_guard lock(event->mutex_);
    std::erase(event->waiters_, &waiter);
  }
  return result;
}

bool SignalHandle(uint32_t handleValue) {
  HandleTable& table = Table();
  // Held while setting, so the event cannot be destroyed under us.
  std::lock_guard lock(table.mutex);
  auto it = table.events.find(handleValue);
  if (it == table.events.end()) return false;
  it->second->Set();
  return true;
}

}  // namespace Calyxon::Platform
