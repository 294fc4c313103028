// Kernel-style events: manual-reset and auto-reset, waitable alone or several at once.
// Each event also has a 32-bit handle value in a process-wide table, because drivers are
// handed events by value (a wake-up registration carries only the number) and signal
// them by that value.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace Calyxon::Platform {

inline constexpr uint32_t kInfinite = 0xFFFFFFFF;
// WaitAny's result when the time-out passed (the Windows WAIT_TIMEOUT value).
inline constexpr uint32_t kWaitTimeout = 258;

enum class ResetMode { Manual, Auto };

class Event {
 public:
  explicit Event(ResetMode mode, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  // Waits until set or the time-out (ms, kInfinite) passes; true when set. An auto-reset
  // event is cleared by the wait that takes it.
  [[nodiscard]] bool Wait(uint32_t timeoutMs = kInfinite);
  [[nodiscard]] bool IsSet() const;

  // The event's entry in the handle table; never 0.
  [[nodiscard]] uint32_t HandleValue() const { return handle_; }

 private:
  friend uint32_t WaitAny(std::span<Event* const>, uint32_t);
  struct Waiter;
  // Called with mutex_ held.
  bool TryTake();

  mutable std::mutex mutex_;
  bool set_;
  const ResetMode mode_;
  std::vector<Waiter*> waiters_;
  uint32_t handle_;
};

// Waits for any of the events. When several are set, the one earliest in the list wins
// and only it is taken (an auto-reset event is cleared). Returns its index, or
// kWaitTimeout when the time-out passed first.
[[nodiscard]] uint32_t WaitAny(std::span<Event* const> events, uint32_t timeoutMs);

// Sets the event whose handle value is given. False when no event has that value
// (it was closed, or the value never belonged to one).
bool SignalHandle(uint32_t handleValue);

}  // namespace Calyxon::Platform
