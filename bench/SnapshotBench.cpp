// A snapshot's recall beside its floor: Hardware::LoadUnitFile of the same file on the
// simulated unit, the load a recall makes after it has checked the name and found the
// file. The difference is the store's own work (the name, the folder, the file's entry).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "automation/Snapshots.h"
#include "bench/RatioReport.h"
#include "hardware/Devices.h"
#include "hardware/UnitFileLoad.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon;

// The simulated unit selected in the directory, and a snapshot of it in a private folder;
// the unit's own file goes to a private configuration folder.
struct Rig {
  Rig() {
    char pattern[] = "/tmp/calyxon-snapshot-bench-XXXXXX";
    folder = mkdtemp(pattern);
    setenv("CALYXON_CONFIG_DIR", (folder + "/config").c_str(), 1);
    Sim::Options options;
    options.signals = Sim::SignalMode::Off;
    driver = Sim::SimDriver::Create(options);
    driver->SetLogging(false);  // the request log is a test aid, not part of the driver's work
    Platform::InstallDriver(driver);
    Hardware::Devices& devices = Hardware::Devices::Instance();
    (void)devices.Rescan();
    ready = devices.SelectUnit(0) && store.Save(devices, kName);
    std::string path;
    ready = ready && store.Locate(kName, &path);
    file = path;
  }
  ~Rig() {
    Hardware::Devices::Instance().Close();
    Hardware::Devices::Instance().ReleaseUnits();
    Platform::InstallDriver(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static constexpr const char* kName = "Verse";
  std::string folder;
  std::shared_ptr<Sim::SimDriver> driver;
  Automation::SnapshotStore store{folder + "/snapshots"};
  std::string file;
  bool ready = false;
};

void SnapshotRecall(benchmark::State& state) {
  Rig rig;
  if (!rig.ready) state.SkipWithError("no snapshot to recall");
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.store.Recall(Hardware::Devices::Instance(), Rig::kName));
  }
}
BENCHMARK(SnapshotRecall);

void LoadUnitFile(benchmark::State& state) {
  Rig rig;
  if (!rig.ready) state.SkipWithError("no snapshot to load");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Hardware::LoadUnitFile(Hardware::Devices::Instance(), rig.file));
  }
}
BENCHMARK(LoadUnitFile);

}  // namespace

int main(int argc, char** argv) {
  Calyxon::Bench::RatioReporter reporter;
  Calyxon::Bench::RunWithRepetitions(argc, argv, reporter);
  (void)reporter.PrintRatio("snapshot recall", "SnapshotRecall", "LoadUnitFile", 1.1);
  return 0;
}
