/*
 * Drives the number displays as a user would: a click opens an editor over the display, the typed
 * text is tidied on the way, and Enter turns it into a value, clamps it and posts it to the
 * parent. The same steps run for plain, microphone, volume, mix and pan numbers, which differ in
 * how they read and show text. The fixture's helpers make a display, run one edit and collect the
 * posted values; collecting also empties the list, so each check covers the time since the last
 * one.
 */
#include <QLineEdit>

#include "gui/widgets/InlineEdit.h"
#include "gui/widgets/NumberDisplay.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::RecordingParent;

class NumberDisplayTest : public ::testing::Test {
 protected:
  template <typename D>
  D* Make(std::int32_t minimum, std::int32_t maximum, int id) {
    auto* d = new D(&parent, id);
    d->setGeometry(8, 436, 40, 16);
    EXPECT_TRUE(d->Init(&Testing::TestFont(), kBitmapNumberWindow));
    d->SetRange(minimum, maximum);
    d->show();
    return d;
  }
  void SetUp() override { parent.ShowActive(); }

  // Clicks the display, replaces the editor's text by typing, and ends with Enter.
  void Enter(NumberDisplay* d, const QString& typed) {
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(d->Editor()->isVisible());
    // The old text is selected and deleted, so the result does not depend on what the editor held.
    QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->Editor(), Qt::Key_Backspace);
    QTest::keyClicks(d->Editor(), typed);
    QTest::keyClick(d->Editor(), Qt::Key_Return);
    EXPECT_FALSE(d->Editor()->isVisible());
  }
  // The editor's limit on characters, read while it is open; Enter closes it again.
  int EditLimit(NumberDisplay* d) {
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
    // Without an editor the answer is −1, which no test expects, so the check fails instead of
    // crashing.
    if (d->Editor() == nullptr) return -1;
    const int limit = d->Editor()->maxLength();
    // Enter on the untouched text keeps the value and posts nothing.
    QTest::keyClick(d->Editor(), Qt::Key_Return);
    return limit;
  }
  // The values posted as WM_APP_NUMBER_ENTERED since the last call.
  std::vector<std::int32_t> Entered(int id) {
    // The values are posted, so they have to be delivered before they can be read.
    parent.Deliver();
    std::vector<std::int32_t> values;
    for (const auto& r : parent.reports) {
      EXPECT_EQ(r.message.message, WM_APP_NUMBER_ENTERED);
      EXPECT_EQ(r.delivery, Delivery::Posted);
      // The display's id is in the low word of lParam and the value in wParam, where the cast back
      // to 32 bits restores a negative number.
      EXPECT_EQ(LoWord(static_cast<WPARAM>(r.message.lParam)), id);
      values.push_back(static_cast<std::int32_t>(r.message.wParam));
    }
    parent.reports.clear();
    return values;
  }

  RecordingParent parent;
};

TEST_F(NumberDisplayTest, TheEditorLooksLikeTheDisplayInItsTextColour) {
  auto* d = Make<MicNumber>(10, 65, 164);
  d->SetTextColorOff(0xFFFFFF);
  d->SetValue(40);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  ASSERT_TRUE(d->Editor()->isVisible());
  const QImage shot = Testing::Render(*d);
  const QImage& face = Testing::Skin(kBitmapNumberWindow);
  // The editor's corners show the display's window, not a white box.
  for (QPoint p : {QPoint(2, 2), QPoint(37, 2), QPoint(2, 13), QPoint(37, 13)}) {
    // Names the failing point in one number: (37, 13) shows as 3713.
    SCOPED_TRACE(p.x() * 100 + p.y());
    EXPECT_EQ(shot.pixel(p), face.pixel(p));
  }
  // The selected number is drawn inverted in the display's white, never in the desktop's
  // selection colour.
  const QRgb desktop = QApplication::palette().color(QPalette::Highlight).rgb();
  int white = 0;
  int desktopColoured = 0;
  // The loops cover exactly the editor's area, x from 1 to 38 and y from 1 to 14.
  for (int y = 1; y < 15; ++y) {
    for (int x = 1; x < 39; ++x) {
      white += shot.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
      desktopColoured += shot.pixel(x, y) == desktop ? 1 : 0;
    }
  }
  EXPECT_EQ(desktopColoured, 0);
  EXPECT_GT(white, 40);
}

TEST_F(NumberDisplayTest, TheEditorIsMadeWhenTheFirstEditStarts) {
  auto* d = Make<MixNumber>(-32768, 0, 243);
  EXPECT_EQ(d->Editor(), nullptr);
  EXPECT_TRUE(d->findChildren<QLineEdit*>().isEmpty());
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  ASSERT_NE(d->Editor(), nullptr);
  EXPECT_TRUE(d->Editor()->isVisible());
  EXPECT_EQ(d->Editor()->font(), *Testing::TestFont().GetFont());
  InlineEdit* first = d->Editor();
  // Enter hides the editor but does not destroy it, which is why the pointer can be compared after
  // the next click.
  QTest::keyClick(first, Qt::Key_Return);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_EQ(d->Editor(), first);  // one editor for every later edit
  EXPECT_EQ(d->findChildren<QLineEdit*>().size(), 1);
  QTest::keyClick(first, Qt::Key_Return);
}

TEST_F(NumberDisplayTest, ClickOpensTheEditorOverTheDisplayOnItsTextAllSelected) {
  auto* d = Make<NumberDisplay>(125, 10000, 112);
  d->SetValue(2500);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  InlineEdit* editor = d->Editor();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), QRect(1, 1, 38, 14));
  EXPECT_EQ(editor->text(), QStringLiteral("2500"));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("2500"));
  // Five characters are enough for 10000, the longest number in the range.
  EXPECT_EQ(editor->maxLength(), 5);
  EXPECT_TRUE(parent.reports.empty());  // the display's own click never reaches the view
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(Entered(112).empty());  // unchanged value: nothing posted
}

TEST_F(NumberDisplayTest, MicNumberClampsTypedGainsAndTidiesLettersAway) {
  auto* d = Make<MicNumber>(10, 65, 164);
  d->SetValue(40);
  EXPECT_EQ(d->Text(), QStringLiteral("40.00"));
  // 70 is above the range and becomes 65, and the clamped value is what gets posted.
  Enter(d, QStringLiteral("70"));
  EXPECT_EQ(d->GetValue(), 65);
  EXPECT_EQ(d->Text(), QStringLiteral("65.00"));
  EXPECT_EQ(Entered(164), std::vector<std::int32_t>{65});

  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  // The open editor has its whole text selected, so the first letter replaces 40. What is left
  // after tidying is 0, which Enter raises to the minimum of 10.
  QTest::keyClicks(d->Editor(), QStringLiteral("ab"));
  EXPECT_EQ(d->Editor()->text(), QStringLiteral("0"));
  QTest::keyClick(d->Editor(), Qt::Key_Return);
  EXPECT_EQ(d->GetValue(), 10);
  EXPECT_EQ(Entered(164), std::vector<std::int32_t>{10});
}

TEST_F(NumberDisplayTest, PlainNumberKeepsALoneMinusWhileTyping) {
  auto* d = Make<NumberDisplay>(-100, 100, 112);
  d->SetValue(7);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  // A minus may be the start of a negative number, so it is not tidied away. Entered alone it
  // counts as 0, which differs from 7 and is therefore posted.
  QTest::keyClicks(d->Editor(), QStringLiteral("-"));
  EXPECT_EQ(d->Editor()->text(), QStringLiteral("-"));
  QTest::keyClick(d->Editor(), Qt::Key_Return);
  EXPECT_EQ(d->GetValue(), 0);
  EXPECT_EQ(Entered(112), std::vector<std::int32_t>{0});
}

TEST_F(NumberDisplayTest, VolNumberTakesWholeDecibelsAndOff) {
  auto* d = Make<VolNumber>(-32768, 0, 228);
  struct Row {
    const char* typed;
    std::int32_t value;
    const char* shown;
  };
  // Whole decibels are multiplied by 256, so −10 gives −2560. Anything below the range ends at
  // −32768, shown as -INF, and 5 is cut to 0.
  const Row rows[] = {
      {"-10", -2560, "-10.0"}, {"-inf", -32768, "-INF"}, {"-200", -32768, "-INF"}, {"5", 0, "0.0"}};
  d->SetValue(-256);
  for (const Row& r : rows) {
    Enter(d, QString::fromUtf8(r.typed));
    EXPECT_EQ(d->GetValue(), r.value) << r.typed;
    EXPECT_EQ(d->Text(), QString::fromUtf8(r.shown)) << r.typed;
  }
  // -200 after -inf changes nothing, so three posts for four entries.
  EXPECT_EQ(Entered(228), (std::vector<std::int32_t>{-2560, -32768, 0}));
}

TEST_F(NumberDisplayTest, MixNumberTakesQuarterDecibels) {
  auto* d = Make<MixNumber>(-32768, 0, 243);
  // Six characters leave room for entries such as -128.5.
  EXPECT_EQ(EditLimit(d), 6);
  struct Row {
    const char* typed;
    std::int32_t value;
    const char* shown;
  };
  // Fractions come out one 256th below the exact product: −0.25 gives −65 rather than −64, and
  // −20.5 gives −5249 rather than −5248. That −65 is also the mix fader's first position below 0
  // dB.
  const Row rows[] = {
      {"-0.25", -65, "-0.25"}, {"-128.5", -32768, "-INF"}, {"-20.5", -5249, "-20.50"}};
  for (const Row& r : rows) {
    Enter(d, QString::fromUtf8(r.typed));
    EXPECT_EQ(d->GetValue(), r.value) << r.typed;
    EXPECT_EQ(d->Text(), QString::fromUtf8(r.shown)) << r.typed;
  }
  // Pasted in one piece, 0.5 is tidied to -0.5 and lowers the gain by half a decibel.
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  // Typed key by key this would not work: the first 0 becomes -0, all selected, and the point
  // would then replace it.
  d->Editor()->insert(QStringLiteral("0.5"));
  EXPECT_EQ(d->Editor()->text(), QStringLiteral("-0.5"));
  QTest::keyClick(d->Editor(), Qt::Key_Return);
  EXPECT_EQ(d->GetValue(), -129);
  EXPECT_EQ(d->Text(), QStringLiteral("-0.50"));
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d->Editor(), QStringLiteral("0"));
  EXPECT_EQ(d->Editor()->text(), QStringLiteral("-0"));
  // A replaced text is all selected, so the next key starts over.
  EXPECT_EQ(d->Editor()->selectedText(), QStringLiteral("-0"));
  QTest::keyClick(d->Editor(), Qt::Key_Return);
  // The minus put before the 0 makes no difference to the value.
  EXPECT_EQ(d->GetValue(), 0);
}

TEST_F(NumberDisplayTest, PanNumberTakesSides) {
  auto* d = Make<PanNumber>(-20, 20, 266);
  EXPECT_EQ(d->Text(), QStringLiteral(">0<"));
  EXPECT_EQ(EditLimit(d), 3);
  struct Row {
    const char* typed;
    std::int32_t value;
    const char* shown;
  };
  // Left is negative and right is positive. A number without a side counts as right, so 30 is cut
  // to 20 and shown as 20>.
  const Row rows[] = {{"<7", -7, "<7"}, {"7>", 7, "7>"}, {"30", 20, "20>"}, {">0<", 0, ">0<"}};
  for (const Row& r : rows) {
    Enter(d, QString::fromUtf8(r.typed));
    EXPECT_EQ(d->GetValue(), r.value) << r.typed;
    EXPECT_EQ(d->Text(), QString::fromUtf8(r.shown)) << r.typed;
  }
}

TEST_F(NumberDisplayTest, APressOutsideTheEditorEndsTheEditLikeEnter) {
  auto* d = Make<MicNumber>(10, 65, 165);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d->Editor(), QStringLiteral("33"));
  // The position is relative to the editor and far outside its 38 by 14 pixels. The press still
  // goes to the editor, as it would while the editor holds the mouse.
  QTest::mousePress(d->Editor(), Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_FALSE(d->Editor()->isVisible());
  // The mouse must be free again, or later clicks would still go to the hidden editor.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(d->GetValue(), 33);
  EXPECT_EQ(Entered(165), std::vector<std::int32_t>{33});
}

TEST_F(NumberDisplayTest, SetValueDuringAnEditReformatsTheDisplayButNotTheEditor) {
  auto* d = Make<MicNumber>(10, 65, 164);
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(20, 8));
  QTest::keyClick(d->Editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d->Editor(), QStringLiteral("2"));
  // The new value arrives in the middle of the edit and must not disturb the typing. Enter then
  // wins over it: the 2 in the editor is raised to 10 and replaces the 50.
  d->SetValue(50);
  EXPECT_EQ(d->Text(), QStringLiteral("50.00"));
  EXPECT_EQ(d->Editor()->text(), QStringLiteral("2"));
  QTest::keyClick(d->Editor(), Qt::Key_Return);
  EXPECT_EQ(d->GetValue(), 10);
}

TEST_F(NumberDisplayTest, SetRangeReclampsExceptOnTheMixNumber) {
  auto* mic = Make<MicNumber>(0, 100, 164);
  mic->SetValue(100);
  // A range with its ends swapped is refused.
  EXPECT_FALSE(mic->SetRange(65, 10));
  EXPECT_TRUE(mic->SetRange(10, 65));
  EXPECT_EQ(mic->GetValue(), 65);
  EXPECT_EQ(mic->Text(), QStringLiteral("65.00"));
  // The limit is the length of the longest number the range allows: two characters for 65, four
  // for -100.
  EXPECT_EQ(EditLimit(mic), 2);
  (void)mic->SetRange(-100, 100);
  EXPECT_EQ(EditLimit(mic), 4);  // the editor made by the first edit follows the range

  auto* mix = Make<MixNumber>(-32768, 0, 243);
  mix->SetValue(-256);
  EXPECT_TRUE(mix->SetRange(-100, 0));
  // The mix number keeps −256 although the new range starts at −100.
  EXPECT_EQ(mix->GetValue(), -256);
  EXPECT_TRUE(Entered(243).empty());  // SetValue and SetRange never report
}

TEST_F(NumberDisplayTest, RepaintsOnlyWhenTheShownTextChanges) {
  auto* d = Make<NumberDisplay>(125, 10000, 112);
  d->SetValue(500);
  // Painting still waiting from the first value is done before counting begins.
  Testing::FlushPaints();
  Testing::PaintCounter paints(d);
  EXPECT_FALSE(d->SetValue(500));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 0);
  EXPECT_TRUE(d->SetValue(600));
  Testing::FlushPaints();
  EXPECT_EQ(paints.paints, 1);
}

TEST(NumberDisplayInit, NeedsAFontAndItsBackground) {
  NumberDisplay a;
  // Init refuses to go on without a font, and below also when the background's id has no picture.
  EXPECT_FALSE(a.Init(nullptr, kBitmapNumberWindow));
  NumberDisplay b;
  EXPECT_FALSE(b.Init(&Testing::TestFont(), 9999));
}

}  // namespace
}  // namespace Calyxon::GUI
