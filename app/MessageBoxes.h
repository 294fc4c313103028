// The panel's message boxes for code that has no window of its own. A message can come
// from the unit directory's worker while it holds the directory lock, so the handler
// never waits: it queues the box for the user-interface thread and returns at once.
#pragma once

#include <QString>
#include <memory>

#include "platform/ShowMessage.h"

namespace Calyxon::App {

// Installs the handler for its lifetime and restores the previous one after. Made on
// the user-interface thread, after the application object.
class QueuedMessageBoxes {
 public:
  QueuedMessageBoxes();
  ~QueuedMessageBoxes();
  QueuedMessageBoxes(const QueuedMessageBoxes&) = delete;
  QueuedMessageBoxes& operator=(const QueuedMessageBoxes&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
  Calyxon::Platform::MessageHandler previous_;
};

// Shows a message box now and waits for the user (the user-interface thread only).
void ShowMessageBoxNow(const QString& text, Calyxon::Platform::MessageIcon icon);

}  // namespace Calyxon::App
