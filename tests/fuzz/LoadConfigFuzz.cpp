// Fuzzes loading a unit configuration file into a unit on the simulated driver: any
// file content must load or be refused without crashing or hanging, and the unit must
// stay usable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
    path = "/tmp/calyxon-fuzz-" + std::to_string(getpid()) + ".xml";
  }
  std::shared_ptr<Calyxon::Sim::SimDriver> driver;
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set;
  Calyxon::Hardware::Device device;
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig* rig = new Rig;  // one unit for the whole run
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
