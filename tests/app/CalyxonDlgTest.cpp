// The main window on Qt's offscreen platform: its shape, moving it, its menu, the page
// requests to the view and every closing path.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <optional>

#include "app/AboutDlg.h"
#include "app/BusNames.h"
#include "app/CalyxonDlg.h"
#include "app/PositionFile.h"
#include "gui/view/MainView.h"
#include "hardware/Devices.h"
#include "res/PanelFont.h"
#include "tests/config/TempDir.h"

namespace Calyxon::App {
namespace {

using Testing::TempDir;

// Upper bound in milliseconds for waiting on a signal. The wait returns as soon as the signal
// arrives, so the full time passes only when a test is failing.
constexpr int kEventLimitMs = 10000;

// A stand-in for the view: a plain child that leaves its own presses to its parent, as
// a widget without a handler does, and answers page requests.
class FakeView : public QWidget, public GUI::MessageTarget {
 public:
  explicit FakeView(QWidget* parent) : QWidget(parent) {}
  // Records the message before looking at its kind, so a test also sees messages the view does not
  // answer. The delivery is read inside the handler because it describes the message being handled
  // now; each later message overwrites it, while received keeps them all.
  GUI::LRESULT OnMessage(const GUI::Message& message) override {
    received.push_back(message);
    delivery = GUI::CurrentDelivery();
    if (message.message != GUI::WM_APP_SELECT_PAGE) return 0;
    // A value above 9 leaves the page alone and gets the current one back, so one message serves
    // both to select and to ask: after a request for 3, an out-of-range value still returns 3.
    if (message.wParam <= 9) page = static_cast<int>(message.wParam);
    return page;
  }
  std::vector<GUI::Message> received;
  GUI::Delivery delivery = GUI::Delivery::None;
  int page = 0;
};

struct Pixels {
  QPoint key;    // a pixel of the outside (drawn in the colour key, made transparent)
  QPoint panel;  // a pixel of the panel, outside the view and the buttons
};

// Scans row by row from the top left and keeps the first pixel of each kind; the outer loop stops
// once both are found. Gives nothing if either kind is missing, so a caller must check before
// using the points.
std::optional<Pixels> FindPixels(const QImage& image) {
  std::optional<QPoint> key, panel;
  for (int y = 0; y < image.height() && !(key && panel); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QPoint p(x, y);
      // The outside may still carry the key colour or may already be transparent, and either
      // counts.
      const bool green = image.pixel(p) == kColourKey || qAlpha(image.pixel(p)) == 0;
      if (green && !key) key = p;
      if (!green && !panel && !kViewRect.contains(p) && !kCloseButtonRect.contains(p) &&
          !kMinimiseButtonRect.contains(p)) {
        panel = p;
      }
    }
  }
  if (!key || !panel) return std::nullopt;
  return Pixels{*key, *panel};
}

// Delivers the event straight to the widget before returning, without Qt's search for the widget
// under the pointer. A mask therefore does not filter these presses, and the widget's own handler
// has to judge the point. The global position is computed from where the widget is at the moment
// of sending.
void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

// Presses the left button at `at`, drags by `by` and releases.
void Drag(QWidget& w, QPoint at, QPoint by) {
  SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  // As in Qt's own events, a move names no changed button but lists the held one, and a release
  // names the button that no longer counts as held. With the window at (100, 100) and a drag by
  // (20, 30), the move's global point is `at` + (120, 130).
  SendMouse(w, QEvent::MouseMove, at + by, Qt::NoButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, at + by, Qt::LeftButton, Qt::NoButton);
}

class CalyxonDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory runs while the dialog is built and stores the view on the way. The dialog's
    // widget tree owns the view, so this pointer must not be used once the dialog is gone.
    dialog.emplace(positionFile, [this](QWidget* parent) { return view = new FakeView(parent); });
    // Counts the calls instead of setting a flag, so that a second end shows up as 2.
    dialog->SetEndHandler([this] { ++ends; });
    // A known starting place: the closing tests read these coordinates back from the position
    // file.
    dialog->move(100, 100);
    dialog->show();
  }
  void ClickButton(GUI::Button& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
  }

  // Declaration order matters here: the file name is built from the folder, and members are
  // destroyed in reverse, so the dialog goes before the folder that holds its position file.
  TempDir dir;
  std::string positionFile = dir.File("Calyxon Control Panel.xml");
  FakeView* view = nullptr;
  std::optional<CCalyxonDlg> dialog;
  int ends = 0;
};

TEST_F(CalyxonDlgTest, TakesTheBackgroundsSizeAndPlacesItsChildren) {
  EXPECT_EQ(dialog->size(), QSize(703, 678));
  EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(dialog->windowTitle(), "Calyxon Control Panel");
  EXPECT_EQ(dialog->CloseButton().geometry(), QRect(658, 109, 29, 10));
  EXPECT_EQ(dialog->CloseButton().ControlId(), kCloseButtonId);
  EXPECT_EQ(dialog->MinimiseButton().geometry(), QRect(624, 109, 29, 10));
  EXPECT_EQ(dialog->MinimiseButton().ControlId(), kMinimiseButtonId);
  ASSERT_EQ(dialog->View(), view);
  EXPECT_EQ(view->geometry(), QRect(30, 145, 640, 483));
  // The program icon arrives right after the first frame.
  QSignalSpy icon(dialog.operator->(), &QWidget::windowIconChanged);
  // The wait runs the event loop, which SetUp does not do itself. Were the icon set during show(),
  // the spy would have been created too late and this would fail.
  EXPECT_TRUE(icon.wait(kEventLimitMs));
  EXPECT_FALSE(dialog->windowIcon().isNull());
}

TEST_F(CalyxonDlgTest, GreenPixelsAreCutOutOfTheShapeAndTakeNoPresses) {
  const auto pixels = FindPixels(dialog->Background());
  ASSERT_TRUE(pixels.has_value());
  EXPECT_FALSE(dialog->Shape().contains(pixels->key));
  EXPECT_TRUE(dialog->Shape().contains(pixels->panel));
  EXPECT_EQ(dialog->mask(), dialog->Shape());

  // Offscreen there is no window manager, so the window follows the pointer itself.
  const QPoint start = dialog->pos();
  // The event goes directly to the window, past the mask, so an unchanged position shows that the
  // window itself refuses a press on a key pixel.
  Drag(*dialog, pixels->key, QPoint(20, 30));
  EXPECT_EQ(dialog->pos(), start);
  Drag(*dialog, pixels->panel, QPoint(20, 30));
  EXPECT_EQ(dialog->pos(), start + QPoint(20, 30));
  EXPECT_FALSE(dialog->IsMovingByHand());
}

// The number of pixels of `image` that show the colour key, and of those left transparent.
struct Outside {
  int green = 0;
  int clear = 0;
};
Outside CountOutside(const QImage& image) {
  Outside o;
  // ARGB32 is not premultiplied, so the colour bits can be compared with the key directly.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = argb.pixel(x, y);
      // Transparency is tested first: a fully clear pixel counts as clear even if its colour bits
      // hold the key. Below, alpha is masked off, so a half-transparent green pixel still counts
      // as green.
      if (qAlpha(c) == 0) {
        ++o.clear;
      } else if ((c & 0xFFFFFF) == (kColourKey & 0xFFFFFF)) {
        ++o.green;
      }
    }
  }
  return o;
}

TEST_F(CalyxonDlgTest, TheWindowDrawsNothingWhereItIsCutOut) {
  // Under a compositor (always so on Wayland, where a mask does not clip drawing) what the
  // window draws outside its shape would show: it draws nothing there, on a translucent
  // background.
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground));
  const QImage shot = dialog->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(703, 678));
  const Outside outside = CountOutside(shot);
  EXPECT_EQ(outside.green, 0);
  // More than 80 pixels over the whole picture; the loop below checks each corner by itself.
  EXPECT_GT(outside.clear, 4 * 20);  // the four rounded corners
  for (QPoint corner : {QPoint(0, 0), QPoint(702, 0), QPoint(0, 677), QPoint(702, 677)}) {
    // Packs the corner into one number for the failure message: (702, 677) reads 702677 and (0,
    // 677) reads 677.
    SCOPED_TRACE(corner.x() * 1000 + corner.y());
    EXPECT_EQ(qAlpha(shot.pixel(corner)), 0);
    EXPECT_FALSE(dialog->Shape().contains(corner));
  }
  // Every transparent pixel is outside the shape, every other one on it.
  int mismatched = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      // The two sides are equal exactly when the pixel is wrong: clear and inside the shape (true
      // == true), or drawn and outside it (false == false).
      if ((qAlpha(shot.pixel(x, y)) == 0) == dialog->Shape().contains(QPoint(x, y))) ++mismatched;
    }
  }
  EXPECT_EQ(mismatched, 0);
}

TEST(CalyxonDlgKey, ABackgroundWithGreenPixelsIsPaintedTransparentThere) {
  CDialogSK window;
  // RGB32 has no alpha, so clear pixels in the shot can only come from the window's handling of
  // the key. One row of 40 key pixels gives the exact count expected below.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(20, 30, 40));
  for (int x = 0; x < 40; ++x) picture.setPixel(x, 0, kColourKey);  // the top row
  ASSERT_TRUE(window.SetBackground(picture));
  window.SetBackgroundLayout(BackgroundLayout::Sized);
  window.SetColourKey(kColourKey);
  const QImage shot = window.grab().toImage();
  const Outside outside = CountOutside(shot);
  EXPECT_EQ(outside.green, 0);
  EXPECT_EQ(outside.clear, 40);
  EXPECT_FALSE(window.Shape().contains(QPoint(5, 0)));
  EXPECT_TRUE(window.Shape().contains(QPoint(5, 1)));
  // The picture itself is kept as it was given.
  EXPECT_EQ(window.Background().pixel(5, 0), kColourKey);
}

TEST_F(CalyxonDlgTest, APressOnTheViewsBackgroundDoesNotMoveTheWindow) {
  const QPoint start = dialog->pos();
  QPoint inView = kViewRect.center();
  // The view ignores the press, so Qt passes it on to the dialog. The move that follows goes to
  // the dialog directly with the button held, and the window must still stay where it is.
  QTest::mousePress(view, Qt::LeftButton, {}, view->mapFrom(dialog.operator->(), inView));
  SendMouse(*dialog, QEvent::MouseMove, inView + QPoint(15, 15), Qt::NoButton, Qt::LeftButton);
  QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFrom(dialog.operator->(), inView));
  EXPECT_EQ(dialog->pos(), start);
}

TEST_F(CalyxonDlgTest, SystemMenuHoldsAboutAndAlwaysOnTopEachAfterASeparator) {
  // The menu's first entries; the ones after them (recent files, snapshots) have a test of
  // their own.
  const QList<QAction*> actions = dialog->SystemMenu()->actions();
  ASSERT_GE(actions.size(), 4);
  EXPECT_TRUE(actions[0]->isSeparator());
  EXPECT_EQ(actions[1], dialog->AboutAction());
  EXPECT_EQ(actions[1]->text(), "&About Calyxon...");
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3], dialog->AlwaysOnTopAction());
  EXPECT_EQ(actions[3]->text(), "Always on top");

  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "About Calyxon");
  EXPECT_EQ(about.VersionLine(), "Calyxon Version 1.07");
  EXPECT_TRUE(about.BuildLine().contains(QStringLiteral(CALYXON_APP_VERSION)));
}

TEST(AboutBox, HasTheTemplatesSizeAndPlacesInAModalFrameWithoutMinimiseOrMaximise) {
  CAboutDlg about;
  // 235 x 55 dialog units of the template's 8-point font (6 x 13 pixel base units).
  EXPECT_EQ(about.size(), QSize(353, 89));
  EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "a modal frame does not resize";
  EXPECT_TRUE(about.isModal());
  const Qt::WindowFlags flags = about.windowFlags();
  // Window types share bits, Qt::Tool for one containing all those of Qt::Dialog, so the type is
  // compared whole under its mask instead of with testFlag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  // The units beside each row convert as the box's size does: the icon's (11, 17) gives 16.5 and
  // 27.625, so (17, 28). Its 32 x 32 size is in pixels already.
  const struct {
    QWidget* control;
    QRect pixels;
  } rows[] = {
      {about.Icon(), QRect(17, 28, 32, 32)},           // (11, 17)
      {about.VersionLabel(), QRect(60, 16, 179, 13)},  // (40, 10), 119 x 8
      {about.BuildLabel(), QRect(60, 41, 245, 13)},    // (40, 25), 163 x 8
      {about.OkButton(), QRect(267, 11, 75, 26)},      // (178, 7), 50 x 16
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.control->geometry(), row.pixels) << row.control->metaObject()->className();
    EXPECT_TRUE(QRect(QPoint(0, 0), about.size()).contains(row.control->geometry()));
  }
  // The texts fit their lines in the panel's font.
  for (QLabel* label : {about.VersionLabel(), about.BuildLabel()}) {
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().height(), label->height());
  }
  EXPECT_EQ(about.font(), Res::PanelFont());
  EXPECT_TRUE(about.OkButton()->isDefault());
  // Shown without exec(), so the key press is handled right here with no nested event loop to
  // leave.
  about.show();
  QTest::keyClick(&about, Qt::Key_Return);
  EXPECT_FALSE(about.isVisible()) << "Return is OK";
}

TEST_F(CalyxonDlgTest, AlwaysOnTopTwiceReturnsToNormal) {
  QAction* top = dialog->AlwaysOnTopAction();
  top->trigger();
  EXPECT_TRUE(dialog->IsAlwaysOnTop());
  EXPECT_TRUE(top->isChecked());
  // Qt hides a window when its flags are changed, so visibility is checked after each switch.
  EXPECT_TRUE(dialog->isVisible());
  top->trigger();
  EXPECT_FALSE(dialog->IsAlwaysOnTop());
  EXPECT_FALSE(top->isChecked());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CalyxonDlgTest, PageRequestsReachTheViewAtOnce) {
  dialog->SetPage(3);
  // Count and delivery are checked before Page() is called, because Page() sends the view a
  // message of its own, which the last check then finds at the back.
  ASSERT_EQ(view->received.size(), 1u);
  EXPECT_EQ(view->received[0].message, GUI::WM_APP_SELECT_PAGE);
  EXPECT_EQ(view->received[0].wParam, 3u);
  EXPECT_EQ(view->delivery, GUI::Delivery::Sent);
  EXPECT_EQ(dialog->Page(), 3);
  EXPECT_EQ(view->received.back().wParam, kAskPage);
}

TEST_F(CalyxonDlgTest, EscapeDoesNothingWithoutACloseRequest) {
  QTest::keyClick(dialog.operator->(), Qt::Key_Escape);
  // Delivers anything Escape might have posted, so a delayed close would be seen by the checks
  // below.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->IsClosed());
  EXPECT_EQ(ends, 0);
}

TEST_F(CalyxonDlgTest, CloseButtonHidesAtOnceThenEndsAndKeepsThePosition) {
  ClickButton(dialog->CloseButton());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->IsClosing());
  EXPECT_EQ(ends, 0);  // the close itself is posted
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(std::filesystem::exists(positionFile));
  // The origin passed here differs from the expected point, and the size leaves ample room for it,
  // so (100, 100) has to come from the file.
  EXPECT_EQ(ReadPosition(positionFile, QPoint(), QSize(10000, 10000)), QPoint(100, 100));
}

TEST_F(CalyxonDlgTest, CloseWithoutARequestKeepsThePositionAndTheWindow) {
  // Without the close button's request beforehand, the message only stores the position.
  GUI::Send(*dialog, GUI::Message{WM_CLOSE, 0, 0});
  EXPECT_TRUE(std::filesystem::exists(positionFile));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(ends, 0);
}

TEST_F(CalyxonDlgTest, WindowManagersCloseEndsTheWindow) {
  // Unlike the close button's path, this one ends within the call: no posted events are delivered
  // before the count is checked.
  dialog->close();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(std::filesystem::exists(positionFile));
}

TEST_F(CalyxonDlgTest, AutomationObjectsKeepAClosedPanelUntilTheLastGoes) {
  dialog->SetAutomationObjectCount(2);
  ClickButton(dialog->CloseButton());
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->IsClosed());
  // A second close while objects remain must not bring the end forward.
  dialog->close();  // the window manager's close too
  dialog->SetAutomationObjectCount(1);
  EXPECT_EQ(ends, 0);
  dialog->SetAutomationObjectCount(0);
  EXPECT_EQ(ends, 1);
  dialog->SetAutomationObjectCount(0);
  EXPECT_EQ(ends, 1);  // once only
}

TEST_F(CalyxonDlgTest, HandOverRaisesOrClosesAndAlwaysAnswersItsNumber) {
  dialog->SetAutomationObjectCount(1);
  // The argument 1 asks the panel to close and 0 to come forward; the answer is the same number
  // for both.
  EXPECT_EQ(dialog->InstanceMessage(1), kInstanceMessage);
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(dialog->IsClosed());

  // Shown again for a second start, the panel is open: the last object going does not
  // end it.
  dialog->showMinimized();
  EXPECT_EQ(dialog->InstanceMessage(0), kInstanceMessage);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isMinimized());
  EXPECT_FALSE(dialog->IsClosed());
  // Showing the panel again cancelled the pending end, so the count reaching zero changes nothing.
  // The next close finds no objects left and ends the window.
  dialog->SetAutomationObjectCount(0);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(dialog->InstanceMessage(1), kInstanceMessage);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(ends, 1);
}

TEST_F(CalyxonDlgTest, AfterMinimiseTheNextMoveRepaintsAndMovesOffTheScreenKeepRepainting) {
  EXPECT_FALSE(dialog->RepaintAfterMove());
  ClickButton(dialog->MinimiseButton());
  EXPECT_TRUE(dialog->isMinimized());
  EXPECT_TRUE(dialog->RepaintAfterMove());
  dialog->showNormal();
  // The first move after minimising uses up the repaint request. The later moves show the other
  // cause: x = -5 sets it again, and (20, 20) clears it. Each goes to a new place, as Qt reports
  // no move to the same position.
  dialog->move(10, 10);
  EXPECT_FALSE(dialog->RepaintAfterMove());
  dialog->move(-5, 10);
  EXPECT_TRUE(dialog->RepaintAfterMove());
  dialog->move(20, 20);
  EXPECT_FALSE(dialog->RepaintAfterMove());
}

TEST(CalyxonDlgView, TheViewSitsInItsPlaceAndAnswersPageRequests) {
  CCalyxonDlg dialog("", [](QWidget* parent) {
    auto* view = new GUI::MainView(parent);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to return
    // the view.
    EXPECT_TRUE(view->Initialise(&Hardware::Devices::Instance()));
    return view;
  });
  auto* view = dynamic_cast<GUI::MainView*>(dialog.View());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->geometry(), QRect(30, 145, 640, 483));
  EXPECT_EQ(view->ControlId(), kViewId);
  // Every text of the panel is drawn in the linked face, whatever the desktop's font.
  EXPECT_EQ(dialog.font(), Res::PanelFont());
  EXPECT_EQ(view->font().family(), Res::PanelFont().family());
  dialog.SetPage(GUI::MainView::kAdatPage);
  EXPECT_EQ(view->CurrentPage(), GUI::MainView::kAdatPage);
  EXPECT_EQ(dialog.Page(), GUI::MainView::kAdatPage);
}

TEST(CalyxonDlgPosition, OpensWhereTheFileSaysWithinTheScreen) {
  TempDir dir;
  const std::string file = dir.File("p.xml");
  // Only the left coordinate lies off the screen, so the test can tell that x is corrected while y
  // stays at 100.
  ASSERT_TRUE(WritePosition(file, QPoint(-5, 100)));
  CCalyxonDlg dialog(file);
  EXPECT_EQ(dialog.pos().y(), 100);
  EXPECT_GE(dialog.pos().x(), 0);
  EXPECT_TRUE(dialog.testAttribute(Qt::WA_Moved));
}

TEST(CalyxonDlgPosition, WithoutAStoredPositionTheWindowManagerPlacesTheWindow) {
  // A window moved before it is shown asks the window manager for that place; one never
  // moved is placed by it.
  TempDir dir;
  for (const char* body : {"", "<Settings><Position><Left>-1</Left></Position></Settings>"}) {
    SCOPED_TRACE(body);
    const std::string file = dir.File("p.xml");
    // Removes the previous round's file, so a round that writes none really starts without one.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(file);
    if (*body != '\0') TempDir::Write(file, body);
    CCalyxonDlg dialog(file);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
  }
}

}  // namespace
}  // namespace Calyxon::App
