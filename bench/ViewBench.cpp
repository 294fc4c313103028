// Timing program for the control panel view, each figure beside its floor from the same
// run, on whatever Qt platform the environment names:
//   - a page switch input -> mix -> output, against one container per page of plain opaque
//     widgets at the same places, switched the same way (target: at most 1.3 times), and
//     against the physical floor: one opaque widget repainting the whole 640 x 483 page
//     area with one image copy, three times per cycle (target: at most 6 times);
//   - the CPU share of a mix page metering the simulated unit's live signals at 25 Hz,
//     against 14 bare opaque meters set at the same rate (target: at most 1.2 times).
// Each figure is measured in rounds that take turns with their floors; the ratio is taken
// round by round and printed as min / median / max.
// Usage: view_bench [switches] [metering seconds].
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "gui/view/ControlTable.h"
#include "gui/view/MainView.h"
#include "gui/widgets/Meter.h"
#include "hardware/Devices.h"
#include "platform/Driver.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Lets every pending update turn into paint and reach the screen.
void Flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// A plain opaque widget: one fill, no skin, no state. With `image`, it copies that
// instead (the cost of one skin blit without any of the widgets' own work).
class PlainBox : public QWidget {
 public:
  explicit PlainBox(QWidget* parent, const QImage* image = nullptr)
      : QWidget(parent), image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (image_) {
      // The image is drawn at the screen's density: a copy of as many pixels as it shows.
      const qreal s = image_->devicePixelRatio();
      p.drawImage(QRectF(rect()), *image_, QRectF(0, 0, width() * s, height() * s));
    } else
      p.fillRect(rect(), QColor(40, 44, 52));
  }

 private:
  const QImage* image_;
};

class PlainPage : public QWidget {
 public:
  PlainPage(QWidget* parent, const std::vector<QRect>& rects, const QImage* image = nullptr)
      : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 121, parent->width(), parent->height() - 121);
    for (const QRect& r : rects) {
      auto* box = new PlainBox(this, image);
      box->setAttribute(Qt::WA_OpaquePaintEvent);
      box->setGeometry(r.translated(0, -121));
    }
    hide();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter(this).fillRect(e->rect(), QColor(20, 22, 26));
  }
};

// The physical floor of a page switch: the whole page area repainted by one opaque widget
// with one image copy.
class WholePage : public QWidget {
 public:
  WholePage(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, image->width(), image->height());
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter(this).drawImage(e->rect().topLeft(), *image_, e->rect());
  }

 private:
  const QImage* image_;
};

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// Where the view's controls sit while `page` is shown.
std::vector<QRect> VisibleRects(GUI::MainView& view, int page) {
  view.SelectPage(page);
  std::vector<QRect> rects;
  for (const GUI::ControlRow& row : GUI::ControlTable()) {
    if (row.page == GUI::ControlPage::Header) continue;
    QWidget* w = view.Controls().At(row.member, row.index);
    if (w->isVisible()) rects.emplace_back(w->mapTo(&view, QPoint(0, 0)), w->size());
  }
  return rects;
}

// The resident set of this process in MB.
double RssMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return static_cast<double>(kb) / 1024.0;
}

template <class F>
double MedianMs(int rounds, F&& round) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer t;
    t.start();
    round();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double CpuShare(double seconds, const std::function<void()>& tick) {
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, tick);
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  const double cpu0 = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  timer.start(40);
  loop.exec();
  timer.stop();
  return (CpuSeconds() - cpu0) / (static_cast<double>(wall.nsecsElapsed()) * 1e-9) * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  // view_bench [switches] [metering seconds] [scale]: the scale (device pixels per logical
  // pixel, e.g. 2) is the screen's for the view and its floors alike.
  if (argc > 3) qputenv("QT_SCALE_FACTOR", argv[3]);
  QApplication app(argc, argv);
  const int switches = argc > 1 ? std::atoi(argv[1]) : 200;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
  QTemporaryDir config;
  setenv("CALYXON_CONFIG_DIR", config.path().toLocal8Bit().constData(), 1);
  auto driver = Calyxon::Sim::SimDriver::Create(Calyxon::Sim::Options{});
  // The request log is the tests' record (up to its bound of entries): left out of the
  // memory figures.
  driver->SetLogging(false);
  Calyxon::Platform::InstallDriver(driver);

  std::printf("platform %s, scale %.2f\n",
              QGuiApplication::platformName().toLocal8Bit().constData(), qApp->devicePixelRatio());

  QWidget window;
  window.resize(700, 680);
  auto* view = new GUI::MainView(&window);
  if (!view->Initialise(&Hardware::Devices::Instance())) return 1;
  window.show();
  Flush();
  Flush();

  for (int page = 0; page < GUI::kPageCount; ++page) {
    view->SelectPage(page);
    Flush();
  }
  const double rssEveryPage = RssMb();

  // Floor: the same visible rectangles as plain opaque widgets, one container per page.
  QWidget floorWindow;
  floorWindow.resize(700, 680);
  auto* floorArea = new QWidget(&floorWindow);
  floorArea->setGeometry(30, 145, 640, 483);
  const std::array<int, 3> cycle = {0, 2, 1};
  std::array<PlainPage*, 3> plain{};
  for (std::size_t i = 0; i < cycle.size(); ++i)
    plain[i] = new PlainPage(floorArea, VisibleRects(*view, cycle[i]));
  floorWindow.show();
  Flush();
  // A second floor whose widgets copy a picture as large as themselves out of an image.
  const qreal scale = qApp->devicePixelRatio();
  QImage picture(QSize(640, 483) * scale, QImage::Format_RGB32);
  picture.setDevicePixelRatio(scale);
  QWidget blitWindow;
  blitWindow.resize(700, 680);
  auto* blitArea = new QWidget(&blitWindow);
  blitArea->setGeometry(30, 145, 640, 483);
  std::array<PlainPage*, 3> blits{};
  for (std::size_t i = 0; i < cycle.size(); ++i)
    blits[i] = new PlainPage(blitArea, VisibleRects(*view, cycle[i]), &picture);
  blitWindow.show();
  Flush();

  QWidget physicalWindow;
  physicalWindow.resize(700, 680);
  auto* physicalArea = new QWidget(&physicalWindow);
  physicalArea->setGeometry(30, 145, 640, 483);
  auto* whole = new WholePage(physicalArea, &picture);
  physicalWindow.show();
  Flush();

  // The programs take turns, cycle by cycle, so that a busy moment of the machine falls
  // on all of them alike; the ratios are taken per round of cycles.
  const auto viewCycle = [&] {
    for (int page : cycle) {
      view->SelectPage(page);
      Flush();
    }
  };
  const auto containerCycle = [&](std::array<PlainPage*, 3>& pages) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      pages[i]->show();
      pages[(i + pages.size() - 1) % pages.size()]->hide();
      Flush();
    }
  };
  const auto physicalCycle = [&] {
    for (std::size_t i = 0; i < cycle.size(); ++i) {
      whole->update();
      Flush();
    }
  };
  constexpr int kRounds = 7;
  const int perRound = std::max(1, switches / kRounds);
  std::vector<double> viewRounds, floorRounds, blitRounds, physicalRounds;
  std::vector<double> floorRatios, physicalRatios;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<double> viewTimes, floorTimes, blitTimes, physicalTimes;
    for (int r = 0; r < perRound; ++r) {
      viewTimes.push_back(MedianMs(1, viewCycle));
      floorTimes.push_back(MedianMs(1, [&] { containerCycle(plain); }));
      blitTimes.push_back(MedianMs(1, [&] { containerCycle(blits); }));
      physicalTimes.push_back(MedianMs(1, physicalCycle));
    }
    viewRounds.push_back(SpreadOf(viewTimes).median);
    floorRounds.push_back(SpreadOf(floorTimes).median);
    blitRounds.push_back(SpreadOf(blitTimes).median);
    physicalRounds.push_back(SpreadOf(physicalTimes).median);
    floorRatios.push_back(viewRounds.back() / floorRounds.back());
    physicalRatios.push_back(viewRounds.back() / physicalRounds.back());
  }
  // Memory over a long run of page switches through every page.
  const double rssBefore = RssMb();
  constexpr int kMemoryCycles = 300;
  std::vector<double> rssSteps;
  for (int i = 0; i < kMemoryCycles; ++i) {
    for (int page = 0; page < GUI::kPageCount; ++page) {
      view->SelectPage(page);
      Flush();
    }
    if ((i + 1) % (kMemoryCycles / 5) == 0) rssSteps.push_back(RssMb());
  }
  const double rssAfter = RssMb();
  double selectMs = 0;
  for (int i = 0; i < 20; ++i) {
    for (int page : cycle) {
      QElapsedTimer t;
      t.start();
      view->SelectPage(page);
      selectMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
      Flush();
    }
  }
  floorWindow.hide();
  blitWindow.hide();
  physicalWindow.hide();
  const double viewMs = SpreadOf(viewRounds).median;
  const Spread floorRatio = SpreadOf(floorRatios), physicalRatio = SpreadOf(physicalRatios);
  std::printf("page switch input->mix->output: view %.3f ms, floor %.3f ms, ratio %.2f\n", viewMs,
              SpreadOf(floorRounds).median, floorRatio.median);
  std::printf("  ratio to the floor min %.2f median %.2f max %.2f over %d rounds (target <= 1.3)\n",
              floorRatio.min, floorRatio.median, floorRatio.max, kRounds);
  std::printf(
      "page switch physical floor %.3f ms, ratio min %.2f median %.2f max %.2f (target <= 6)\n",
      SpreadOf(physicalRounds).median, physicalRatio.min, physicalRatio.median, physicalRatio.max);
  std::printf(
      "memory: RSS %.1f MB after every page, %.1f MB before and %.1f MB after %d more "
      "switches\n",
      rssEveryPage, rssBefore, rssAfter, kMemoryCycles * GUI::kPageCount);
  std::printf("  (RSS every %d switches:", kMemoryCycles / 5 * GUI::kPageCount);
  for (double rss : rssSteps) std::printf(" %.1f", rss);
  std::printf(" MB)\n");
  std::printf("  (plain widgets that each copy an image instead of filling: %.3f ms)\n",
              SpreadOf(blitRounds).median);
  std::printf("  (of which the page shows themselves: %.3f ms per cycle)\n", selectMs / 20);

  // Metering: the view's own timer on mix page 0 with live signals, against bare meters
  // set at the same rate, in rounds that take turns.
  QWidget meterWindow;
  meterWindow.resize(700, 680);
  std::array<GUI::Meter*, 14> meters{};
  for (int k = 0; k < 14; ++k) {
    meters[static_cast<std::size_t>(k)] = new GUI::Meter(&meterWindow);
    meters[static_cast<std::size_t>(k)]->setGeometry(31 + 46 * k, 252, 17, 159);
    (void)meters[static_cast<std::size_t>(k)]->Load();
    (void)meters[static_cast<std::size_t>(k)]->SetRange(0, 159);
  }
  int step = 0;
  constexpr int kMeterRounds = 5;
  std::vector<double> viewCpus, floorCpus, meterRatios;
  for (int round = 0; round < kMeterRounds; ++round) {
    window.show();
    view->SelectPage(2);
    Flush();
    viewCpus.push_back(CpuShare(seconds / kMeterRounds, [] {}));
    view->SelectPage(9);  // no timer
    window.hide();
    meterWindow.show();
    Flush();
    floorCpus.push_back(CpuShare(seconds / kMeterRounds, [&] {
      ++step;
      for (int k = 0; k < 14; ++k)
        (void)meters[static_cast<std::size_t>(k)]->SetValue(
            80 + static_cast<int>(40 * std::sin(0.15 * step + k)));
    }));
    meterWindow.hide();
    meterRatios.push_back(viewCpus.back() / floorCpus.back());
  }
  const Spread meterRatio = SpreadOf(meterRatios);
  std::printf("mix page metering at 25 Hz: view %.2f %% of a core, floor %.2f %%, ratio %.2f\n",
              SpreadOf(viewCpus).median, SpreadOf(floorCpus).median, meterRatio.median);
  std::printf("  ratio min %.2f median %.2f max %.2f over %d rounds (target <= 1.2)\n",
              meterRatio.min, meterRatio.median, meterRatio.max, kMeterRounds);
  Calyxon::Platform::InstallDriver(nullptr);
  return 0;
}
