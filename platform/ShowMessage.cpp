/*
 * Hands each message to the installed handler or, with none, prints it to standard error after a
 * word for its severity. One mutex guards the handler slot.
 */
#include "platform/ShowMessage.h"

#include <cstdio>
#include <mutex>

namespace Calyxon::Platform {
namespace {

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}
MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}

}  // namespace

void ShowMessage(const std::string& text, MessageIcon icon) {
  MessageHandler handler;
  {
    // Only the copy is made under the lock, so a handler may itself call ShowMessage or
    // SetMessageHandler without deadlock.
    std::lock_guard lock(HandlerMutex());
    handler = Handler();
  }
  if (handler) {
    handler(text, icon);
    return;
  }
  const char* kind = icon == MessageIcon::Error     ? "error"
                     : icon == MessageIcon::Warning ? "warning"
                                                    : "note";
  std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  std::lock_guard lock(HandlerMutex());
  MessageHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace Calyxon::Platform
