// Fuzzes loading a unit configuration file into a unit on the simulated driver: any
// file content must load or be refused without crashing or hanging, and the unit must
// stay usable. The file is a scratch file of its own under $TMPDIR, removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "hardware/Device.h"
#include "hardware/DriverCodes.h"
#include "sim/SimDriver.h"

namespace {

struct Rig {
  Rig() {
    Calyxon::Sim::Options options;
    options.signals = Calyxon::Sim::SignalMode::Off;
    options.firmware = {Calyxon::Sim::FirmwareVersion{1, 4}};
    driver = Calyxon::Sim::SimDriver::Create(options);
    Calyxon::Platform::InstallDriver(driver);
    uint32_t error = 0;
    set = driver->GetClassDevs(Calyxon::Hardware::kUnitInterfaceClass, &error);
    (void)device.Open(set.get(), 0);
    path = (std::filesystem::temp_directory_path() / "calyxon-fuzz-XXXXXX.xml").string();
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) std::abort();
    close(fd);
  }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  Calyxon::Hardware::Device device;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig* rig = [] {
    auto* made = new Rig;  // one unit for the whole run
    // libFuzzer ends the run with exit(): the scratch file goes then.
    std::atexit([] { (void)std::remove(rig->path.c_str()); });
    return made;
  }();
  if (std::FILE* file = std::fopen(rig->path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  bool adatChanged = false;
  (void)rig->device.LoadConfig(rig->path, &adatChanged);
  (void)rig->driver->TakeLog();
  if (rig->device.GetChannelItem(Calyxon::Hardware::ChannelItem::kMicGain, 0) < 10)
    __builtin_trap();
  return 0;
}
