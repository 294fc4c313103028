// Undo and redo in the view with real mouse and key events: a fader dragged, then Ctrl+Z
// and Ctrl+Shift+Z (or Ctrl+Y) take the unit model and the unit back and forth; a click,
// a choice and a typed value are one step each; a change made elsewhere is kept, and
// the notice says so; each unit has its own history; a text being edited keeps its keys.
#include <QApplication>
#include <QLabel>

#include "ViewActions.h"
#include "gui/view/UnitNotice.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Slider.h"
#include "hardware/Devices.h"

namespace Calyxon::GUI::Testing {
namespace {

namespace MixElement = Hardware::MixElement;

class MainViewUndo : public ViewActions {
 protected:
  void StartActive(Calyxon::Sim::Options options = {}) {
    StartView(options);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_EQ(view->SelectPage(MainView::kFirstMixPage), MainView::kFirstMixPage);
    Settle();
  }
  // Drags a mix fader's thumb down by `pixels` with the mouse, pressed and released.
  void DragFader(int strip, std::initializer_list<int> downs) {
    auto* fader = Get<Slider>(Member::MixFaders, strip);
    ASSERT_TRUE(fader->isVisible());
    const QPoint grab(fader->width() / 2, fader->ThumbTop() + 5);
    QTest::mousePress(fader, Qt::LeftButton, {}, grab);
    for (int down : downs) QTest::mouseMove(fader, grab + QPoint(0, down));
    QTest::mouseRelease(fader, Qt::LeftButton, {}, grab + QPoint(0, *std::prev(downs.end())));
    Settle();
  }
  // A key chord sent to the control that has the focus, as the keyboard does.
  void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view.get();
    QTest::keyClick(target, key, modifiers);
    Settle();
  }
  void CtrlZ() { Keys(Qt::Key_Z, Qt::ControlModifier); }
  void CtrlShiftZ() { Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
  void CtrlY() { Keys(Qt::Key_Y, Qt::ControlModifier); }
  int Gain(int input) { return Unit()->GetMixInput(0, input).gain; }
  int UnitGain(int input) { return SimState().mixes[0].inputs[static_cast<size_t>(input)].gain; }
  QString NoticeText() { return view->Notice()->text(); }
};

TEST_F(MainViewUndo, AFaderDragIsUndoneAndRedoneWithTheKeys) {
  StartActive();
  const int before = Gain(0);
  DragFader(0, {10, 25, 40});
  const int after = Gain(0);
  ASSERT_NE(after, before);
  ASSERT_EQ(UnitGain(0), after);
  EXPECT_TRUE(view->CanUndo());

  CtrlZ();  // the whole drag is one step
  EXPECT_EQ(Gain(0), before);
  EXPECT_EQ(UnitGain(0), before);
  EXPECT_EQ(Get<Slider>(Member::MixFaders, 0)->GetValue(), before) << "the fader follows";
  EXPECT_EQ(NoticeText(), QStringLiteral("Undone"));
  EXPECT_FALSE(view->CanUndo());

  CtrlShiftZ();
  EXPECT_EQ(Gain(0), after);
  EXPECT_EQ(UnitGain(0), after);
  CtrlZ();
  CtrlY();
  EXPECT_EQ(UnitGain(0), after);
  EXPECT_FALSE(view->CanRedo());
}

TEST_F(MainViewUndo, AChangeMadeElsewhereAfterTheDragIsKept) {
  StartActive();
  const int before = Gain(0);
  DragFader(0, {30});
  // Another client sets the same input while the panel does nothing.
  ASSERT_TRUE(Unit()->SetMixElement(0, 0, MixElement::kGain, -4096));
  Settle();
  CtrlZ();
  EXPECT_EQ(Gain(0), -4096);
  EXPECT_EQ(UnitGain(0), -4096);
  EXPECT_NE(before, -4096);
  EXPECT_EQ(NoticeText(), QStringLiteral("Nothing undone \u2014 1 change made elsewhere kept"));
}

TEST_F(MainViewUndo, AChangeMadeElsewhereDuringADragIsNotPartOfItsStep) {
  StartActive();
  const int before = Gain(0);
  auto* fader = Get<Slider>(Member::MixFaders, 0);
  const QPoint grab(fader->width() / 2, fader->ThumbTop() + 5);
  QTest::mousePress(fader, Qt::LeftButton, {}, grab);
  QTest::mouseMove(fader, grab + QPoint(0, 20));
  Settle();
  ASSERT_TRUE(Unit()->SetMixElement(0, 5, MixElement::kGain, -2560));  // elsewhere
  Settle();
  QTest::mouseMove(fader, grab + QPoint(0, 35));
  QTest::mouseRelease(fader, Qt::LeftButton, {}, grab + QPoint(0, 35));
  Settle();
  CtrlZ();
  EXPECT_EQ(Gain(0), before);
  EXPECT_EQ(Gain(5), -2560);
  EXPECT_EQ(NoticeText(), QStringLiteral("Undone"));
}

// One click, one choice, one typed value: one step each, undone by one Ctrl+Z.
TEST_F(MainViewUndo, EachKindOfActionIsOneStep) {
  StartActive();
  struct Row {
    const char* what;
    std::function<void(MainViewUndo&)> act;
    std::function<int(MainViewUndo&)> read;
  };
  const std::vector<Row> rows = {
      {"mute click", [](MainViewUndo& t) { t.Click(Member::MixMutes, 3); },
       [](MainViewUndo& t) { return static_cast<int>(t.Unit()->GetMixInput(0, 3).mute); }},
      {"link click", [](MainViewUndo& t) { t.Click(Member::Links, 1); },
       [](MainViewUndo& t) { return static_cast<int>(t.Unit()->GetMixInput(0, 2).linked); }},
      {"source choice", [](MainViewUndo& t) { t.Choose(Member::MixSource, 0, 0); },
       [](MainViewUndo& t) { return t.Unit()->GetMixItem(Hardware::MixItem::kMixSource, 0); }},
      {"typed gain", [](MainViewUndo& t) { t.Type(Member::MixGains, 4, -1536); },
       [](MainViewUndo& t) { return static_cast<int>(t.Unit()->GetMixInput(0, 4).gain); }},
  };
  bool first = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int before = row.read(*this);
    row.act(*this);
    ASSERT_NE(row.read(*this), before);
    CtrlZ();
    EXPECT_EQ(row.read(*this), before);
    EXPECT_EQ(view->CanUndo(), !first) << "only the earlier rows' steps are left";
    CtrlShiftZ();
    EXPECT_NE(row.read(*this), before);
    first = false;
  }
}

TEST_F(MainViewUndo, EachUnitHasItsOwnSteps) {
  Calyxon::Sim::Options two;
  two.units = 2;
  StartActive(two);
  const int before = Gain(0);
  DragFader(0, {30});
  const int after = Gain(0);
  ASSERT_TRUE(Hardware::Devices::Instance().SelectUnit(1));
  Settle();
  EXPECT_FALSE(view->CanUndo());
  CtrlZ();
  EXPECT_EQ(NoticeText(), QStringLiteral("Nothing to undo"));
  EXPECT_EQ(driver->Unit(0)->State().mixes[0].inputs[0].gain, after);
  ASSERT_TRUE(Hardware::Devices::Instance().SelectUnit(0));
  Settle();
  CtrlZ();
  EXPECT_EQ(driver->Unit(0)->State().mixes[0].inputs[0].gain, before);
}

TEST_F(MainViewUndo, ATextBeingEditedKeepsItsOwnUndoKeys) {
  StartActive();
  DragFader(0, {30});
  const int after = Gain(0);
  auto* display = Get<NumberDisplay>(Member::MixGains, 0);
  QTest::mouseClick(display, Qt::LeftButton, {},
                    QPoint(display->width() / 2, display->height() / 2));
  InlineEdit* editor = display->Editor();
  ASSERT_TRUE(editor && editor->isVisible());
  QTest::keyClicks(editor, QStringLiteral("-3"));
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}}) {
    QTest::keyClick(editor, key, modifiers);
    Settle();
  }
  EXPECT_EQ(Gain(0), after) << "the panel's step was not undone";
  EXPECT_TRUE(view->CanUndo());
  QTest::keyClick(editor, Qt::Key_Escape);
  Settle();
}

// A file load changes many settings at once and is one step: one Ctrl+Z brings every one
// of them back, and a redo loads them again.
TEST_F(MainViewUndo, AFileLoadIsOneStepOverEverySettingItChanged) {
  StartActive();
  const std::string file = config.File("scene.xml");
  ASSERT_TRUE(Unit()->SetMixElement(0, 0, MixElement::kGain, -2560));
  ASSERT_TRUE(Unit()->SetMixElement(0, 5, MixElement::kMute, 1));
  ASSERT_TRUE(Unit()->SaveConfig(file));
  ASSERT_TRUE(Unit()->SetMixElement(0, 0, MixElement::kGain, -512));
  ASSERT_TRUE(Unit()->SetMixElement(0, 5, MixElement::kMute, 0));
  Settle();
  ASSERT_FALSE(view->CanUndo()) << "changes made outside the panel are no steps";

  ASSERT_TRUE(view->LoadFile(QString::fromStdString(file)));
  Settle();
  ASSERT_EQ(UnitGain(0), -2560);
  ASSERT_TRUE(Unit()->GetMixInput(0, 5).mute);
  CtrlZ();
  EXPECT_EQ(UnitGain(0), -512);
  EXPECT_FALSE(SimState().mixes[0].inputs[5].mute);
  EXPECT_FALSE(view->CanUndo());
  CtrlShiftZ();
  EXPECT_EQ(UnitGain(0), -2560);
  EXPECT_TRUE(SimState().mixes[0].inputs[5].mute);
}

// Keys on one fader in a row are one step, as a drag is; a key on another fader starts
// the next step.
TEST_F(MainViewUndo, KeysOnOneFaderInARowAreOneStep) {
  StartActive();
  const auto press = [&](int strip, int times) {
    Get<Slider>(Member::MixFaders, strip)->setFocus();
    for (int i = 0; i < times; ++i) Keys(Qt::Key_Down, Qt::ShiftModifier);
  };
  const int first = Gain(0);
  const int second = Gain(1);
  press(0, 3);
  const int lowered = Gain(0);
  ASSERT_LT(lowered, first);
  CtrlZ();
  EXPECT_EQ(UnitGain(0), first) << "one undo takes back every key of the run";
  EXPECT_FALSE(view->CanUndo());
  CtrlShiftZ();
  EXPECT_EQ(UnitGain(0), lowered);

  press(1, 2);
  ASSERT_LT(Gain(1), second);
  press(0, 1);
  CtrlZ();
  EXPECT_EQ(UnitGain(0), lowered);
  EXPECT_LT(UnitGain(1), second) << "the other fader's keys are a step of their own";
  CtrlZ();
  EXPECT_EQ(UnitGain(1), second);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
