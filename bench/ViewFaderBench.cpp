// Dragging a mix fader: the time from the fader's scroll message to the simulated unit
// having the value, through the view's message map, handler, unit model and the posted
// report the view handles afterwards, beside the bare SetMixElement the handler makes.
// Each iteration moves the fader to the next position of its travel, so every message
// sends one frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "gui/view/MainView.h"
#include "gui/widgets/Slider.h"
#include "hardware/Devices.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon;

// The gains of a fader's whole travel, top to bottom and back.
struct Travel {
  explicit Travel(const GUI::MixSlider& fader) {
    for (int p = 0; p < fader.Travel(); ++p) gains.push_back(fader.ValueFromPosition(p));
  }
  int Next() {
    const int g = gains[index];
    index = (index + 1) % gains.size();
    // A position whose gain equals the last one sends nothing; skip to the next.
    if (g == last) return Next();
    last = g;
    return g;
  }
  std::vector<int> gains;
  size_t index = 0;
  int last = 1;
};

struct Rig {
  Rig() {
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Off;
    // CALYXON_DRIVER=sim:<options> sets the simulator up as for the panel (persist=1).
    const char* setup = std::getenv("CALYXON_DRIVER");
    std::string error;
    if (setup != nullptr && std::string_view(setup).starts_with("sim:") &&
        !Calyxon::Sim::ParseOptions(std::string_view(setup).substr(4), &options, &error)) {
      std::fprintf(stderr, "CALYXON_DRIVER: %s (the default set-up runs)\n", error.c_str());
    }
    driver = Calyxon::Sim::SimDriver::Create(options);
    driver->SetLogging(false);
    Calyxon::Platform::InstallDriver(driver);
    view = std::make_unique<GUI::MainView>(nullptr);
    ok = view->Initialise(&Hardware::Devices::Instance());
    // The selection event, the header refresh and the first page show, in turn.
    for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
    // The mix page's meter timer never runs here: only posted events are delivered.
    ok = ok && view->SelectPage(GUI::MainView::kFirstMixPage) == GUI::MainView::kFirstMixPage;
    QCoreApplication::sendPostedEvents();
    fader = view->Controls().Get<GUI::MixSlider>(GUI::Member::MixFaders, 0);
  }
  ~Rig() {
    view.reset();
    Hardware::Devices::Instance().Close();
    Calyxon::Platform::InstallDriver(nullptr);
  }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<GUI::MainView> view;
  GUI::MixSlider* fader = nullptr;
  bool ok = false;
};

void FaderMessage(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) state.SkipWithError("no view");
  Travel travel(*rig.fader);
  int gain = 0;
  for (auto _ : state) {
    gain = travel.Next();
    (void)GUI::Send(*rig.view,
                    GUI::Message{GUI::WM_VSCROLL,
                                 GUI::MakeWParam(GUI::SB_THUMBTRACK, static_cast<uint32_t>(gain)),
                                 rig.fader->Handle()});
    // The report the unit model posted back is part of keeping up.
    QCoreApplication::sendPostedEvents();
  }
  if (rig.driver->Unit(0)->State().mixes[0].inputs[0].gain != gain)
    state.SkipWithError("the unit does not have the last value");
}
BENCHMARK(FaderMessage)->MinTime(1.0);

// The floor: the same call on the same unit, with the view listening as in the panel, so
// that the report the model posts and the view's refresh from it are on both sides.
void BareSetMixElement(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) state.SkipWithError("no view");
  Travel travel(*rig.fader);
  Hardware::Device* unit = Hardware::Devices::Instance().GetSelectedUnit();
  int gain = 0;
  for (auto _ : state) {
    gain = travel.Next();
    benchmark::DoNotOptimize(unit->SetMixElement(0, 0, Hardware::MixElement::kGain, gain));
    QCoreApplication::sendPostedEvents();
  }
  if (rig.driver->Unit(0)->State().mixes[0].inputs[0].gain != gain)
    state.SkipWithError("the unit does not have the last value");
}
BENCHMARK(BareSetMixElement)->MinTime(1.0);

// The call alone, with nobody listening: no report is posted and nothing is refreshed.
void BareSetMixElementUnheard(benchmark::State& state) {
  Rig rig;
  if (!rig.ok) state.SkipWithError("no view");
  Travel travel(*rig.fader);
  Hardware::Device* unit = Hardware::Devices::Instance().GetSelectedUnit();
  unit->RemoveListener(rig.view.get());
  int gain = 0;
  for (auto _ : state) {
    gain = travel.Next();
    benchmark::DoNotOptimize(unit->SetMixElement(0, 0, Hardware::MixElement::kGain, gain));
  }
  if (rig.driver->Unit(0)->State().mixes[0].inputs[0].gain != gain)
    state.SkipWithError("the unit does not have the last value");
}
BENCHMARK(BareSetMixElementUnheard)->MinTime(1.0);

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
