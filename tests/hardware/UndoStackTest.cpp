// The undo history's rules on a table of items: undo and redo, a new step clearing the
// redo side, the capacity, an item changed elsewhere kept and counted both ways, an item
// that cannot be read, a write refused, and a write whose rule moves another item.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "hardware/UndoStack.h"

namespace Calyxon::Hardware {
namespace {

// Items as a table. Writing kRuleKey also moves kMovedKey, as a unit rule would.
class TableAccess : public UndoAccess {
 public:
  static constexpr uint32_t kRuleKey = 100;
  static constexpr uint32_t kMovedKey = 101;

  std::optional<int32_t> Read(uint32_t key) override {
    if (gone.count(key)) return std::nullopt;
    return items[key];
  }
  bool Write(uint32_t key, int32_t value) override {
    writes.push_back(key);
    if (refused.count(key)) return false;
    items[key] = value;
    if (key == kRuleKey) items[kMovedKey] = -1;
    return true;
  }

  std::map<uint32_t, int32_t> items;
  std::set<uint32_t> gone;
  std::set<uint32_t> refused;
  std::vector<uint32_t> writes;
};

// One thing that happens to the table and the stack.
struct Op {
  enum Kind { kPanel, kElsewhere, kUndo, kRedo, kGone, kRefuse } kind;
  std::map<uint32_t, int32_t> values;  // kPanel, kElsewhere: items set; kGone, kRefuse: keys
};

// The panel's action: sets the items and records the step from what they held.
void PanelAction(UndoStack& stack, TableAccess& access, const std::map<uint32_t, int32_t>& values) {
  UndoStep step;
  for (const auto& [key, value] : values) {
    if (access.items[key] != value) step.push_back({key, access.items[key], value});
    access.items[key] = value;
  }
  stack.Record(step);
}

struct Row {
  const char* what;
  std::vector<Op> ops;
  std::map<uint32_t, int32_t> expect;
  bool canUndo;
  bool canRedo;
  UndoOutcome last;  // of the last undo or redo
};

using K = Op::Kind;

TEST(UndoStack, FollowsItsRulesOnATable) {
  const std::vector<Row> rows = {
      {"undo writes the before-values",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kUndo, {}}},
       {{1, 0}, {2, 0}},
       false,
       true,
       {true, 2, 0, 0, false}},
      {"redo writes the after-values",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kUndo, {}}, {K::kRedo, {}}},
       {{1, 10}, {2, 20}},
       true,
       false,
       {true, 2, 0, 0, false}},
      {"steps undo in turn, the last first",
       {{K::kPanel, {{1, 10}}}, {K::kPanel, {{1, 11}}}, {K::kUndo, {}}},
       {{1, 10}},
       true,
       true,
       {true, 1, 0, 0, false}},
      {"a new step clears the redo side",
       {{K::kPanel, {{1, 10}}},
        {K::kPanel, {{1, 11}}},
        {K::kUndo, {}},
        {K::kPanel, {{2, 5}}},
        {K::kRedo, {}}},
       {{1, 10}, {2, 5}},
       true,
       false,
       {}},
      {"an action that changes nothing records nothing and keeps the redo side",
       {{K::kPanel, {{1, 10}}}, {K::kUndo, {}}, {K::kPanel, {{1, 0}}}, {K::kRedo, {}}},
       {{1, 10}},
       true,
       false,
       {true, 1, 0, 0, false}},
      {"an item changed elsewhere is kept and counted, the others undone",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kElsewhere, {{2, 7}}}, {K::kUndo, {}}},
       {{1, 0}, {2, 7}},
       false,
       true,
       {true, 1, 1, 0, false}},
      {"an item changed elsewhere and back to the panel's value is undone",
       {{K::kPanel, {{1, 10}}},
        {K::kElsewhere, {{1, 7}}},
        {K::kElsewhere, {{1, 10}}},
        {K::kUndo, {}}},
       {{1, 0}},
       false,
       true,
       {true, 1, 0, 0, false}},
      {"redo is the mirror: an item changed since the undo is kept",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kUndo, {}}, {K::kElsewhere, {{1, 3}}}, {K::kRedo, {}}},
       {{1, 3}, {2, 20}},
       true,
       false,
       {true, 1, 1, 0, false}},
      {"a step whose every item changed elsewhere still moves, writing nothing",
       {{K::kPanel, {{1, 10}}}, {K::kElsewhere, {{1, 4}}}, {K::kUndo, {}}},
       {{1, 4}},
       false,
       true,
       {true, 0, 1, 0, false}},
      {"nothing to undo does nothing", {{K::kUndo, {}}}, {}, false, false, {}},
      {"an item that cannot be read leaves the step where it was, nothing written",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kGone, {{2, 0}}}, {K::kUndo, {}}},
       {{1, 10}},
       true,
       false,
       {false, 0, 0, 0, true}},
      {"a refused write is counted and the step moves",
       {{K::kPanel, {{1, 10}, {2, 20}}}, {K::kRefuse, {{1, 0}}}, {K::kUndo, {}}},
       {{1, 10}, {2, 0}},
       false,
       true,
       {true, 1, 0, 1, false}},
      {"an item a rule moved during the undo still gets the step's value",
       {{K::kPanel, {{TableAccess::kRuleKey, 1}, {TableAccess::kMovedKey, 5}}}, {K::kUndo, {}}},
       {{TableAccess::kRuleKey, 0}, {TableAccess::kMovedKey, 0}},
       false,
       true,
       {true, 2, 0, 0, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    UndoStack stack;
    TableAccess access;
    UndoOutcome last;
    for (const Op& op : row.ops) {
      switch (op.kind) {
        case K::kPanel:
          PanelAction(stack, access, op.values);
          break;
        case K::kElsewhere:
          for (const auto& [key, value] : op.values) access.items[key] = value;
          break;
        case K::kUndo:
          last = stack.Undo(access);
          break;
        case K::kRedo:
          last = stack.Redo(access);
          break;
        case K::kGone:
          for (const auto& entry : op.values) access.gone.insert(entry.first);
          break;
        case K::kRefuse:
          for (const auto& entry : op.values) access.refused.insert(entry.first);
          break;
      }
    }
    for (const auto& [key, value] : row.expect)
      EXPECT_EQ(access.items[key], value) << "item " << key;
    EXPECT_EQ(stack.CanUndo(), row.canUndo);
    EXPECT_EQ(stack.CanRedo(), row.canRedo);
    EXPECT_EQ(last.done, row.last.done);
    EXPECT_EQ(last.written, row.last.written);
    EXPECT_EQ(last.kept, row.last.kept);
    EXPECT_EQ(last.notTaken, row.last.notTaken);
    EXPECT_EQ(last.unreadable, row.last.unreadable);
  }
}

TEST(UndoStack, KeepsTheNewestStepsUpToItsCapacity) {
  constexpr size_t kCapacity = 5;
  UndoStack stack(kCapacity);
  TableAccess access;
  for (int32_t v = 1; v <= static_cast<int32_t>(kCapacity) + 2; ++v)
    PanelAction(stack, access, {{1, v}});
  EXPECT_EQ(stack.UndoCount(), kCapacity);
  while (stack.CanUndo()) (void)stack.Undo(access);
  // The two oldest steps (0 → 1, 1 → 2) went; undoing everything stops at 2.
  EXPECT_EQ(access.items[1], 2);
  EXPECT_EQ(stack.RedoCount(), kCapacity);
  EXPECT_GE(UndoStack().Capacity(), 100u);
}

TEST(UndoStack, WritesTheStepsItemsInTheirOrderBothWays) {
  UndoStack stack;
  TableAccess access;
  stack.Record({{3, 0, 1}, {1, 0, 1}, {2, 0, 1}});
  access.items = {{1, 1}, {2, 1}, {3, 1}};
  (void)stack.Undo(access);
  (void)stack.Redo(access);
  EXPECT_EQ(access.writes, (std::vector<uint32_t>{3, 1, 2, 3, 1, 2}));
}

}  // namespace
}  // namespace Calyxon::Hardware
