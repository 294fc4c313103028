/*
 * Shows message boxes either queued from any thread or at once on the calling thread. While a
 * QueuedMessageBoxes exists, its handler posts each message to a context object on the
 * user-interface thread, where the box is then made and shown. The handler and the object share a
 * locked state, which tells a late caller that the context is gone.
 */
#include "app/MessageBoxes.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <mutex>

#include "res/ResourceIds.h"
#include "res/Strings.h"

namespace Calyxon::App {
namespace {

QMessageBox::Icon BoxIcon(Calyxon::Platform::MessageIcon icon) {
  switch (icon) {
    case Calyxon::Platform::MessageIcon::Error:
      return QMessageBox::Critical;
    case Calyxon::Platform::MessageIcon::Warning:
      return QMessageBox::Warning;
    case Calyxon::Platform::MessageIcon::Information:
      break;
  }
  return QMessageBox::Information;
}

// The box deletes itself when closed, so it must be on the heap and callers must not delete it.
QMessageBox* MakeBox(const QString& text, Calyxon::Platform::MessageIcon icon) {
  auto* box =
      new QMessageBox(BoxIcon(icon), Res::String(Res::kStrWindowTitle), text, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

}  // namespace

// The queue end on the user-interface thread; cleared, under the lock, before it goes,
// so that a worker never queues to an object that no longer exists.
struct QueuedMessageBoxes::State {
  std::mutex lock;
  QObject* context = nullptr;
};

// The handler holds its own reference to the state, so a worker still inside it keeps the mutex
// alive after this object is destroyed.
QueuedMessageBoxes::QueuedMessageBoxes() : state_(std::make_shared<State>()) {
  state_->context = new QObject;
  previous_ = Calyxon::Platform::SetMessageHandler(
      [state = state_](const std::string& text, Calyxon::Platform::MessageIcon icon) {
        // Held until the box is queued; otherwise the destructor could delete the context between
        // the null test and the post.
        std::lock_guard lock(state->lock);
        if (state->context == nullptr) return;
        const QString message = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            state->context,
            [message, icon] {
              QMessageBox* box = MakeBox(message, icon);
              box->setWindowModality(Qt::ApplicationModal);
              box->show();
            },
            Qt::QueuedConnection);
      });
}

QueuedMessageBoxes::~QueuedMessageBoxes() {
  (void)Calyxon::Platform::SetMessageHandler(std::move(previous_));
  QObject* context = nullptr;
  {
    // Once the pointer is cleared under the lock no worker can post, so the delete can happen
    // outside it.
    std::lock_guard lock(state_->lock);
    context = state_->context;
    state_->context = nullptr;
  }
  delete context;  // drops the boxes still queued
}

void ShowMessageBoxNow(const QString& text, Calyxon::Platform::MessageIcon icon) {
  // exec runs its own event loop until the box is closed, so a box on the stack lives long enough.
  QMessageBox box(BoxIcon(icon), Res::String(Res::kStrWindowTitle), text, QMessageBox::Ok);
  box.exec();
}

}  // namespace Calyxon::App
