/*
 * Holds the history as one deque split by a cursor. Undo reverses the step just below the cursor,
 * Redo repeats the step at it, and both leave the work to Apply. The cursor moves only when Apply
 * reports done, so a step with an unreadable item can be tried again.
 */
#include "hardware/UndoStack.h"

#include <algorithm>
#include <utility>

namespace Calyxon::Hardware {

UndoStack::UndoStack(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void UndoStack::Record(UndoStep step) {
  if (step.empty()) return;
  // With three steps and the cursor at 1, steps 1 and 2 go before the new one is added.
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(cursor_), steps_.end());
  steps_.push_back(std::move(step));
  if (steps_.size() > capacity_) steps_.pop_front();
  // Set after the pop, so the cursor never points past the end.
  cursor_ = steps_.size();
}

void UndoStack::Clear() {
  steps_.clear();
  cursor_ = 0;
}

UndoOutcome UndoStack::Undo(UndoAccess& access) {
  if (!CanUndo()) return {};
  UndoOutcome outcome = Apply(access, steps_[cursor_ - 1], true);
  if (outcome.done) --cursor_;
  return outcome;
}

UndoOutcome UndoStack::Redo(UndoAccess& access) {
  if (!CanRedo()) return {};
  UndoOutcome outcome = Apply(access, steps_[cursor_], false);
  if (outcome.done) ++cursor_;
  return outcome;
}

UndoOutcome UndoStack::Apply(UndoAccess& access, const UndoStep& step, bool undo) {
  UndoOutcome outcome;
  // Which items still hold what the panel left them at, all decided before any write.
  std::vector<bool> ours(step.size(), false);
  for (size_t i = 0; i < step.size(); ++i) {
    const std::optional<int32_t> now = access.Read(step[i].key);
    if (!now) {
      outcome.unreadable = true;
      return outcome;
    }
    ours[i] = *now == (undo ? step[i].after : step[i].before);
    if (!ours[i]) ++outcome.kept;
  }
  for (size_t i = 0; i < step.size(); ++i) {
    if (!ours[i]) continue;
    const int32_t to = undo ? step[i].before : step[i].after;
    // An earlier write of the step may have put it there already (a rule that moves it).
    if (const std::optional<int32_t> now = access.Read(step[i].key); now && *now == to) {
      ++outcome.written;
      continue;
    }
    if (access.Write(step[i].key, to))
      ++outcome.written;
    else
      ++outcome.notTaken;
  }
  // Done even if every item was kept or refused, so the cursor still moves past the step.
  outcome.done = true;
  return outcome;
}

}  // namespace Calyxon::Hardware
