// The user's actions on the view's controls, delivered the way the widgets report them: a
// real mouse click on a button, a selector's choice (which posts its notification), a
// fader's or knob's scroll message and a typed number. Each settles the posted messages.
#pragma once

#include <QTest>

#include "ViewTestSupport.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"

namespace Calyxon::GUI::Testing {

class ViewActions : public ViewTest {
 public:
  // Rows of test tables act on the fixture from outside its class.
  using SimTest::driver;
  using SimTest::FramesSent;
  using ViewTest::At;
  using ViewTest::Get;
  using ViewTest::StartView;
  using ViewTest::Unit;
  using ViewTest::view;

  void Click(Member m, int i = 0) {
    Window* w = At(m, i);
    ASSERT_TRUE(w && w->isVisible()) << "control " << static_cast<int>(m) << "[" << i << "]";
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    Settle();
  }
  // Chooses the item with `value` as the user would, from the selector's list.
  void Choose(Member m, int i, int value) {
    auto* combo = Get<Combo>(m, i);
    for (int k = 0; k < combo->GetCount(); ++k) {
      if (combo->GetValueAt(k) != value) continue;
      (void)combo->Select(k, true);
      Settle();
      return;
    }
    ADD_FAILURE() << "no item with value " << value;
  }
  void Fader(Member m, int i, int value) { Scroll(WM_VSCROLL, m, i, value); }
  void Knob(Member m, int i, int value) { Scroll(WM_HSCROLL, m, i, value); }
  void Scroll(std::uint32_t message, Member m, int i, int value) {
    Window* w = At(m, i);
    ASSERT_TRUE(w);
    (void)Send(*view, Message{message, MakeWParam(SB_THUMBTRACK, static_cast<std::uint32_t>(value)),
                              w->Handle()});
    Settle();
  }
  void Type(Member m, int i, int value) { TypeAt(At(m, i)->ControlId(), value); }
  void TypeAt(int controlId, int value) {
    Post(*view, Message{WM_APP_NUMBER_ENTERED, static_cast<std::uint32_t>(value),
                        MakeLParam(static_cast<std::uint32_t>(controlId), 0)});
    Settle();
  }
  // An event as the unit model sends it to its listeners.
  void Event(std::uint32_t event, WPARAM wParam, LPARAM lParam) {
    view->OnEvent(event, wParam, lParam);
    Settle();
  }

  Calyxon::Sim::UnitState SimState(uint32_t unit = 0) { return driver->Unit(unit)->State(); }
  bool On(Member m, int i = 0) { return Get<Button>(m, i)->IsOn(); }
  int Chosen(Member m, int i = 0) { return Get<Combo>(m, i)->GetSelectedValue(); }
};

}  // namespace Calyxon::GUI::Testing
