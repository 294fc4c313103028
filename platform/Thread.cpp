// Thread start; the priority mapping is the operating system's part.
#include "platform/Thread.h"

#include <system_error>

namespace Calyxon::Platform {

bool StartThread(std::thread& thread, std::function<void()> body, int priority) {
  try {
    thread = std::thread([body = std::move(body), priority] {
      SetCurrentThreadPriority(priority);
      body();
    });
  } catch (const std::system_error&) {
    return false;  // out of threads: reported as a plain failure
  }
  return true;
}

}  // namespace Calyxon::Platform

#include "platform/Unix/Thread.inc"
