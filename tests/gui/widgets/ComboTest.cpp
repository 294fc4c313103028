/*
 * Drives the selector, its pop-up list and its rename editor with simulated mouse and keyboard
 * input, then checks the selection, the painted pixels and the messages to the parent. Change and
 * rename messages are posted, so they show up in parent.reports after Deliver has run; silence is
 * proved by delivering first and looking afterwards. ComboTest covers selection and the list, a
 * separate pop-up that is closed first and destroyed later by deferred deletion, a cycle that
 * WithOpenList wraps. UnitSelectorTest covers a selector split into two parts, where a click on
 * the text opens an editor on the selected item's name.
 */
#include <QLineEdit>
#include <functional>

#include "gui/widgets/Button.h"
#include "gui/widgets/Combo.h"
#include "gui/widgets/ComboList.h"
#include "gui/widgets/Combos.h"
#include "gui/widgets/InlineEdit.h"
#include "res/ResourceIds.h"
#include "tests/gui/widgets/WidgetTestSupport.h"

namespace Calyxon::GUI {
namespace {

using namespace Res;

using Testing::RecordingParent;

// The control id, expected back in the wParam of the WM_COMMAND message.
constexpr int kId = 226;

// Clicks the selector's arrow part and runs `act` on the pop-up list it opened. The list
// is closed afterwards in any case, so that a failing check leaves no pop-up behind.
void WithOpenList(Combo& combo, const std::function<void(ComboList&)>& act) {
  QTest::mouseClick(combo.ArrowPart(), Qt::LeftButton, {}, QPoint(5, 5));
  // A QPointer turns null when the list is destroyed, which makes the checks after the callback
  // valid even if the list is gone by then.
  QPointer<ComboList> list = dynamic_cast<ComboList*>(QApplication::activePopupWidget());
  // A fatal failure leaves this helper but not the calling test, which goes on with its own
  // checks.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list, combo.OpenedList());
  act(*list);
  // The callback has often closed the list through a mouse release; the object may still exist
  // then, just hidden.
  if (list && list->isVisible()) list->close();
  // A closed list is gone once the deferred deletion ran.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Null proves that the list was destroyed and not merely hidden.
  EXPECT_TRUE(list.isNull());
}

class ComboTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo = new Combo(&parent, kId);
    combo->setGeometry(391, 213, 56, 16);
    // The 0 stands where UnitSelectorTest passes the strip of its text part. Here the arrow part
    // covers the full 56 x 16 area, so a click anywhere on it opens the list.
    ASSERT_TRUE(combo->Init(kBitmapSelector56List, &Testing::TestFont(),
                            kBitmapSelector56OutputButton, 0, kBitmapSelector56Disabled));
    // The values 0, 2, 1 differ from the indexes 0, 1, 2, so a mix-up of index and value shows: DI
    // is index 1 with value 2, WCK is index 2 with value 1.
    combo->AddItem(QStringLiteral("Local"), 0);
    combo->AddItem(QStringLiteral("DI"), 2);
    combo->AddItem(QStringLiteral("WCK"), 1);
  }
  // Delivers what is queued and returns a copy of all reports so far, including those of earlier
  // calls. A test that wants just the new ones clears parent.reports first.
  std::vector<Testing::Report> Posted() {
    parent.Deliver();
    return parent.reports;
  }

  RecordingParent parent;
  Combo* combo = nullptr;
};

TEST_F(ComboTest, SelectingNoneClearsTheTextAndPostsTheChange) {
  combo->Select(1, false);
  EXPECT_EQ(combo->Display()->Text(), QStringLiteral("DI"));
  // -1 is a valid argument that means no selection. Select returns the index in force after the
  // call.
  EXPECT_EQ(combo->Select(-1, true), -1);
  EXPECT_TRUE(combo->Display()->Text().isEmpty());
  EXPECT_TRUE(parent.reports.empty());  // posted, not sent
  const auto reports = Posted();
  // Fatal, since the lines below read the first report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.message, WM_COMMAND);
  EXPECT_EQ(reports[0].message.wParam, MakeWParam(kId, CBN_SELCHANGE));
  EXPECT_EQ(reports[0].message.lParam, combo->Handle());
  EXPECT_EQ(reports[0].delivery, Delivery::Posted);
}

TEST_F(ComboTest, SelectingTheCurrentItemRepaintsButPostsNothing) {
  combo->Select(2, false);
  // A hidden widget gets no paint events, so the parent has to be shown.
  parent.show();
  // Works off the paints caused by showing the window, so that the counter sees just those of the
  // Select call.
  Testing::FlushPaints();
  Testing::PaintCounter paints(combo->Display());
  EXPECT_EQ(combo->Select(2, true), 2);
  Testing::FlushPaints();
  // A lower bound, as one change may be painted in more than one pass.
  EXPECT_GE(paints.paints, 1);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ComboTest, SelectValueNeverNotifiesAndRefusesUnknownValues) {
  // Value 1 belongs to WCK, the item at index 2.
  EXPECT_TRUE(combo->SelectValue(1));
  EXPECT_EQ(combo->GetSelection(), 2);
  EXPECT_FALSE(combo->SelectValue(7));
  EXPECT_EQ(combo->GetSelection(), 2);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ComboTest, IndexesOutsideTheItemsAreIgnored) {
  combo->Select(0, false);
  // 3 is one past the last item and -2 lies below the -1 that stands for none. Both calls return
  // the unchanged index 0.
  EXPECT_EQ(combo->Select(3, true), 0);
  EXPECT_EQ(combo->Select(-2, true), 0);
  EXPECT_TRUE(Posted().empty());
  // An index outside the items gives 0, which is also the value of Local. A caller that has to
  // tell them apart must check the index itself.
  EXPECT_EQ(combo->GetValueAt(3), 0);
  QString text;
  EXPECT_FALSE(combo->GetItemText(-1, text));
  EXPECT_TRUE(combo->GetItemText(2, text));
  EXPECT_EQ(text, QStringLiteral("WCK"));
}

TEST_F(ComboTest, SelectedValueIsMinusOneForNoneAndZeroForAStaleIndex) {
  EXPECT_EQ(combo->GetSelectedValue(), -1);
  combo->Select(1, false);
  EXPECT_EQ(combo->GetSelectedValue(), 2);
  combo->Clear();
  EXPECT_EQ(combo->GetSelection(), 1);  // Clear keeps the index and the text
  EXPECT_EQ(combo->Display()->Text(), QStringLiteral("DI"));
  // Index 1 no longer has an item, so the lookup gives 0. The -1 of the first check is reserved
  // for having no index at all.
  EXPECT_EQ(combo->GetSelectedValue(), 0);
}

TEST_F(ComboTest, ListOpensBelowTheSelectorAsWideAsItWithOneRowPerItem) {
  parent.show();
  WithOpenList(*combo, [&](ComboList& list) {
    // The list starts at the selector's lower edge, 16 pixels down, and its three rows of 16 make
    // it 48 high.
    EXPECT_EQ(list.geometry().topLeft(), combo->mapToGlobal(QPoint(0, 16)));
    EXPECT_EQ(list.size(), QSize(56, 3 * 16));
    EXPECT_EQ(list.Hover(), -1);
  });
}

TEST_F(ComboTest, ReleaseOnARowChoosesItAndPostsOnlyAChange) {
  combo->Select(0, false);
  WithOpenList(*combo, [](ComboList& list) {
    // Rows are 16 high, so y = 20 falls in row 1 (16 to 31).
    QTest::mouseMove(&list, QPoint(20, 20));
    EXPECT_EQ(list.Hover(), 1);
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(list.isVisible());
  });
  EXPECT_EQ(combo->GetSelection(), 1);
  auto reports = Posted();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.wParam, MakeWParam(kId, CBN_SELCHANGE));

  // Drops the report of the first choice, so that the second pass is judged on its own.
  parent.reports.clear();
  WithOpenList(*combo, [](ComboList& list) {
    // No move comes before this release, so the row has to follow from the position of the
    // release. Row 1 is already selected, hence no message.
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(20, 20));  // the current row again
  });
  EXPECT_EQ(combo->GetSelection(), 1);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ComboTest, ReleaseOutsideTheListClosesItWithNoChange) {
  combo->Select(0, false);
  WithOpenList(*combo, [](ComboList& list) {
    // y = 40 hovers over row 2. The release at y = 60 is below the 48 pixel list and must cancel
    // rather than take the hovered row.
    QTest::mouseMove(&list, QPoint(20, 40));
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_FALSE(list.isVisible());
  });
  EXPECT_EQ(combo->GetSelection(), 0);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ComboTest, AListWithNoItemsHasNoAreaAndAnyReleaseCancels) {
  combo->Clear();
  WithOpenList(*combo, [](ComboList& list) {
    EXPECT_EQ(list.ListRect().height(), 0);
    // With a height of 0 even the point (0, 0) lies outside the list area, so the release cancels.
    QTest::mouseRelease(&list, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_FALSE(list.isVisible());
  });
  EXPECT_EQ(combo->GetSelection(), -1);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ComboTest, ListPaintsTheHoverRowHighlightedAndAFrame) {
  const QImage& strip =
      Testing::Skin(kBitmapSelector56List);  // two columns of 56: normal, highlighted
  WithOpenList(*combo, [&](ComboList& list) {
    // y = 24 lies in row 1, which becomes the highlighted one.
    QTest::mouseMove(&list, QPoint(30, 24));
    const QImage shot = Testing::Render(list);
    // Right edge inside the frame, clear of the text: row 0 normal, row 1 highlighted.
    EXPECT_EQ(shot.pixel(53, 8), strip.pixel(53, 8));
    // The highlighted column starts at x = 56 in the strip, so its pixel is at 56 + 53 = 109. The
    // y values 8, 24 and 40 are the middle of the three rows, each compared with y = 8 of the
    // strip.
    EXPECT_EQ(shot.pixel(53, 24), strip.pixel(56 + 53, 8));
    EXPECT_EQ(shot.pixel(53, 40), strip.pixel(53, 8));
    EXPECT_EQ(shot.pixel(0, 20), qRgb(0, 0, 0));
    // The bottom right corner of the 56 x 48 list; the check before it takes the left edge.
    EXPECT_EQ(shot.pixel(55, 47), qRgb(0, 0, 0));
  });
}

TEST_F(ComboTest, DisablingShowsTheDisabledStripAndEnablingTheNormalOne) {
  combo->setEnabled(false);
  EXPECT_TRUE(Testing::SameArea(Testing::Render(*combo->ArrowPart()), QRect(0, 0, 56, 16),
                                Testing::Skin(kBitmapSelector56Disabled), {0, 0}));
  combo->setEnabled(true);
  EXPECT_TRUE(Testing::SameArea(Testing::Render(*combo->ArrowPart()), QRect(0, 0, 56, 16),
                                Testing::Skin(kBitmapSelector56OutputButton), {0, 0}));
}

TEST_F(ComboTest, ADisabledSelectorOpensNoList) {
  combo->setEnabled(false);
  // WithOpenList does not fit here, as it fails when no list appears.
  QTest::mouseClick(combo->ArrowPart(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(combo->OpenedList(), nullptr);
}

TEST_F(ComboTest, OpeningTheListReturnsAtOnceAndASecondClickOpensNoSecondList) {
  QTest::mouseClick(combo->ArrowPart(), Qt::LeftButton, {}, QPoint(5, 5));
  // That this line runs while the list is open shows that opening it starts no nested event loop.
  ComboList* first = combo->OpenedList();
  ASSERT_NE(first, nullptr);
  // A second request has to keep the open list; a new one would change the pointer.
  combo->OpenList();
  EXPECT_EQ(combo->OpenedList(), first);
  // Leaves no active pop-up behind for the next test.
  first->close();
}

TEST_F(ComboTest, DeletingTheSelectorWhileItsListIsOpenTakesTheListWithIt) {
  // A handler of a posted event (a unit change that re-lays out the page) deletes the
  // selector while the user has its list open.
  combo->Select(0, false);
  QTest::mouseClick(combo->ArrowPart(), Qt::LeftButton, {}, QPoint(5, 5));
  QPointer<ComboList> list = combo->OpenedList();
  ASSERT_NE(list, nullptr);
  QTest::mouseMove(list, QPoint(20, 20));
  // Shows that the queued deletion really ran; the plain pointer would keep its old value.
  QPointer<Combo> guard = combo;
  // Queued on the parent, so the deletion runs from event delivery, as it would in a handler of a
  // posted event.
  QMetaObject::invokeMethod(
      &parent, [&] { delete combo; }, Qt::QueuedConnection);
  QCoreApplication::sendPostedEvents();
  ASSERT_TRUE(guard.isNull());
  // The fixture's pointer dangles after the deletion and must not be used again.
  combo = nullptr;
  EXPECT_TRUE(list.isNull());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // The pointer's release that would have chosen a row reaches no list and posts nothing.
  QTest::mouseRelease(&parent, Qt::LeftButton, {}, QPoint(20, 40));
  parent.Deliver();
  EXPECT_TRUE(Posted().empty());
}

TEST(ComboInit, FailsWithoutAFontOrWithAMissingListStrip) {
  Combo a;
  a.resize(56, 16);
  EXPECT_FALSE(a.Init(kBitmapSelector56List, nullptr, kBitmapSelector56OutputButton));
  Combo b;
  b.resize(56, 16);
  EXPECT_FALSE(b.Init(9999, &Testing::TestFont(), kBitmapSelector56OutputButton));
  // A failed Init leaves no arrow part, so the result has to be checked before ArrowPart is used.
  EXPECT_EQ(b.ArrowPart(), nullptr);
}

// Sets up a selector with a text part and an arrow part. The second item is selected, so a rename
// has to report index 1 and cannot pass by reporting the first item.
class UnitSelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    combo = new DeviceCombo(&parent, 100);
    combo->setGeometry(8, 16, 270, 16);
    ASSERT_TRUE(combo->Init(kBitmapUnitSelectorList, &Testing::TestFont(),
                            kBitmapUnitSelectorButton, kBitmapUnitSelectorText));
    combo->AddItem(QStringLiteral("Calyxon 1"), 0);
    combo->AddItem(QStringLiteral("Calyxon 2"), 1);
    combo->Select(1, false);
    // The editor needs the keyboard focus, which a widget gets in an active window.
    parent.ShowActive();
  }
  void StartRename() { QTest::mouseClick(combo->TextPart(), Qt::LeftButton, {}, QPoint(20, 8)); }
  // Replaces the whole text and commits it with Return. The editor must be open already, so
  // StartRename comes first. An empty string commits an emptied editor.
  void Type(const QString& text) {
    QTest::keyClick(combo->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(combo->Editor(), Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(combo->Editor(), text);
    QTest::keyClick(combo->Editor(), Qt::Key_Return);
  }
  RecordingParent parent;
  DeviceCombo* combo = nullptr;
};

TEST_F(UnitSelectorTest, TheRenameEditorLooksLikeTheNameField) {
  StartRename();
  ASSERT_TRUE(combo->Editor()->isVisible());
  const QImage shot = Testing::Render(*combo);
  const QImage& field = Testing::Skin(kBitmapUnitSelectorText);
  // Right of the (selected) name the editor shows the field itself, not a white box.
  for (QPoint p : {QPoint(150, 3), QPoint(190, 8), QPoint(198, 13)}) {
    // Packs the point into one number for the failure output: (150, 3) gives 15003.
    SCOPED_TRACE(p.x() * 100 + p.y());
    EXPECT_EQ(shot.pixel(p), field.pixel(p));
  }
  // The whole name starts selected: shown inverted, in the field's ink (the text part's
  // black), never in the desktop's selection colour.
  const QRgb desktop = QApplication::palette().color(QPalette::Highlight).rgb();
  int ink = 0;
  int desktopColoured = 0;
  // The bounds cover exactly the editor's area, x 1 to 198 and y 1 to 14, and leave out the one
  // pixel border of the field.
  for (int y = 1; y < 15; ++y) {
    for (int x = 1; x < 199; ++x) {
      desktopColoured += shot.pixel(x, y) == desktop ? 1 : 0;
      ink += shot.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    }
  }
  EXPECT_EQ(desktopColoured, 0);
  // A lower bound, because the exact number of black pixels depends on the font.
  EXPECT_GT(ink, 150);
  EXPECT_EQ(combo->Editor()->font(), *Testing::TestFont().GetFont());
}

TEST_F(UnitSelectorTest, TextPartAndArrowPartSplitTheSelector) {
  // The parts meet at x = 200 and together fill the selector's width of 270.
  EXPECT_EQ(combo->TextPart()->geometry(), QRect(0, 0, 200, 16));
  EXPECT_EQ(combo->ArrowPart()->geometry(), QRect(200, 0, 70, 16));
  EXPECT_EQ(combo->Display(), combo->TextPart());
  EXPECT_FALSE(combo->Editor()->isVisible());
  EXPECT_EQ(combo->Editor()->maxLength(), 40);
}

TEST_F(UnitSelectorTest, ClickOnTheTextOpensTheEditorOnTheNameAllSelected) {
  StartRename();
  InlineEdit* editor = combo->Editor();
  EXPECT_TRUE(editor->isVisible());
  // One pixel inside the 200 x 16 text part on each side, so the field's border stays visible.
  EXPECT_EQ(editor->geometry(), QRect(1, 1, 198, 14));
  EXPECT_EQ(editor->text(), QStringLiteral("Calyxon 2"));
  EXPECT_EQ(editor->selectedText(), QStringLiteral("Calyxon 2"));
  EXPECT_TRUE(editor->hasFocus());
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(parent.reports.empty());
  // A grab left behind would keep sending mouse input to the hidden editor.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(UnitSelectorTest, RenameReplacesTheItemAndPostsItsIndex) {
  StartRename();
  Type(QStringLiteral("Studio B"));
  QString text;
  ASSERT_TRUE(combo->GetItemText(1, text));
  EXPECT_EQ(text, QStringLiteral("Studio B"));
  EXPECT_EQ(combo->TextPart()->Text(), QStringLiteral("Studio B"));
  parent.Deliver();
  ASSERT_EQ(parent.reports.size(), 1u);
  EXPECT_EQ(parent.reports[0].message.message, WM_APP_ITEM_RENAMED);
  // wParam carries the item's index and the low word of lParam the selector's id. The item already
  // holds the new name before the message is delivered, as the checks above show.
  EXPECT_EQ(parent.reports[0].message.wParam, 1u);
  EXPECT_EQ(LoWord(static_cast<WPARAM>(parent.reports[0].message.lParam)), 100);
  EXPECT_EQ(parent.reports[0].delivery, Delivery::Posted);
}

TEST_F(UnitSelectorTest, RenameToTheSameTextOrToNothingIsDropped) {
  StartRename();
  Type(QStringLiteral("Calyxon 2"));
  StartRename();
  Type(QString());
  // One delivery covers both attempts, the unchanged name and the empty one.
  parent.Deliver();
  EXPECT_TRUE(parent.reports.empty());
  QString text;
  ASSERT_TRUE(combo->GetItemText(1, text));
  EXPECT_EQ(text, QStringLiteral("Calyxon 2"));
}

TEST_F(UnitSelectorTest, RenameIsCaseSensitiveAndNeedsASelection) {
  StartRename();
  Type(QStringLiteral("CALYXON 2"));
  parent.Deliver();
  // A name that differs in case alone counts as a change.
  EXPECT_EQ(parent.reports.size(), 1u);
  combo->Select(-1, false);
  // The rename above has already been delivered; clearing it lets the last check speak for the
  // attempt without a selection.
  parent.reports.clear();
  StartRename();
  Type(QStringLiteral("Other"));
  parent.Deliver();
  EXPECT_TRUE(parent.reports.empty());
}

TEST_F(UnitSelectorTest, TheEditorKeepsTabToItself) {
  auto* elsewhere = new QLineEdit(&parent);  // somewhere Tab could move the focus to
  elsewhere->setGeometry(300, 300, 80, 20);
  elsewhere->show();
  StartRename();
  InlineEdit* editor = combo->Editor();
  // Tab normally moves the focus to another widget. Here the editor has to stay open and focused,
  // and still react to Return.
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->hasFocus());
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->isVisible());
}

TEST_F(UnitSelectorTest, EscapeCancelsTheRenameAndGivesTheFocusBackToTheSelector) {
  const QString before = combo->TextPart()->Text();
  StartRename();
  InlineEdit* editor = combo->Editor();
  // The name starts fully selected, so typing replaces it. Escape therefore has a real change to
  // discard.
  QTest::keyClicks(editor, QStringLiteral("Renamed"));
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  parent.Deliver();
  EXPECT_TRUE(parent.reports.empty());
  EXPECT_EQ(combo->TextPart()->Text(), before);
  // The focus goes to the selector itself, not to one of its parts.
  EXPECT_TRUE(combo->hasFocus());
}

TEST_F(UnitSelectorTest, PressOutsideTheEditorEndsTheEdit) {
  StartRename();
  InlineEdit* editor = combo->Editor();
  QTest::keyClicks(editor, QStringLiteral("X"));
  // The position is relative to the editor, which is 198 wide, so x = 300 is outside it. Unlike
  // Escape, such a press commits the typed text.
  QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(300, 5));
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  parent.Deliver();
  ASSERT_EQ(parent.reports.size(), 1u);
  EXPECT_EQ(combo->TextPart()->Text(), QStringLiteral("X"));
}

}  // namespace
}  // namespace Calyxon::GUI
