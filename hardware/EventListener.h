// The receiving side of change reports. OnEvent runs on the thread that made the change
// (the user-interface thread, a unit's worker or the directory's worker), often while
// the sender holds its locks: a listener must not block and must not touch windows; the
// view only posts the event to its own window.
#pragma once

#include <cstdint>

namespace Calyxon::Hardware {

class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void OnEvent(uint32_t event, uintptr_t wParam, intptr_t lParam) = 0;
};

}  // namespace Calyxon::Hardware
