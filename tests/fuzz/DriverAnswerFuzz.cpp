// Fuzzes everything that reads the driver's answers: the unit directory's rescan (control
// records: driver version, unit information, sync, sample rate, buffer and latency),
// opening each unit (command frames), items, meters (block reads) and notification
// fetches, clock synchronisation and the close. Each request's answer is the next record
// of the input:
//   kind (1 byte): 0 the record's bytes are the answer, 1 the request fails (error from
//   the bytes), 2 the simulated unit answers; then a 16-bit little-endian length and the
//   bytes. Past the end of the input the simulated unit answers everything.
// With CALYXON_FUZZ_RECORD=<file> the target instead records the simulator's answers to
// one run in this format: that is how the seed corpus was made. The directory's
// settings file goes to a scratch folder of its own under $TMPDIR, removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "platform/WinError.h"
#include "sim/SimDriver.h"

namespace {

using namespace Calyxon::Hardware;

class AnswerDriver final : public Calyxon::Platform::Driver {
 public:
  explicit AnswerDriver(std::shared_ptr<Calyxon::Sim::SimDriver> sim) : sim_(std::move(sim)) {}

  void Feed(std::span<const uint8_t> input) {
    std::lock_guard lock(mutex_);
    input_ = input;
  }
  void Record(std::FILE* file) { record_ = file; }

  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> GetClassDevs(
      const Calyxon::Platform::Guid& interfaceClass, uint32_t* error) override {
    return sim_->GetClassDevs(interfaceClass, error);
  }
  Calyxon::Platform::FileHandle Open(const std::string& path, bool overlapped,
                                     uint32_t* error) override {
    return sim_->Open(path, overlapped, error);
  }
  void Close(Calyxon::Platform::FileHandle file) override { sim_->Close(file); }
  uint32_t CancelIo(Calyxon::Platform::FileHandle file) override { return sim_->CancelIo(file); }
  uint64_t Subscribe(const Calyxon::Platform::Guid&,
                     Calyxon::Platform::InterfaceCallback) override {
    return 1;
  }
  void Unsubscribe(uint64_t) override {}

  uint32_t Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                 uint32_t inLength, void* out, uint32_t outLength, uint32_t* bytesReturned,
                 Calyxon::Platform::Overlapped* overlapped) override {
    // The directory's worker is never woken: every request comes from the one thread,
    // in an order the input decides.
    if (code == ControlIoctl::kRegisterWakeEvent) return Complete(0, 0, bytesReturned, overlapped);
    uint8_t kind = 2;
    std::span<const uint8_t> bytes;
    {
      std::lock_guard lock(mutex_);
      if (input_.size() >= 3) {
        kind = input_[0] % 3;
        const size_t length = std::min<size_t>(input_[1] | input_[2] << 8, input_.size() - 3);
        bytes = input_.subspan(3, length);
        input_ = input_.subspan(3 + length);
      }
    }
    if (kind == 1) {
      uint32_t error = Calyxon::Platform::kErrorGenFailure;
      if (bytes.size() >= 4) std::memcpy(&error, bytes.data(), 4);
      return error == 0 || error == Calyxon::Platform::kErrorIoPending
                 ? Calyxon::Platform::kErrorGenFailure
                 : error;
    }
    if (kind == 0) {
      const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(bytes.size()), outLength);
      if (out != nullptr && outLength != 0) {
        std::memset(out, 0, outLength);
        if (n != 0) std::memcpy(out, bytes.data(), n);
      }
      return Complete(0, out != nullptr ? n : 0, bytesReturned, overlapped);
    }
    uint32_t result =
        sim_->Ioctl(file, code, in, inLength, out, outLength, bytesReturned, overlapped);
    if (record_ != nullptr) {
      const uint32_t n = result != 0                ? 0
                         : overlapped != nullptr    ? overlapped->bytes.load()
                         : bytesReturned != nullptr ? *bytesReturned
                                                    : 0;
      const uint8_t header[3] = {static_cast<uint8_t>(result == 0 ? 0 : 1),
                                 static_cast<uint8_t>(result == 0 ? n : 4),
                                 static_cast<uint8_t>(result == 0 ? n >> 8 : 0)};
      std::fwrite(header, 1, 3, record_);
      if (result == 0 && n != 0) std::fwrite(out, 1, n, record_);
      if (result != 0) std::fwrite(&result, 1, 4, record_);
    }
    return result;
  }

 private:
  static uint32_t Complete(uint32_t result, uint32_t n, uint32_t* bytesReturned,
                           Calyxon::Platform::Overlapped* overlapped) {
    if (bytesReturned != nullptr) *bytesReturned = n;
    if (overlapped != nullptr) {
      overlapped->bytes.store(n);
      overlapped->status.store(result, std::memory_order_release);
      if (overlapped->event != nullptr) overlapped->event->Set();
    }
    return result;
  }

  std::shared_ptr<Calyxon::Sim::SimDriver> sim_;
  std::mutex mutex_;
  std::span<const uint8_t> input_;
  std::FILE* record_ = nullptr;
};

struct Rig {
  Rig() {
    folder = (std::filesystem::temp_directory_path() / "calyxon-fuzz-driver-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    setenv("CALYXON_CONFIG_DIR", folder.c_str(), 1);
    Calyxon::Sim::Options options;
    options.units = 2;
    options.signals = Calyxon::Sim::SignalMode::Off;
    options.firmware = {Calyxon::Sim::FirmwareVersion{1, 4}, Calyxon::Sim::FirmwareVersion{1, 2}};
    simulator = Calyxon::Sim::SimDriver::Create(options);
    simulator->SetLogging(false);
    driver = std::make_shared<AnswerDriver>(simulator);
    Calyxon::Platform::InstallDriver(driver);
  }
  std::string folder;
  std::shared_ptr<Calyxon::Sim::SimDriver> simulator;
  std::shared_ptr<AnswerDriver> driver;
};

void Exercise() {
  Devices& devices = Devices::Instance();
  (void)devices.Rescan();
  for (int i = 0; i < devices.UnitCount(); ++i) {
    UnitLease unit = devices.LeaseUnit(i);
    if (!unit) continue;
    (void)unit->GetUnitItem(UnitItem::kWholeUnit);
    (void)unit->GetDigitalItem(DigitalItem::kWholeInterface);
    (void)unit->GetChannelItem(ChannelItem::kWholeChannel, 0);
    (void)unit->GetMixItem(MixItem::kWholeMix, 1);
    (void)unit->GetMixItem(MixItem::kMixSource, MixItem::kAllMixes);
    (void)unit->SetChannelItem(2, ChannelItem::kMicGain, 40);
    (void)unit->ReadMeters();
  }
  std::vector<uint32_t> rates;
  (void)devices.GetAvailableSampleRates(rates);
  (void)devices.GetBufferSize();
  (void)devices.GetLatency();
  (void)devices.ApplySync(kSyncLocal, devices.UnitCount() > 1 ? 1 : 0);
  devices.Close();
  devices.ReleaseUnits();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig* rig = [] {
    auto* made = new Rig;  // one simulated driver for the whole run
    // libFuzzer ends the run with exit(). Registered before the directory exists, so this
    // runs after the directory's own clean-up has written its settings file.
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(rig->folder, error);
    });
    return made;
  }();
  if (const char* path = std::getenv("CALYXON_FUZZ_RECORD")) {
    std::FILE* file = std::fopen(path, "wb");
    rig->driver->Record(file);
    Exercise();
    rig->driver->Record(nullptr);
    if (file != nullptr) std::fclose(file);
    return 0;
  }
  rig->driver->Feed(std::span(data, size));
  Exercise();
  rig->driver->Feed({});
  return 0;
}
