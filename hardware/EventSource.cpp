#include "hardware/EventSource.h"

namespace Calyxon::Hardware {

void EventSource::AddListener(EventListener* listener) {
  if (listener == nullptr) return;
  std::lock_guard lock(mutex_);
  listeners_.insert(listener);
}

void EventSource::RemoveAllListeners() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

void EventSource::SendEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  for (EventListener* listener : listeners_) listener->OnEvent(event, wParam, lParam);
}

size_t EventSource::ListenerCount() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

}  // namespace Calyxon::Hardware
