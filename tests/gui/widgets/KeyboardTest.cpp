// The widgets from the keyboard and the wheel, the pointer's additions (fine drag, double
// click to reset), the focus ring and the accessibility events their setters send.
#include <QAccessible>
#include <QWheelEvent>

#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/GainTables.h"
#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/Meter.h"
#include "gui/widgets/NumberDisplay.h"
#include "gui/widgets/Pot.h"
#include "gui/widgets/Slider.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;
using Testing::RecordingParent;

// The high-word values of the scroll reports, in order.
std::vector<std::int16_t> Values(const RecordingParent& parent, std::uint32_t message) {
  // Each report is also checked for the expected message and for SB_THUMBPOSITION, so a stray
  // report of another kind fails the test here. The high word is unsigned; the cast to 16 bits
  // gives the sign back, so 0xFFFF is read as −1.
  std::vector<std::int16_t> out;
  for (const auto& r : parent.reports) {
    EXPECT_EQ(r.message.message, message);
    EXPECT_EQ(LoWord(r.message.wParam), SB_THUMBPOSITION);
    out.push_back(static_cast<std::int16_t>(HiWord(r.message.wParam)));
  }
  return out;
}

void Wheel(QWidget* w, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Qt counts 120 units to a notch of an ordinary wheel. The event goes straight to the widget and
  // is handled before sendEvent returns, so callers can check the value at once.
  QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, angle),
                Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

class KeyboardTest : public ::testing::Test {
 protected:
  template <class S>
  S* MakeSlider(int thumb, std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    // The slider is made as a child of the fixture's parent, which records its reports. Tests that
    // need two sliders move one aside, because both start at the same place.
    auto* s = new S(&parent, 160);
    s->setGeometry(8, 232, 20, 199);
    EXPECT_TRUE(s->Load(thumb));
    EXPECT_TRUE(s->SetRange(minimum, maximum));
    EXPECT_TRUE(s->SetValue(value));
    return s;
  }
  template <class K>
  K* MakeKnob(std::int32_t minimum, std::int32_t maximum, std::int32_t value) {
    auto* k = new K(&parent, 255);
    // The master volume knob is given a square of 104 pixels, any other knob one of 40. Pointer
    // positions in the tests are relative to these sizes.
    k->setGeometry(8, 8, std::is_same_v<K, MasterVolKnob> ? 104 : 40,
                   std::is_same_v<K, MasterVolKnob> ? 104 : 40);
    EXPECT_TRUE(k->Load());
    EXPECT_TRUE(k->SetRange(minimum, maximum));
    (void)k->SetValue(value);
    return k;
  }
  RecordingParent parent;
};

// One key press: the control is set to the first value, gets the key with its modifiers, and must
// end at the second value.
struct KeyRow {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::int32_t from;
  std::int32_t to;
};

TEST_F(KeyboardTest, MicFaderKeysStepByADecibelSixAtATimeAndToTheEnds) {
  auto* s = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  // A page is six steps and stops at the range's ends: from 62 Page Up would reach 68 and gives
  // 65, from 12 Page Down would reach 6 and gives 10.
  const KeyRow rows[] = {
      {Qt::Key_Up, {}, 40, 41},       {Qt::Key_Right, {}, 40, 41},  {Qt::Key_Down, {}, 40, 39},
      {Qt::Key_Left, {}, 40, 39},     {Qt::Key_PageUp, {}, 40, 46}, {Qt::Key_PageDown, {}, 40, 34},
      {Qt::Key_Home, {}, 40, 10},     {Qt::Key_End, {}, 40, 65},    {Qt::Key_PageUp, {}, 62, 65},
      {Qt::Key_PageDown, {}, 12, 10},
  };
  for (const KeyRow& row : rows) {
    // The first row sets 40 on a fader that already stands at 40 and still expects true, so for a
    // slider the result does not mean that the value changed, as it does for the meter.
    ASSERT_TRUE(s->SetValue(row.from));
    // Cleared after the value is set, so that the comparison below sees just what the key caused:
    // exactly one report, carrying the new value.
    parent.reports.clear();
    QTest::keyClick(s, row.key, row.modifiers);
    EXPECT_EQ(s->GetValue(), row.to) << row.key;
    EXPECT_EQ(Values(parent, WM_VSCROLL),
              std::vector<std::int16_t>{static_cast<std::int16_t>(row.to)})
        << row.key;
    // The thumb must have moved along with the value, not just the number behind it.
    EXPECT_EQ(s->ThumbTop(), s->PositionFromValue(row.to));
  }
  // At an end a key changes nothing and reports nothing.
  ASSERT_TRUE(s->SetValue(65));
  // The fader now stands at 65, the top of its range, so Key_Up has nowhere to go.
  parent.reports.clear();
  QTest::keyClick(s, Qt::Key_Up);
  EXPECT_TRUE(parent.reports.empty());
}

TEST_F(KeyboardTest, MixFaderStepsADecibelAPositionWithShiftAndSixDecibelsAPage) {
  // Gains are in 256ths of a decibel: −256 is −1 dB, −1536 is −6 dB and −22528 is −88 dB. Off is
  // the bottom of the range, one plain step below −88 dB, and Home goes there directly.
  auto* s = MakeSlider<MixSlider>(kBitmapMixThumb, kGainOff, 0, 0);
  const KeyRow rows[] = {
      {Qt::Key_Down, {}, 0, -256},                // 0 dB → −1 dB
      {Qt::Key_Down, Qt::ShiftModifier, 0, -65},  // one position: −0.25 dB
      {Qt::Key_Up, {}, -256, 0},
      {Qt::Key_PageDown, {}, 0, -1536},      // −6 dB
      {Qt::Key_PageUp, {}, -5120, -3584},    // −20 dB → −14 dB
      {Qt::Key_PageDown, {}, -5120, -6656},  // −20 dB → −26 dB (2 dB steps there)
      {Qt::Key_Up, {}, kGainOff, -22528},    // off → the lowest gain, −88 dB
      {Qt::Key_Down, {}, -22528, kGainOff},  // and back to off
      {Qt::Key_Home, {}, -256, kGainOff},
      {Qt::Key_End, {}, -5120, 0},
  };
  for (const KeyRow& row : rows) {
    ASSERT_TRUE(s->SetValue(row.from));
    parent.reports.clear();
    QTest::keyClick(s, row.key, row.modifiers);
    EXPECT_EQ(s->GetValue(), row.to) << row.key << " from " << row.from;
    // A key that passes over several positions, such as Page Down from 0 to −6 dB, still reports
    // once and not for each position.
    EXPECT_EQ(parent.reports.size(), 1u);
  }
}

TEST_F(KeyboardTest, WheelMovesAFaderAStepPerNotchAndShiftMovesAPosition) {
  // Starting at 40, one notch up gives 41 and two notches down in a single event give 39. Two
  // halves of 60 then add up to one notch and give 40.
  auto* mic = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  Wheel(mic, 120);
  EXPECT_EQ(mic->GetValue(), 41);
  Wheel(mic, -240);
  EXPECT_EQ(mic->GetValue(), 39);
  Wheel(mic, 60);  // half a notch waits for the other half
  EXPECT_EQ(mic->GetValue(), 39);
  Wheel(mic, 60);
  EXPECT_EQ(mic->GetValue(), 40);
  // Three reports for four events: the double notch reports its end value alone, and the first
  // half notch reports nothing.
  EXPECT_EQ(Values(parent, WM_VSCROLL), (std::vector<std::int16_t>{41, 39, 40}));

  auto* mix = MakeSlider<MixSlider>(kBitmapMixThumb, kGainOff, 0, -5120);
  // With Shift the wheel goes to the neighbouring entry of the gain table instead of a whole
  // decibel.
  Wheel(mix, 120, Qt::ShiftModifier);
  EXPECT_EQ(mix->GetValue(), MixFaderGains()[79]);  // one position up from −20 dB
}

TEST_F(KeyboardTest, DoubleClickResetsTheMixFaderToZeroDecibelsAndLeavesTheMicFader) {
  auto* mix = MakeSlider<MixSlider>(kBitmapMixThumb, kGainOff, 0, -5120);
  // The pointer is put five pixels below the thumb's top edge, so the double click lands on the
  // thumb and not on the track.
  QTest::mouseDClick(mix, Qt::LeftButton, {}, QPoint(10, mix->ThumbTop() + 5));
  EXPECT_EQ(mix->GetValue(), 0);
  // 0 dB is the top of this fader's range, so the thumb ends at the very top.
  EXPECT_EQ(mix->ThumbTop(), 0);
  auto* mic = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  // Moved aside so that it does not lie over the mix fader, which is 20 pixels wide and starts at
  // 8.
  mic->move(40, 232);
  QTest::mouseDClick(mic, Qt::LeftButton, {}, QPoint(10, mic->ThumbTop() + 5));
  EXPECT_EQ(mic->GetValue(), 40);  // a microphone gain has no 0 dB
}

TEST_F(KeyboardTest, CtrlOrShiftDragMovesTheThumbAtAQuarterOfTheSpeed) {
  for (Qt::KeyboardModifier fine : {Qt::ControlModifier, Qt::ShiftModifier}) {
    // The fader starts at its lowest value so that the thumb has the whole track above it for the
    // upward drag.
    auto* s = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 10);
    const int top = s->ThumbTop();
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, top + 5));
    // The first 48 pixels are dragged without a modifier and move the thumb by all 48. The
    // modifier comes in halfway through the same drag, which checks that the thumb goes on from
    // where it is and does not jump.
    QTest::mouseMove(s, QPoint(10, top + 5 - 48));
    // The pointer's move carries its modifiers; QTest::mouseMove has none, so send one.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, top + 5 - 96),
                     s->mapToGlobal(QPointF(10, top + 5 - 96)), Qt::NoButton, Qt::LeftButton, fine);
    QCoreApplication::sendEvent(s, &move);
    // The second 48 pixels count a quarter, 12, so the thumb has gone up 60 although the pointer
    // went up 96.
    EXPECT_EQ(s->ThumbTop(), top - 48 - 12) << fine;
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(10, top + 5 - 96));
    // The thumb's 60 pixels make 20 steps, three pixels each. The release comes without the
    // modifier at the pointer's full 96 pixels, and must not pull the thumb after it.
    EXPECT_EQ(s->GetValue(), 10 + 20) << fine;
    // The next round makes its own fader at the same place, so this one has to go first.
    delete s;
  }
}

TEST_F(KeyboardTest, PanKnobKeysStepByOneTenAPageAndDoubleClickCentres) {
  auto* k = MakeKnob<Pot>(-64, 64, 0);
  const KeyRow rows[] = {
      {Qt::Key_Right, {}, 0, 1},   {Qt::Key_Up, {}, 0, 1},         {Qt::Key_Left, {}, 0, -1},
      {Qt::Key_PageUp, {}, 0, 10}, {Qt::Key_PageDown, {}, 0, -10}, {Qt::Key_Home, {}, 0, -64},
      {Qt::Key_End, {}, 0, 64},    {Qt::Key_PageUp, {}, 60, 64},
  };
  for (const KeyRow& row : rows) {
    (void)k->SetValue(row.from);
    // Dropping whatever setting the start value may have reported leaves the key's own report as
    // the only one to compare.
    parent.reports.clear();
    QTest::keyClick(k, row.key, row.modifiers);
    EXPECT_EQ(k->GetValue(), row.to) << row.key;
    EXPECT_EQ(Values(parent, WM_HSCROLL),
              std::vector<std::int16_t>{static_cast<std::int16_t>(row.to)});
  }
  // The last row left the knob at 64, so one notch down gives 63, and the double click then has a
  // value to reset.
  Wheel(k, -120);
  EXPECT_EQ(k->GetValue(), 63);
  QTest::mouseDClick(k, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(k->GetValue(), 0);
}

TEST_F(KeyboardTest, CtrlOrShiftDragTurnsAKnobAtAQuarterOfTheSpeed) {
  // The same turn from straight up to the right, once plain and once with each modifier.
  const auto turn = [&](Qt::KeyboardModifiers modifiers) {
    // Every turn gets a new knob at 0, so the results of the plain and the slowed turns can be
    // compared.
    auto* k = MakeKnob<Pot>(-64, 64, 0);
    QTest::mousePress(k, Qt::LeftButton, {}, QPoint(20, 2));
    // Nine small moves take the pointer from (20, 2) to (38, 11), clockwise along the knob's upper
    // right. The modifiers are on each move but not on the press or the release.
    for (int x = 22; x <= 38; x += 2) {
      const QPointF at(x, 2 + (x - 20) / 2);
      QMouseEvent move(QEvent::MouseMove, at, k->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       modifiers);
      QCoreApplication::sendEvent(k, &move);
    }
    QTest::mouseRelease(k, Qt::LeftButton, {}, QPoint(38, 11));
    const int value = k->GetValue();
    delete k;
    return value;
  };
  const int plain = turn(Qt::NoModifier);
  // The plain turn must be big enough for the comparison to mean something: at 8 a quarter is 2,
  // and the tolerance of 1 still keeps a slowed turn well apart from a plain one.
  ASSERT_GE(plain, 8);
  for (Qt::KeyboardModifiers fine :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
    const int slow = turn(fine);
    EXPECT_NEAR(slow, plain / 4.0, 1.0) << plain;
  }
}

TEST_F(KeyboardTest, MasterVolumePagesSixDecibelsAlongItsTableAndIsNeverResetToFull) {
  // The range of 0 to 29 counts positions in the knob's table, while SetGain and Gain work in
  // 256ths of a decibel.
  auto* k = MakeKnob<MasterVolKnob>(0, 29, 0);
  ASSERT_TRUE(k->SetGain(-2560));  // −10 dB
  const auto gainAfter = [&](Qt::Key key) {
    QTest::keyClick(k, key);
    return k->Gain();
  };
  // Each call goes on from the one before: −10 dB pages up to −4, the next page stops at 0 instead
  // of +2, a page down gives −6 and a single step −7. Home turns the volume off, and a page up
  // from there gives −62 dB.
  EXPECT_EQ(gainAfter(Qt::Key_PageUp), -4 * 256);
  EXPECT_EQ(gainAfter(Qt::Key_PageUp), 0);
  EXPECT_EQ(gainAfter(Qt::Key_PageDown), -6 * 256);
  EXPECT_EQ(gainAfter(Qt::Key_Down), -7 * 256);
  EXPECT_EQ(gainAfter(Qt::Key_Home), kGainOff);
  EXPECT_EQ(gainAfter(Qt::Key_PageUp), -62 * 256);
  // The knob reports gains, as its drag does.
  EXPECT_EQ(static_cast<std::int16_t>(HiWord(parent.reports.back().message.wParam)), -62 * 256);
  // Other controls go to 0 on a double click, which would be full volume here, so the gain has to
  // stay as it was.
  QTest::mouseDClick(k, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(k->Gain(), -62 * 256);
}

TEST_F(KeyboardTest, SpaceAndReturnClickButtonsAsTheMouseDoes) {
  auto* toggle = new Button(&parent, 140);
  toggle->setGeometry(0, 0, 40, 16);
  ASSERT_TRUE(toggle->Load(kBitmapClipsafe, Toggle));
  auto* latch = new Button(&parent, 124);
  latch->setGeometry(0, 20, 20, 16);
  ASSERT_TRUE(latch->Load(kBitmapLineUpPlus4, Latch));
  QTest::keyClick(toggle, Qt::Key_Space);
  EXPECT_TRUE(toggle->IsOn());
  QTest::keyClick(toggle, Qt::Key_Return);
  EXPECT_FALSE(toggle->IsOn());
  QTest::keyClick(latch, Qt::Key_Space);
  QTest::keyClick(latch, Qt::Key_Space);  // a latch only turns on
  EXPECT_TRUE(latch->IsOn());
  // Two reports come from the toggle and one from the latch: the second Space on a latch that is
  // already on reports nothing. That makes the last report the latch's, as the id checked below
  // shows.
  ASSERT_EQ(parent.reports.size(), 3u);
  for (const auto& r : parent.reports) {
    EXPECT_EQ(r.message.message, WM_COMMAND);
    EXPECT_EQ(HiWord(r.message.wParam), BN_CLICKED);
    // Clicks are sent, not posted, so they are in the list without a call to Deliver.
    EXPECT_EQ(r.delivery, Delivery::Sent);
  }
  EXPECT_EQ(LoWord(parent.reports[2].message.wParam), 124);
}

class KeyboardComboTest : public KeyboardTest {
 protected:
  // Item 1 starts as the chosen one rather than the first, so a list that always lit its top item
  // would be noticed. The items carry the data 0, 10, 20 and 30.
  void SetUp() override {
    combo = new Combo(&parent, 103);
    combo->setGeometry(79, 34, 80, 16);
    ASSERT_TRUE(combo->Init(kBitmapSelector80List, &Testing::TestFont(), kBitmapSelector80Button));
    for (int i = 0; i < 4; ++i) combo->AddItem(QStringLiteral("Item %1").arg(i), 10 * i);
    combo->Select(1, false);
    parent.ShowActive();
  }
  Combo* combo = nullptr;
};

TEST_F(KeyboardComboTest, TheListOpensOnItsKeysMovesWithArrowsAndReturnChooses) {
  // Each of the three openings starts from a closed list, since Escape closes it at the end of
  // every round.
  for (auto [key, modifiers] : {std::pair{Qt::Key_F4, Qt::KeyboardModifiers()},
                                std::pair{Qt::Key_Space, Qt::KeyboardModifiers()},
                                std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
    QTest::keyClick(combo, key, modifiers);
    ComboList* list = combo->OpenedList();
    ASSERT_NE(list, nullptr) << key;
    EXPECT_EQ(list->Hover(), 1);  // the chosen item, lit
    QTest::keyClick(list, Qt::Key_Escape);
    // Pending events run first, so that a close that finishes later is done before the selector is
    // asked for its list.
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->OpenedList(), nullptr);
  }
  // Selection reports are posted and reach the list through Deliver. Without this call an unwanted
  // one would go unnoticed.
  parent.Deliver();
  EXPECT_TRUE(parent.reports.empty());  // Esc chose nothing
  EXPECT_EQ(combo->GetSelection(), 1);

  QTest::keyClick(combo, Qt::Key_F4);
  ComboList* list = combo->OpenedList();
  ASSERT_NE(list, nullptr);
  // The light goes from 1 to 2, to 3 and stays there; Key_Up then brings it back to 2, which
  // Return chooses.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);  // stays on the last item
  EXPECT_EQ(list->Hover(), 3);
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
  parent.Deliver();
  EXPECT_EQ(combo->GetSelection(), 2);
  // Moving the light reports nothing; the one report is for the choice.
  ASSERT_EQ(parent.reports.size(), 1u);
  EXPECT_EQ(HiWord(parent.reports[0].message.wParam), CBN_SELCHANGE);
  // A plain arrow on the closed selector does nothing of its own.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->OpenedList(), nullptr);
}

TEST_F(KeyboardTest, NumberDisplayEditsOnReturnCommitsOnReturnAndCancelsOnEscape) {
  auto* number = new MicNumber(&parent, 164);
  number->setGeometry(8, 436, 40, 16);
  ASSERT_TRUE(number->Init(&Testing::TestFont(), kBitmapNumberWindow));
  ASSERT_TRUE(number->SetRange(10, 65));
  (void)number->SetValue(40);
  parent.ShowActive();
  // Focus comes as if by Tab, and no click is made, so the whole edit is done from the keyboard.
  number->setFocus(Qt::TabFocusReason);

  QTest::keyClick(number, Qt::Key_Return);
  ASSERT_TRUE(number->Editor()->IsEditing());
  // The typed digits go to the editor, not to the display. Escape must throw them away, keep 40
  // and give the focus back to the display, or the next Return would not start an edit.
  QTest::keyClicks(number->Editor(), QStringLiteral("55"));
  QTest::keyClick(number->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(number->Editor()->isVisible());
  EXPECT_EQ(number->GetValue(), 40);
  EXPECT_TRUE(number->hasFocus());

  QTest::keyClick(number, Qt::Key_Return);
  QTest::keyClicks(number->Editor(), QStringLiteral("55"));
  QTest::keyClick(number->Editor(), Qt::Key_Return);
  EXPECT_EQ(number->GetValue(), 55);
  EXPECT_TRUE(number->hasFocus());
  parent.Deliver();
  // One report for two edits: the cancelled one posted nothing.
  ASSERT_EQ(parent.reports.size(), 1u);
  EXPECT_EQ(parent.reports[0].message.message, WM_APP_NUMBER_ENTERED);
  EXPECT_EQ(parent.reports[0].message.wParam, 55u);
}

// The ring's cyan frame at the widget's edge, as painted.
bool HasRing(QWidget& w) {
  // Only the top row is examined, and all of its pixels must be cyan for a ring. The alpha bits
  // are forced on before comparing, so the colour alone decides.
  const QImage shot = Testing::Render(w);
  const QRgb cyan = qRgb(0, 255, 255);
  int ring = 0;
  for (int x = 0; x < shot.width(); ++x) ring += (shot.pixel(x, 0) | 0xFF000000) == cyan;
  return ring == shot.width();
}

TEST_F(KeyboardTest, TheFocusRingShowsOnTheKeyboardsControlOnlyAndGoesWithAMouseClick) {
  auto* fader = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  auto* other = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  // The two faders are made at the same place; this one has to be beside the other for its own
  // clicks.
  other->move(60, 232);
  auto* combo = new Combo(&parent, 103);
  combo->setGeometry(100, 34, 80, 16);
  ASSERT_TRUE(combo->Init(kBitmapSelector80List, &Testing::TestFont(), kBitmapSelector80Button));
  parent.ShowActive();
  // Whatever the keyboard did before, a click ends its use.
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(10, other->ThumbTop() + 5));
  EXPECT_FALSE(HasRing(*fader));
  EXPECT_FALSE(HasRing(*other));

  // Focus and a key press together bring the ring up. The second fader must stay bare, because the
  // ring goes by the focus as well as by the keyboard being in use.
  fader->setFocus(Qt::TabFocusReason);
  QTest::keyClick(fader, Qt::Key_Up);
  EXPECT_TRUE(HasRing(*fader));
  EXPECT_FALSE(HasRing(*other));
  // Only the skin's pixels are covered: the thumb and the track stay inside the frame.
  const QImage shot = Testing::Render(*fader);
  EXPECT_NE(shot.pixel(10, fader->height() / 2) | 0xFF000000, qRgb(0, 255, 255));

  // The selector's ring is drawn by its parts, over the whole selector.
  combo->setFocus(Qt::TabFocusReason);
  // No key is pressed after this change of focus: the keyboard still counts as in use from the
  // fader's key, so the ring moves over at once.
  EXPECT_TRUE(HasRing(*combo->ArrowPart()));
  EXPECT_FALSE(HasRing(*fader));

  // A click turns the ring off; the clicked control has the focus but shows none.
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(10, other->ThumbTop() + 5));
  EXPECT_FALSE(HasRing(*other));
  EXPECT_FALSE(HasRing(*combo->ArrowPart()));
  // Keyboard use is one state shared by the widgets, which is why a click on one fader also takes
  // the ring off the selector.
  EXPECT_FALSE(Window::KeyboardInUse());
}

// Accessibility announcements, as the widgets make them (the accessibility bus's end of
// it is the end-to-end suite's).
std::vector<std::pair<Window::Announcement, const Window*>>* recorded = nullptr;
// A plain function has no fixture to write to, so it goes through the pointer above. While that is
// null, announcements are dropped.
void Record(const Window& w, Window::Announcement what) {
  if (recorded) recorded->emplace_back(what, &w);
}

class AccessibleEvents : public KeyboardTest {
 protected:
  void SetUp() override {
    // The watcher is shared by all windows, so the previous one is kept and put back in TearDown.
    previous = Window::SetAnnouncementWatcher(&Record);
    recorded = &events;
  }
  void TearDown() override {
    // Cleared first, because the event list is destroyed before the parent, which belongs to the
    // base fixture. An announcement made while the widgets go away must not be written to a dead
    // list.
    recorded = nullptr;
    (void)Window::SetAnnouncementWatcher(previous);
  }
  int Count(Window::Announcement type, const Window* object) const {
    int n = 0;
    // Each comparison adds 0 or 1, so events of other widgets or of another kind do not count.
    for (const auto& [t, o] : events) n += t == type && o == object;
    return n;
  }
  Window::AnnouncementWatcher previous = nullptr;
  std::vector<std::pair<Window::Announcement, const Window*>> events;
};

TEST_F(AccessibleEvents, EveryValueChangeSendsOneEventWhateverMadeIt) {
  auto* fader = MakeSlider<MicSlider>(kBitmapMicThumb, 10, 65, 40);
  auto* knob = MakeKnob<Pot>(-64, 64, 0);
  auto* meter = new Meter(&parent);
  meter->setGeometry(0, 0, 17, 159);
  // Load answers false when the bar already stands where it belongs, so a split row inside the
  // meter is accepted as well.
  ASSERT_TRUE(meter->Load() || meter->SplitRow() >= 0);
  ASSERT_TRUE(meter->SetRange(0, 159));
  auto* button = new Button(&parent, 140);
  button->setGeometry(0, 0, 40, 16);
  ASSERT_TRUE(button->Load(kBitmapClipsafe, Toggle));
  // Setting up the widgets may have announced values of its own; the counts below start from here.
  events.clear();

  (void)fader->SetValue(41);           // from the unit
  (void)fader->SetValue(41);           // unchanged: nothing
  QTest::keyClick(fader, Qt::Key_Up);  // a key
  // One event for the change to 41 and one for the key's step to 42; the repeated 41 adds none.
  EXPECT_EQ(Count(Window::Announcement::Value, fader), 2);
  const int top = fader->ThumbTop();
  QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(10, top + 5));
  QTest::mouseMove(fader, QPoint(10, top + 5 - 3));  // a drag, one step
  QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(10, top + 5 - 3));
  // Three pixels are one step of this fader. The press and the release add no event of their own.
  EXPECT_EQ(Count(Window::Announcement::Value, fader), 3);

  (void)knob->SetValue(5);
  QTest::keyClick(knob, Qt::Key_Left);
  EXPECT_EQ(Count(Window::Announcement::Value, knob), 2);
  (void)meter->SetValue(100);
  (void)meter->SetValue(100);
  EXPECT_EQ(Count(Window::Announcement::Value, meter), 1);

  button->SetOn(true);
  button->SetOn(true);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::keyClick(button, Qt::Key_Space);
  // Switching on, the mouse click and the Space each change the state, on, off and on again. The
  // second SetOn changes nothing and is not announced.
  EXPECT_EQ(Count(Window::Announcement::Checked, button), 3);
}

}  // namespace
}  // namespace Calyxon::GUI
