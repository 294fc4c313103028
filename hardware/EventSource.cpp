#include "hardware/EventSource.h"

namespace Calyxon::Hardware {

void EventSource::AddListener(EventListener* listener) {
  if (listener == nullptr) return;
  std::lock_guard lock(mutex_);
  listeners_.insert(listener);
}

void EventSource::RemoveListener(EventListener* listener) {
  std::lock_guard lock(mutex_);
  listeners_.erase(listener);
}

void EventSource::RemoveAllListeners() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

void EventSource::SendEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  // Stepped by key rather than by iterator: a listener may add or remove listeners,
  // itself included, from inside OnEvent.
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    EventListener* listener = *it;
    listener->OnEvent(event, wParam, lParam);
    it = listeners_.upper_bound(listener);
  }
}

size_t EventSource::ListenerCount() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

}  // namespace Calyxon::Hardware
