// Message boxes from code without a window never wait for the user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <mutex>
#include <thread>

#include "app/MessageBoxes.h"

namespace Calyxon::App {
namespace {

std::vector<QMessageBox*> Boxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) {
      boxes.push_back(box);
    }
  }
  return boxes;
}

TEST(QueuedMessageBoxes, AWorkerHoldingALockIsNotKeptWaiting) {
  QueuedMessageBoxes handler;
  std::mutex directoryLock;
  {
    // The user-interface thread waits for the worker here, as it does when it closes the
    // directory: a handler that waited for the user-interface thread would never return.
    std::thread worker([&] {
      std::lock_guard lock(directoryLock);
      Calyxon::Platform::ShowMessage("Error: Cannot connect to Calyxon. ",
                                     Calyxon::Platform::MessageIcon::Error);
    });
    worker.join();
  }
  EXPECT_TRUE(Boxes().empty());
  QCoreApplication::sendPostedEvents();
  const std::vector<QMessageBox*> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->text(), "Error: Cannot connect to Calyxon. ");
  EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
  boxes[0]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Boxes().empty());
}

TEST(QueuedMessageBoxes, BoxesStillQueuedAtTheEndAreDropped) {
  {
    QueuedMessageBoxes handler;
    Calyxon::Platform::ShowMessage("late", Calyxon::Platform::MessageIcon::Warning);
  }
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace Calyxon::App
