// A window that receives messages: the view (and the selectors, which hear their own
// parts). Send delivers at once on the caller's thread; Post queues the message on the
// event loop of the thread that created the target, so that messages from worker threads
// are handled on the user-interface thread, one at a time and in the order posted.
#pragma once

#include <memory>

#include "gui/Message.h"

class QObject;

namespace Calyxon::GUI {

class MessageTarget {
 public:
  // Binds the target to the calling thread's event loop.
  MessageTarget();
  virtual ~MessageTarget();
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;

  // Handles one message; the result is the message's answer (most messages answer 0).
  virtual LRESULT OnMessage(const Message& message) = 0;

 private:
  friend void Post(MessageTarget& target, const Message& message);
  class Port;
  // Owns the queue end: deleting it with the target drops what is still queued.
  std::unique_ptr<Port> port_;
};

// How the message being handled arrived; lets a target tell a posted report from a sent one.
enum class Delivery { None, Sent, Posted };

// Calls the target's OnMessage now and returns its answer. On the target's thread only.
LRESULT Send(MessageTarget& target, const Message& message);

// Queues the message for the target's thread and returns at once. Safe from any thread
// while the target exists; a message still queued when the target is destroyed is
// dropped, never delivered.
void Post(MessageTarget& target, const Message& message);

// Delivery of the message the calling thread is handling now (None outside a handler).
Delivery CurrentDelivery();

}  // namespace Calyxon::GUI
