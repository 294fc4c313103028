// The view from the keyboard and for screen readers: the focus order the control table
// keeps, keys that reach the unit as the mouse's clicks and drags do, and a tree whose
// focusable controls have names of their own.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <map>

#include "ViewTestSupport.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/Slider.h"

namespace Calyxon::GUI::Testing {
namespace {

TEST(FocusOrder, HoldsEveryControlTheUserOperatesOnceAndNothingElse) {
  std::map<std::pair<Member, int>, int> seen;
  // Counts the uses of each control, so a slot listed twice shows as 2 instead of vanishing in a
  // set.
  for (const FocusSlot& slot : FocusOrder()) ++seen[{slot.member, slot.index}];
  int focusable = 0;
  for (const ControlRow& row : ControlTable()) {
    // A control missing from the order gets a count of 0 here, which is the right answer for
    // pictures, meters and lamps.
    const int times = seen[{row.member, row.index}];
    if (IsFocusable(row)) {
      ++focusable;
      EXPECT_EQ(times, 1) << "control " << row.id << " of member " << static_cast<int>(row.member);
    } else {
      EXPECT_EQ(times, 0) << "a picture, meter or lamp in the focus order: member "
                          << static_cast<int>(row.member) << " " << row.index;
    }
  }
  // The loop walks the table's rows, so it cannot see a slot that names no row. Such a slot makes
  // the order longer than the count of focusable controls and fails here.
  EXPECT_EQ(static_cast<int>(FocusOrder().size()), focusable);
}

TEST(FocusOrder, RunsHeaderTabsThenEachPagesStripsLeftToRightTopToBottom) {
  const auto order = FocusOrder();
  // The checks below index into the order, so a short one must stop the test first.
  ASSERT_GE(order.size(), 40u);
  EXPECT_EQ(order[0], (FocusSlot{Member::UnitSelector, 0}));
  EXPECT_EQ(order[1], (FocusSlot{Member::SyncSource, 0}));
  // Gives a slot's position, or the position past the end if it is absent. A less-than check
  // therefore relies on the later slot being present, which the test above establishes.
  const auto at = [&](FocusSlot slot) {
    return std::find(order.begin(), order.end(), slot) - order.begin();
  };
  EXPECT_LT(at({Member::HelpButton, 0}), at({Member::Tabs, 0}));
  // The tabs run from 0 to 9, and the first control of the first strip comes directly after the
  // last of them.
  EXPECT_EQ(at({Member::Tabs, 9}) + 1, at({Member::Clipsafe, 0}));
  // A strip top to bottom, then the next strip.
  EXPECT_LT(at({Member::Clipsafe, 0}), at({Member::Phantom, 0}));
  EXPECT_LT(at({Member::Phantom, 0}), at({Member::MicFader, 0}));
  EXPECT_LT(at({Member::MicFader, 0}), at({Member::MicNumber, 0}));
  // The last control checked in strip 0 still comes before the first one of strip 1, so the order
  // runs strip by strip and not row by row across the page.
  EXPECT_LT(at({Member::InputMinus10, 0}), at({Member::Clipsafe, 1}));
  EXPECT_LT(at({Member::MixKnobs, 0}), at({Member::MixFaders, 0}));
  EXPECT_LT(at({Member::MixGains, 0}), at({Member::MixKnobs, 1}));
}

class ViewKeyboard : public ViewTest {
 protected:
  // Qt reports a focus widget only while one of the application's windows is active, so tests that
  // send keys call this first.
  void ShowActive() {
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
  }
  // What the simulated unit holds: the frames the keys sent reached it.
  Calyxon::Sim::UnitState SimState() { return driver->Unit(0)->State(); }
  // Sends a key to the control that has the focus, as the keyboard does.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    // An open popup gets the keys before the focus widget does, so keys meant for a selector's
    // open list must go there.
    if (QWidget* popup = QApplication::activePopupWidget()) target = popup;
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    Settle();
  }
  // Reaches the control by Tab alone, as a user would, so it must be shown, enabled and in the
  // focus chain. The limit of 400 steps turns an unreachable control into a failure instead of an
  // endless loop.
  void TabTo(QWidget* control) {
    for (int i = 0; i < 400 && QApplication::focusWidget() != control; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), control);
  }
};

TEST_F(ViewKeyboard, TabWalksTheShownControlsInTheTablesOrder) {
  Calyxon::Sim::Options options;
  options.inputs = {Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Line,
                    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Line};
  StartView(options);
  ShowActive();
  // The unit selector is the first slot of the order, so it stands for expected[0] and the walk
  // below starts at 1.
  At(Member::UnitSelector)->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> expected;
  for (const FocusSlot& slot : FocusOrder()) {
    QWidget* w = At(slot.member, slot.index);
    // Tab skips hidden and disabled controls, so they are left out of the expected walk too.
    if (w->isVisible() && w->isEnabled()) expected.push_back(w);
  }
  // Guards against a walk over next to nothing, which would pass without proof, and makes the
  // size() - 2 below valid.
  ASSERT_GT(expected.size(), 50u);
  for (std::size_t i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // One misplaced control shifts all later steps, so the test stops at the first mismatch.
    ASSERT_EQ(QApplication::focusWidget(), expected[i])
        << i << " " << expected[i]->accessibleName().toStdString();
  }
  // The walk ended on the last control, so one step back must reach the one before it: of 60
  // controls, from index 59 to 58.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), expected[expected.size() - 2]);
}

TEST_F(ViewKeyboard, KeysSetTheUnitThroughTheMouseMessagePath) {
  Calyxon::Sim::Options options;
  // Input 0 is a microphone so that its gain fader and phantom switch are on screen for TabTo to
  // reach.
  options.inputs = {Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Line,
                    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Line};
  StartView(options);
  ShowActive();
  const int gain = Get<Slider>(Member::MicFader, 0)->GetValue();

  // A fader: up a step, up six decibels.
  TabTo(At(Member::MicFader, 0));
  Key(Qt::Key_Up);
  Key(Qt::Key_PageUp);
  // Up adds 1 and PageUp adds 6, hence 7. The unit and the fader are both checked, since a fader
  // that moved without its message reaching the unit would pass on its own value alone.
  EXPECT_EQ(SimState().channels[0].micGain, gain + 7);
  EXPECT_EQ(Get<Slider>(Member::MicFader, 0)->GetValue(), gain + 7);

  // A switch.
  TabTo(At(Member::Phantom, 0));
  // Read before the key, because Space flips the switch and the expected value is the opposite of
  // whatever it was.
  const bool phantom = Get<Button>(Member::Phantom, 0)->IsOn();
  Key(Qt::Key_Space);
  EXPECT_EQ(SimState().channels[0].phantom, phantom ? 0 : 1);

  // A selector: open, move, choose; Esc leaves it as it was.
  auto* filter = Get<Combo>(Member::Filter, 0);
  const int before = filter->GetSelection();
  TabTo(filter);
  Key(Qt::Key_F4);
  ASSERT_NE(filter->OpenedList(), nullptr);
  // Moves only the highlight in the open list; Esc must then drop that move and leave the
  // selection alone.
  Key(Qt::Key_Down);
  Key(Qt::Key_Escape);
  EXPECT_EQ(filter->GetSelection(), before);
  // Alt+Down is the second way to open the list.
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  // One step from the old selection. If the move given up with Esc had been kept, this would be
  // two.
  EXPECT_EQ(filter->GetSelection(), before + 1);
  // The unit holds the item's value, which need not equal its position in the list.
  EXPECT_EQ(SimState().channels[0].filter, filter->GetSelectedValue());

  // Pages: next, previous, and round the ends, also from a fader (whose PageUp and
  // PageDown are its own without Ctrl).
  TabTo(At(Member::MicFader, 0));
  const int faderGain = Get<Slider>(Member::MicFader, 0)->GetValue();
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  // With Ctrl, PageDown belongs to the view; an unchanged gain shows that the fader did not act on
  // it as well.
  EXPECT_EQ(Get<Slider>(Member::MicFader, 0)->GetValue(), faderGain);
  EXPECT_EQ(view->CurrentPage(), 1);
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(view->CurrentPage(), 2);
  // Shift+Tab arrives as Key_Backtab, so going back is sent as that key with both modifiers. The
  // pages run 0, 1, 2, then back to 1 and 0, and one more step back wraps round to 9.
  Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(view->CurrentPage(), 0);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(view->CurrentPage(), 9);
  EXPECT_TRUE(Get<Button>(Member::Tabs, 9)->IsOn());
  // The focus moves to the new page's tab, so the next key goes to a control that belongs to what
  // is shown.
  EXPECT_EQ(QApplication::focusWidget(), At(Member::Tabs, 9));
}

// Every focusable control of every page, as the accessibility tree shows it.
TEST_F(ViewKeyboard, EveryFocusableControlHasANameOfItsOwnOnItsPageAndARole) {
  Calyxon::Sim::Options options;
  // Three types of input are mixed so that the controls of each type get their names checked.
  options.inputs = {Calyxon::Sim::InputType::Mic, Calyxon::Sim::InputType::Instrument,
                    Calyxon::Sim::InputType::Line, Calyxon::Sim::InputType::Mic};
  StartView(options);
  view->show();
  int focusable = 0;
  int unnamed = 0;
  for (int page = 0; page < kPageCount; ++page) {
    view->SelectPage(page);
    Settle();
    // A fresh map for each page: a name may return on another page, but two controls shown
    // together must not share one.
    std::map<QString, int> names;
    for (const FocusSlot& slot : FocusOrder()) {
      Window* w = At(slot.member, slot.index);
      if (!w->isVisible()) continue;
      // Counts showings, not controls: one that is visible on several pages adds one for each.
      ++focusable;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr);
      const QString name = a->text(QAccessible::Name);
      unnamed += name.isEmpty();
      EXPECT_FALSE(name.isEmpty()) << "page " << page;
      // The second use of a name on the page raises its count to 2 and fails at that control.
      EXPECT_EQ(++names[name], 1) << "page " << page << ": " << name.toStdString();
      EXPECT_NE(a->role(), QAccessible::NoRole);
      EXPECT_NE(a->role(), QAccessible::Client) << name.toStdString();
      EXPECT_FALSE(a->text(QAccessible::Description).isEmpty()) << name.toStdString();
    }
    // Meters read in decibels below full scale.
    for (const ControlRow& row : ControlTable()) {
      // Meters are not in the focus order, so the control table is walked to find the shown ones.
      if (row.kind != ControlKind::Meter || !At(row.member, row.index)->isVisible()) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(At(row.member, row.index));
      EXPECT_LE(a->valueInterface()->currentValue().toDouble(), 0.0);
      EXPECT_TRUE(a->text(QAccessible::Value).endsWith(QStringLiteral(" dB")));
    }
  }
  EXPECT_EQ(unnamed, 0);
  std::printf("focusable controls shown over the ten pages: %d\n", focusable);
}

TEST_F(ViewKeyboard, NamesCarryTheirStripOrMixAndValuesReadAsShown) {
  StartView();
  view->show();
  view->SelectPage(1);
  Settle();
  const auto nameOf = [&](Member m, int i) {
    return QAccessible::queryAccessibleInterface(At(m, i))->text(QAccessible::Name);
  };
  // Names count from 1 and indexes from 0, so element 4 is AO5.
  EXPECT_EQ(nameOf(Member::OutputPlus4, 4), QStringLiteral("AO5 Line-up level +4 dBu"));
  EXPECT_EQ(nameOf(Member::MasterAssign, 8), QStringLiteral("DO1/2 Master volume"));
  EXPECT_EQ(nameOf(Member::MasterKnob, 0), QStringLiteral("Master volume"));
  EXPECT_EQ(nameOf(Member::MasterNumber, 0), QStringLiteral("Master volume entry"));
  EXPECT_EQ(nameOf(Member::OutputOverloads, 0), QStringLiteral("Analogue output 1 overload"));
  QAccessibleInterface* knob = QAccessible::queryAccessibleInterface(At(Member::MasterKnob));
  EXPECT_EQ(knob->valueInterface()->currentValue().toDouble(), 0.0);  // 0 dB
  EXPECT_EQ(knob->valueInterface()->minimumValue().toDouble(), -144.0);

  view->SelectPage(3);
  Settle();
  // The mix in the name comes from the shown page and the input from the index: page 3 gives AO
  // 3/4, and knob 2 gives AI3.
  EXPECT_EQ(nameOf(Member::MixKnobs, 2), QStringLiteral("Mix AO 3/4, AI3 Pan"));
  EXPECT_EQ(nameOf(Member::MixOverloads, 0),
            QStringLiteral("Mix AO 3/4, Analogue input 1 overload"));
  QAccessibleInterface* fader = QAccessible::queryAccessibleInterface(At(Member::MixFaders, 12));
  // Compared with the number display and not with a fixed text, so that a reader hears exactly
  // what the panel shows.
  EXPECT_EQ(fader->text(QAccessible::Value), Get<Button>(Member::MixGains, 12)->Text());

  // A selector: its chosen item as its value, its items as a list; its parts stay out.
  QAccessibleInterface* source = QAccessible::queryAccessibleInterface(At(Member::MixSource));
  // The list is the selector's only child; the widgets it is built from must not appear beside it.
  // Asserted because child(0) is used next.
  ASSERT_EQ(source->childCount(), 1);
  QAccessibleInterface* list = source->child(0);
  EXPECT_EQ(list->role(), QAccessible::List);
  auto* combo = Get<Combo>(Member::MixSource);
  // Equal counts keep the selection's index within the list's children for the lookups below.
  ASSERT_EQ(list->childCount(), combo->GetCount());
  QString chosen;
  ASSERT_TRUE(combo->GetItemText(combo->GetSelection(), chosen));
  EXPECT_EQ(source->text(QAccessible::Value), chosen);
  EXPECT_EQ(list->child(combo->GetSelection())->text(QAccessible::Name), chosen);
  EXPECT_TRUE(list->child(combo->GetSelection())->state().selected);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
