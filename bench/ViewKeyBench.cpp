// A key on a mix fader against the pointer's drag: the time from the widget's input event
// to the simulated unit having the value. Both go from the fader's own event handler
// through its report, the view's message map, handler and unit model, and the posted
// report the view handles afterwards; each iteration moves the fader one position, so
// every event sends one frame. The key path adds the step rule, the focus ring's state
// and the accessibility announcement (no assistive tool listens here, as on most desktops).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>

#include "gui/view/MainView.h"
#include "gui/widgets/Slider.h"
#include "hardware/Devices.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon;

struct Rig {
  Rig() {
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Off;
    driver = Calyxon::Sim::SimDriver::Create(options);
    driver->SetLogging(false);
    Calyxon::Platform::InstallDriver(driver);
    view = std::make_unique<GUI::MainView>(nullptr);
    ok = view->Initialise(&Hardware::Devices::Instance());
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
    ok = ok && view->SelectPage(GUI::MainView::kFirstMixPage) == GUI::MainView::kFirstMixPage;
    QCoreApplication::sendPostedEvents();
    fader = view->Controls().Get<GUI::MixSlider>(GUI::Member::MixFaders, 0);
    // Half way down, where one position is a whole step of the key and of the pointer.
    ok = ok && fader->SetValue(-20 * 256);
  }
  ~Rig() {
    view.reset();
    Hardware::Devices::Instance().Close();
    Calyxon::Platform::InstallDriver(nullptr);
  }
  int UnitGain() const { return driver->Unit(0)->State().mixes[0].inputs[0].gain; }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<GUI::MainView> view;
  GUI::MixSlider* fader = nullptr;
  bool ok = false;
};

// Shift+Down and Shift+Up in turn: one position of the table each.
void KeyOnFader(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) state.SkipWithError("no view");
  bool down = true;
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
    QCoreApplication::sendEvent(rig.fader, &key);
    QCoreApplication::sendPostedEvents();
    down = !down;
  }
  if (rig.UnitGain() != rig.fader->GetValue())
    state.SkipWithError("the unit does not have the last value");
}
BENCHMARK(KeyOnFader)->MinTime(1.0);

// The pointer holding the thumb moves one pixel down and up in turn: one position each.
void DragOnFader(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) state.SkipWithError("no view");
  const int top = rig.fader->ThumbTop();
  const QPointF grab(10, top + 5);
  QMouseEvent press(QEvent::MouseButtonPress, grab, rig.fader->mapToGlobal(grab), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(rig.fader, &press);
  bool down = true;
  for (auto _ : state) {
    const QPointF at(10, top + 5 + (down ? 1 : 0));
    QMouseEvent move(QEvent::MouseMove, at, rig.fader->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.fader, &move);
    QCoreApplication::sendPostedEvents();
    down = !down;
  }
  if (rig.UnitGain() != rig.fader->GetValue())
    state.SkipWithError("the unit does not have the last value");
}
BENCHMARK(DragOnFader)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string config = "/tmp/calyxon-bench-XXXXXX";
  if (mkdtemp(config.data())) setenv("CALYXON_CONFIG_DIR", config.c_str(), 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
