// The listeners of a unit or of the directory, and the sending of events to them in a
// fixed order (ascending listener address, each listener once).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "hardware/EventListener.h"

namespace Calyxon::Hardware {

class EventSource {
 public:
  EventSource() = default;
  virtual ~EventSource() = default;
  EventSource(const EventSource&) = delete;
  EventSource& operator=(const EventSource&) = delete;

  void AddListener(EventListener* listener);
  // Removes one listener; the others keep listening. A listener that is not in the set
  // changes nothing. Once it returns, no send on another thread calls the listener.
  void RemoveListener(EventListener* listener);
  void RemoveAllListeners();
  // Calls every listener's OnEvent on the calling thread.
  void SendEvent(uint32_t event, uintptr_t wParam, intptr_t lParam);
  [[nodiscard]] size_t ListenerCount() const;

 private:
  // The set is changed on the user-interface thread (selection changes) while a unit's
  // worker may be sending; the lock keeps the two apart. It is recursive so that a
  // listener may add itself again from inside OnEvent.
  mutable std::recursive_mutex mutex_;
  std::set<EventListener*> listeners_;
};

}  // namespace Calyxon::Hardware
