// The main window on screens of more than one device pixel per logical pixel: the
// offscreen platform's screen has the ratio the run names (ctest runs this program at 2
// and at 1.5), and the window's own picture on it (grab) is what such a screen shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/CalyxonDlg.h"
#include "gui/view/MainView.h"
#include "gui/widgets/Window.h"
#include "hardware/Devices.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"
#include "tests/config/TempDir.h"

namespace Calyxon::App {
namespace {

using Testing::TempDir;

// Legends of the header's unit panel ("CLOCK", "FP METER", "WCK OUT"), in window
// coordinates: text drawn into the skin.
constexpr QRect kLegends(50, 180, 56, 50);

class ScaledWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("CALYXON_CONFIG_DIR", config_->Path().string().c_str(), 1);
    Platform::InstallDriver(Sim::SimDriver::Create(Sim::Options{}));
  }
  static void TearDownTestSuite() {
    dialog_.reset();
    Platform::InstallDriver(nullptr);
    unsetenv("CALYXON_CONFIG_DIR");
  }
  void SetUp() override {
    if (!dialog_) {
      dialog_.emplace("", [](QWidget* parent) {
        auto* view = new GUI::MainView(parent);
        EXPECT_TRUE(view->Initialise(&Hardware::Devices::Instance()));
        return view;
      });
      dialog_->show();
      QApplication::processEvents();
    }
  }
  static qreal Ratio() { return dialog_->devicePixelRatioF(); }
  // The window as the screen shows it.
  static QImage OnScreen() {
    return dialog_->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  }
  // The window drawn at one device pixel per logical pixel.
  static QImage AtScaleOne() {
    QImage image(dialog_->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The whole window from its corner: without IgnoreMask the picture would start at the
    // corner of its shape.
    dialog_->render(&image, QPoint(), QRegion(),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image.convertToFormat(QImage::Format_ARGB32);
  }

  static inline std::optional<TempDir> config_{std::in_place};
  static inline std::optional<CCalyxonDlg> dialog_;
};

int ChannelDistance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
         std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
}

// The share of pixels of two pictures of one size that differ by more than `step` over
// the four channels together.
double DifferingShare(const QImage& a, const QImage& b, int step = 48) {
  long differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x)
      differing += ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > step;
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// How sharp the edges of a picture's text are: the steepest steps of brightness between
// neighbouring pixels (the mean of the top 5 %), as a share of the picture's contrast. A
// glyph drawn at the screen's own resolution steps from ground to ink within about one
// device pixel, so its steepest steps come close to the whole contrast; a picture scaled
// up and filtered spreads each step over one and a half to two pixels and reaches about
// half of it. Dividing by the contrast makes the figure independent of the colours, and
// the top steps measure the edges rather than the flat ground between them.
double EdgeSharpness(const QImage& picture) {
  std::vector<int> level;
  std::vector<int> steps;
  const auto lum = [&](int x, int y) { return qGray(picture.pixel(x, y)); };
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      level.push_back(lum(x, y));
      if (x + 1 < picture.width()) steps.push_back(std::abs(lum(x + 1, y) - lum(x, y)));
      if (y + 1 < picture.height()) steps.push_back(std::abs(lum(x, y + 1) - lum(x, y)));
    }
  }
  std::sort(level.begin(), level.end());
  std::sort(steps.rbegin(), steps.rend());
  const double contrast = level[level.size() * 99 / 100] - level[level.size() / 100];
  const std::size_t top = std::max<std::size_t>(1, steps.size() / 20);
  double sum = 0;
  for (std::size_t i = 0; i < top; ++i) sum += steps[i];
  return contrast > 0 ? sum / static_cast<double>(top) / contrast : 0;
}

QRect Scaled(QRect r, qreal ratio) {
  return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toRect();
}

TEST_F(ScaledWindow, AtTwoTheWindowIsDrawnAtTwiceThePixelsNotPixelDoubled) {
  if (Ratio() != 2) GTEST_SKIP() << "the screen's ratio is " << Ratio();
  const QImage dense = OnScreen();
  ASSERT_EQ(dense.size(), QSize(1406, 1356));
  const QImage one = AtScaleOne();
  const QImage doubled = one.scaled(one.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // The sharp edges of legends, live text and shapes differ from the doubled picture's
  // two-pixel steps (by more than 12 over the four channels, a step a dark face shows).
  EXPECT_GT(DifferingShare(dense, doubled, 12), 0.05);
  RecordProperty("differing_from_doubled", std::to_string(DifferingShare(dense, doubled, 12)));

  // Every control sits on its scale-1 rectangle doubled: its own picture on this screen
  // is what the window's picture holds there.
  int controls = 0;
  for (GUI::Window* control : dialog_->findChildren<GUI::Window*>()) {
    if (!control->isVisibleTo(dialog_.operator->()) || control->size().isEmpty()) continue;
    const QRect r(control->mapTo(dialog_.operator->(), QPoint(0, 0)), control->size());
    SCOPED_TRACE(control->ControlId());
    const QImage own = control->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A control that leaves part of its area to its parent is drawn over the parent there.
    bool covered = true;
    for (int y = 0; covered && y < own.height(); ++y) {
      for (int x = 0; covered && x < own.width(); ++x) covered = qAlpha(own.pixel(x, y)) == 255;
    }
    if (!covered) continue;
    ++controls;
    ASSERT_EQ(own.size(), r.size() * 2);
    EXPECT_LT(DifferingShare(own, dense.copy(Scaled(r, 2))), 0.02);
  }
  EXPECT_GT(controls, 20);
}

TEST_F(ScaledWindow, AtOneAndAHalfTheSkinsLegendsKeepSharpEdges) {
  if (Ratio() != 1.5) GTEST_SKIP() << "the screen's ratio is " << Ratio();
  const QImage screen = OnScreen();
  ASSERT_EQ(screen.size(), Scaled(dialog_->rect(), 1.5).size());
  const QImage one = AtScaleOne().copy(kLegends);
  const double reference = EdgeSharpness(one);
  const double shown = EdgeSharpness(screen.copy(Scaled(kLegends, 1.5)));
  // What a skin of one density would look like here: the scale-1 picture scaled up.
  const QImage blurred =
      AtScaleOne().scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const double upscaled = EdgeSharpness(blurred.copy(Scaled(kLegends, 1.5)));
  RecordProperty("sharpness_at_one", std::to_string(reference));
  RecordProperty("sharpness_shown", std::to_string(shown));
  RecordProperty("sharpness_upscaled", std::to_string(upscaled));
  EXPECT_GT(reference, 0.3);
  EXPECT_GE(shown, 0.75 * reference) << "scale 1: " << reference << ", upscaled: " << upscaled;
  // The measure tells the two apart.
  EXPECT_LT(upscaled, 0.75 * reference) << "shown: " << shown;
}

}  // namespace
}  // namespace Calyxon::App
