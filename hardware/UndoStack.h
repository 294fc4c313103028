// The panel's undo history: a bounded stack of steps, each the items one action of the
// user changed with their values before and after, and a cursor between the steps that
// can be undone and those that can be redone. Qt-free and unit-free: it reads and writes
// items through an access, so the same rules run on a unit's model and on a test's table.
//
// The rule, the same both ways: undo writes an item back to its before-value only while
// the item still holds the step's after-value; redo writes the after-value only while the
// item still holds the before-value. An item that holds anything else was changed since
// by someone other than the panel (at the unit, by another client) and is kept as it is;
// the outcome counts it so the panel can say so. Whether an item qualifies is decided for
// every item of the step before the first write, so an item that a write of the same step
// moves as a side effect (a rule of the unit) is still written to the step's value.
// Items are written in the step's order both ways; the access orders a step's changes so
// that writes that apply a rule come before the items the rule touches.
//
// A step that changes nothing is never recorded, and recording a step clears the redo
// side. Past the capacity the oldest step goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace Calyxon::Hardware {

// One item of a step: its key (what it names is the access's business) and its values.
struct UndoChange {
  uint32_t key = 0;
  int32_t before = 0;
  int32_t after = 0;
  friend bool operator==(const UndoChange&, const UndoChange&) = default;
};

using UndoStep = std::vector<UndoChange>;

// Reads and writes the items a step names.
class UndoAccess {
 public:
  virtual ~UndoAccess() = default;
  // The item's value now; nothing when it cannot be read (the unit has gone).
  [[nodiscard]] virtual std::optional<int32_t> Read(uint32_t key) = 0;
  // Writes the value; false when it was not taken.
  [[nodiscard]] virtual bool Write(uint32_t key, int32_t value) = 0;
};

// What one undo or redo did.
struct UndoOutcome {
  bool done = false;        // a step was undone or redone (and moved to the other side)
  int written = 0;          // items written back
  int kept = 0;             // items changed elsewhere since, left as they are
  int notTaken = 0;         // writes the access refused
  bool unreadable = false;  // an item could not be read: nothing was written, the step stayed
};

class UndoStack {
 public:
  static constexpr size_t kDefaultCapacity = 200;

  explicit UndoStack(size_t capacity = kDefaultCapacity);

  // Records a step after the undo side; an empty step is ignored (and clears nothing).
  void Record(UndoStep step);
  [[nodiscard]] bool CanUndo() const { return cursor_ > 0; }
  [[nodiscard]] bool CanRedo() const { return cursor_ < steps_.size(); }
  [[nodiscard]] size_t UndoCount() const { return cursor_; }
  [[nodiscard]] size_t RedoCount() const { return steps_.size() - cursor_; }
  [[nodiscard]] size_t Capacity() const { return capacity_; }

  UndoOutcome Undo(UndoAccess& access);
  UndoOutcome Redo(UndoAccess& access);
  void Clear();

 private:
  // Writes `to` for every change whose item holds `from`; false when an item cannot be read.
  UndoOutcome Apply(UndoAccess& access, const UndoStep& step, bool undo);

  size_t capacity_;
  std::deque<UndoStep> steps_;
  size_t cursor_ = 0;  // steps_[0, cursor_) can be undone, the rest redone
};

}  // namespace Calyxon::Hardware
