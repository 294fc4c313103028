// The undo history on the simulated unit: a change read as the difference of two states,
// written back through the unit model so the unit itself has the old value again (a
// channel gain, a link with the pans and gains its rule moves, the sync source), and the
// events a unit sends naming every item they changed, so that a change made elsewhere is
// always seen.
#include <functional>

#include "SimFixture.h"
#include "hardware/Events.h"
#include "hardware/SyncManager.h"
#include "hardware/UnitUndoAccess.h"

namespace Calyxon::Hardware {
namespace {

using Testing::SelectedUnitTest;

class UnitUndoAccessTest : public SelectedUnitTest {
 protected:
  UnitState State() { return ReadUnitState(Devices::Instance(), *unit, 0); }
  // Makes a change, records it as a step and undoes it through the unit model.
  UndoStack Record(const std::function<void()>& change) {
    const UnitState before = State();
    change();
    UndoStack stack;
    stack.Record(DiffUnitState(before, State()));
    return stack;
  }
  UnitUndoAccess Access() { return UnitUndoAccess(Devices::Instance(), *unit, 0); }
  Sim::UnitState SimState() { return Sim().State(); }
};

TEST_F(UnitUndoAccessTest, AChannelGainIsOneItemWrittenBackToTheUnit) {
  const int before = unit->GetChannelItem(ChannelItem::kMicGain, 2);
  const UnitState start = State();
  ASSERT_TRUE(unit->SetChannelItem(2, ChannelItem::kMicGain, before + 7));
  const UndoStep step = DiffUnitState(start, State());
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(step[0], (UndoChange{UndoKey::Make(UndoKey::kChannel, 2, 0, ChannelItem::kMicGain),
                                 before, before + 7}));

  UndoStack stack;
  stack.Record(step);
  UnitUndoAccess access = Access();
  const UndoOutcome undone = stack.Undo(access);
  EXPECT_TRUE(undone.done);
  EXPECT_EQ(undone.written, 1);
  EXPECT_EQ(unit->GetChannelItem(ChannelItem::kMicGain, 2), before);
  EXPECT_EQ(SimState().channels[2].micGain, before);
  (void)stack.Redo(access);
  EXPECT_EQ(SimState().channels[2].micGain, before + 7);
}

TEST_F(UnitUndoAccessTest, ALinkUndoneAndRedoneBringsBackEveryValueItsRuleMoved) {
  constexpr int kMix = 1;
  // A pair with its own pans, gains and mutes, and a balance of its own from before.
  ASSERT_TRUE(unit->SetMixElement(kMix, 2, MixElement::kPan, -14));
  ASSERT_TRUE(unit->SetMixElement(kMix, 3, MixElement::kPan, 6));
  ASSERT_TRUE(unit->SetMixElement(kMix, 2, MixElement::kBalance, 9));
  ASSERT_TRUE(unit->SetMixElement(kMix, 2, MixElement::kGain, -1200));
  ASSERT_TRUE(unit->SetMixElement(kMix, 3, MixElement::kGain, -3000));
  ASSERT_TRUE(unit->SetMixElement(kMix, 3, MixElement::kMute, 1));
  ASSERT_TRUE(unit->SetMixItem(MixItem::kSolo, kMix, 1 << 2));
  const UnitState unlinked = State();
  const Sim::MixState unitUnlinked = SimState().mixes[kMix];

  UndoStack stack =
      Record([&] { ASSERT_TRUE(unit->SetMixElement(kMix, 2, MixElement::kLink, 1)); });
  const UnitState linked = State();
  ASSERT_NE(unit->GetMixInput(kMix, 3).gain, -3000) << "the rule moved the partner's gain";
  const Sim::MixState unitLinked = SimState().mixes[kMix];

  UnitUndoAccess access = Access();
  const UndoOutcome undone = stack.Undo(access);
  EXPECT_EQ(undone.kept, 0);
  EXPECT_EQ(undone.notTaken, 0);
  EXPECT_TRUE(DiffUnitState(unlinked, State()).empty());
  const Sim::MixState unitNow = SimState().mixes[kMix];
  for (int i = 2; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const auto& was = unitUnlinked.inputs[static_cast<size_t>(i)];
    const auto& now = unitNow.inputs[static_cast<size_t>(i)];
    EXPECT_EQ(now.gain, was.gain);
    EXPECT_EQ(now.mute, was.mute);
    EXPECT_EQ(now.placementCommand, was.placementCommand);
    EXPECT_EQ(now.placement, was.placement);
  }
  EXPECT_EQ(unitNow.soloMask, unitUnlinked.soloMask);

  (void)stack.Redo(access);
  EXPECT_TRUE(DiffUnitState(linked, State()).empty());
  EXPECT_EQ(SimState().mixes[kMix].inputs[3].gain, unitLinked.inputs[3].gain);
  EXPECT_EQ(SimState().mixes[kMix].inputs[2].placement, unitLinked.inputs[2].placement);
}

TEST_F(UnitUndoAccessTest, TheSyncSourceGoesBackThroughTheDirectory) {
  Devices& devices = Devices::Instance();
  const int before = unit->GetUnitItem(UnitItem::kSyncRole);
  const uint32_t other = before == kSyncDigitalIn ? kSyncLocal : kSyncDigitalIn;
  UndoStack stack = Record([&] { ASSERT_TRUE(devices.ApplySync(other, 0)); });
  ASSERT_EQ(stack.UndoCount(), 1u);
  UnitUndoAccess access = Access();
  EXPECT_EQ(stack.Undo(access).written, 1);
  EXPECT_EQ(unit->GetUnitItem(UnitItem::kSyncRole), before);
  EXPECT_EQ(devices.Sync().RoleOf(0), static_cast<uint32_t>(before));
  (void)stack.Redo(access);
  EXPECT_EQ(devices.Sync().RoleOf(0), other);
}

TEST_F(UnitUndoAccessTest, AUnitThatHasGoneKeepsItsStep) {
  UndoStack stack = Record([&] { ASSERT_TRUE(unit->SetMixItem(MixItem::kBusGain, 0, -512)); });
  UnitUndoAccess access = Access();
  unit->Close();
  const UndoOutcome outcome = stack.Undo(access);
  EXPECT_FALSE(outcome.done);
  EXPECT_TRUE(outcome.unreadable);
  EXPECT_TRUE(stack.CanUndo());
}

// Whatever a setter changes, the events it sends name every item that changed: the panel
// learns of a change made elsewhere from them.
TEST_F(UnitUndoAccessTest, EveryChangedItemIsNamedByAnEventOfTheChange) {
  struct Row {
    const char* what;
    std::function<void(Device&)> change;
  };
  const std::vector<Row> rows = {
      {"master volume", [](Device& u) { (void)u.SetUnitItem(UnitItem::kMasterVolume, -2000); }},
      {"assignment", [](Device& u) { (void)u.SetUnitItem(UnitItem::kVolumeAssign, 0x105); }},
      {"mute", [](Device& u) { (void)u.SetUnitItem(UnitItem::kMasterMute, 1); }},
      {"digital rate", [](Device& u) { (void)u.SetDigitalItem(DigitalItem::kOutputRate, 96000); }},
      {"bit depth", [](Device& u) { (void)u.SetDigitalItem(DigitalItem::kBitDepth, 16); }},
      {"phantom", [](Device& u) { (void)u.SetChannelItem(1, ChannelItem::kPhantom, 1); }},
      {"line-up", [](Device& u) { (void)u.SetChannelItem(6, ChannelItem::kOutputLineup, 0); }},
      {"headphone", [](Device& u) { (void)u.SetChannelItem(0, ChannelItem::kHeadphoneSource, 2); }},
      {"bus gain", [](Device& u) { (void)u.SetMixItem(MixItem::kBusGain, 3, -700); }},
      {"bus mute", [](Device& u) { (void)u.SetMixItem(MixItem::kBusMute, 3, 1); }},
      {"mix source", [](Device& u) { (void)u.SetMixItem(MixItem::kMixSource, 4, 0); }},
      {"input gain", [](Device& u) { (void)u.SetMixElement(2, 7, MixElement::kGain, -900); }},
      {"pan", [](Device& u) { (void)u.SetMixElement(2, 7, MixElement::kPan, 11); }},
      {"input mute", [](Device& u) { (void)u.SetMixElement(2, 7, MixElement::kMute, 1); }},
      {"solo", [](Device& u) { (void)u.SetMixItem(MixItem::kSolo, 2, 1 << 4); }},
      {"link", [](Device& u) { (void)u.SetMixElement(5, 4, MixElement::kLink, 1); }},
      {"unlink",
       [](Device& u) {
         (void)u.SetMixElement(5, 0, MixElement::kLink, 1);
         (void)u.SetMixElement(5, 0, MixElement::kBalance, 12);
         (void)u.SetMixElement(5, 0, MixElement::kLink, 0);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const UnitState before = State();
    (void)events.Take();
    row.change(*unit);
    const UndoStep step = DiffUnitState(before, State());
    EXPECT_FALSE(step.empty());
    const auto sent = events.Take();
    for (const UndoChange& change : step) {
      bool named = false;
      for (const auto& e : sent)
        named = named || EventNamesItem(e.event, e.wParam, e.lParam, change.key);
      EXPECT_TRUE(named) << "item " << std::hex << change.key;
    }
  }
  // And an event names no item of another kind or place.
  EXPECT_FALSE(EventNamesItem(WM_APP_MIX_CHANGED, EncodeMixTarget(2, MixElement::kGain),
                              EncodeMixChange(7, 0),
                              UndoKey::Make(UndoKey::kMixInput, 2, 6, MixElement::kGain)));
  EXPECT_FALSE(EventNamesItem(WM_APP_MIX_CHANGED, EncodeMixTarget(2, MixElement::kGain),
                              EncodeMixChange(7, 0),
                              UndoKey::Make(UndoKey::kMixInput, 3, 7, MixElement::kGain)));
  EXPECT_FALSE(EventNamesItem(WM_APP_CHANNEL_ITEM_CHANGED, ChannelItem::kPhantom,
                              EncodeChannelChange(1, 1),
                              UndoKey::Make(UndoKey::kChannel, 2, 0, ChannelItem::kPhantom)));
}

}  // namespace
}  // namespace Calyxon::Hardware
