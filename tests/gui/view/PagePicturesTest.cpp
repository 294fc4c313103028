// Every page's picture on screen, to the byte, whether the controls claim opacity or not.
// The controls paint over their page's background without claiming it (only meters and
// lamps do), so that a page's dirty area stays one rectangle; a control that left part of
// its area unpainted, or that blended over what lies beneath, would show here.
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <map>

#include "ViewTestSupport.h"
#include "gui/widgets/Meter.h"

namespace Calyxon::GUI::Testing {
namespace {

// Covers the whole view with one colour, then goes: whatever a repaint leaves untouched
// keeps that colour.
class Poison : public QWidget {
 public:
  explicit Poison(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(parent->rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 255)); }
};

class PagePicturesTest : public ViewTest {
 protected:
  // The view as the screen holds it, after the poison colour and a repaint of the page.
  QImage Shot() {
    Poison poison(view.get());
    poison.show();
    poison.repaint();
    poison.hide();
    view->repaint();
    Settle();
    return view->screen()
        ->grabWindow(view->winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  // Every skinned control claims opacity, or only the meters and lamps do as built.
  void ClaimOpacityEverywhere(bool everywhere) {
    for (Window* w : view->findChildren<Window*>()) {
      if (!claimed_.contains(w)) claimed_.emplace(w, w->testAttribute(Qt::WA_OpaquePaintEvent));
      const bool opaque = everywhere || claimed_.at(w);
      w->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
      w->setAttribute(Qt::WA_NoSystemBackground, opaque);
    }
  }

  std::map<Window*, bool> claimed_;
};

TEST_F(PagePicturesTest, EveryPageLooksTheSameAsWhenEveryControlClaimedOpacity) {
  StartView();
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE(page);
    ASSERT_EQ(view->SelectPage(page), page);
    Settle();
    ClaimOpacityEverywhere(false);
    const QImage built = Shot();
    ClaimOpacityEverywhere(true);
    const QImage opaque = Shot();
    ASSERT_FALSE(built.isNull());
    ASSERT_EQ(built.size(), opaque.size());
    // Pixels whose bytes differ.
    int differing = 0;
    for (int y = 0; y < built.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(built.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
      for (int x = 0; x < built.width(); ++x) differing += a[x] != b[x];
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PagePicturesTest, OnlyMetersAndLampsClaimOpacity) {
  StartView();
  int meters = 0;
  int lamps = 0;
  for (const ControlRow& row : ControlTable()) {
    Window* w = At(row.member, row.index);
    const bool lamp = row.kind == ControlKind::Button && (row.setup.flags & kDisabled);
    const bool meter = dynamic_cast<Meter*>(w) != nullptr;
    meters += meter;
    lamps += lamp;
    EXPECT_EQ(w->testAttribute(Qt::WA_OpaquePaintEvent), meter || lamp)
        << static_cast<int>(row.member) << " " << row.index;
  }
  EXPECT_GT(meters, 0);
  EXPECT_GT(lamps, 0);
}

}  // namespace
}  // namespace Calyxon::GUI::Testing
