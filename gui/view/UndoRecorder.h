// The view's undo state: one history per unit (by its identifier), the step being
// recorded (the selected unit's state when it opened, how deep the brackets are, whether
// a drag holds it open) and the events heard while it is open that tell of changes made
// elsewhere. Only MainViewUndo.cpp and the view's destruction use it.
#pragma once

#include <QTimer>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/Message.h"
#include "gui/view/MainView.h"
#include "hardware/UndoStack.h"
#include "hardware/UnitUndoAccess.h"

namespace Calyxon::GUI {

struct MainView::UndoRecorder {
  // More changes made elsewhere than this while one step is open, and the step is
  // dropped whole rather than sorted out.
  static constexpr size_t kMaxElsewhere = 1024;

  struct HeardEvent {
    std::uint32_t event;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };

  std::map<std::string, Hardware::UndoStack> histories;
  // The step being recorded.
  int depth = 0;
  std::string unit;  // empty: no unit was selected when it opened, nothing is recorded
  Hardware::UnitState before;
  // A fader or knob being dragged holds a step open from its first tracking message to
  // its release.
  bool dragging = false;
  LPARAM dragControl = 0;
  // Keys and wheel notches on one fader or knob in a row are one step: it stays open
  // until another message comes, an undo or redo, or kNudgeQuietMs without a nudge.
  static constexpr int kNudgeQuietMs = 800;
  bool nudging = false;
  LPARAM nudgeControl = 0;
  QTimer* nudgeQuiet = nullptr;  // owned by the view
  // How deep the view is in its own action, on the user-interface thread: events heard
  // then are the panel's own.
  int acting = 0;
  std::thread::id uiThread = std::this_thread::get_id();

  // Written by the listener's thread, read when the step closes.
  std::atomic<bool> open{false};
  std::mutex heardLock;
  std::vector<HeardEvent> heard;
  bool tooMany = false;
};

}  // namespace Calyxon::GUI
