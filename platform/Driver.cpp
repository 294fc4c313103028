// Driver installation, the device-information set and the overlapped-result helper.
#include "platform/Driver.h"

#include <cstdio>
#include <mutex>

#include "platform/WinError.h"

namespace Calyxon::Platform {

std::string GuidRegistryText(const Guid& g) {
  // Two braces, 32 hex digits and four hyphens make 38 characters; the last byte is for the
  // terminator.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1,
                g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4],
                g.data4[5], g.data4[6], g.data4[7]);
  return text;
}

uint32_t GetOverlappedResult(Overlapped& overlapped, uint32_t* bytes, bool wait) {
  uint32_t status = overlapped.status.load(std::memory_order_acquire);
  // The status decides, not the event: an event that was already set ends the wait early, and the
  // loop then reads the status again.
  while (status == kErrorIoPending) {
    // Without an event there is nothing to block on, so even a waiting caller gets
    // kErrorIoIncomplete, and *bytes stays untouched.
    if (!wait || overlapped.event == nullptr) return kErrorIoIncomplete;
    (void)overlapped.event->Wait(kInfinite);
    status = overlapped.status.load(std::memory_order_acquire);
  }
  // Read after the final status, because the driver stores the count first.
  if (bytes != nullptr) *bytes = overlapped.bytes.load(std::memory_order_acquire);
  return status;
}

uint32_t DeviceInfoSet::EnumInterface(const Guid& interfaceClass, uint32_t memberIndex,
                                      DeviceInterfaceData* data) const {
  if (data == nullptr) return kErrorInvalidParameter;
  // A foreign class ends an enumeration just as an index past the end does; with two paths, index
  // 2 is the first refused.
  if (!(interfaceClass == interfaceClass_) || memberIndex >= paths_.size()) {
    return kErrorNoMoreItems;
  }
  data->interfaceClass = interfaceClass;
  data->memberIndex = memberIndex;
  data->flags = 1;  // SPINT_ACTIVE
  return kErrorSuccess;
}

uint32_t DeviceInfoSet::GetInterfaceDetail(const DeviceInterfaceData& data,
                                           std::string* devicePath) const {
  if (devicePath == nullptr || data.memberIndex >= paths_.size()) return kErrorInvalidParameter;
  *devicePath = paths_[data.memberIndex];
  return kErrorSuccess;
}

namespace {

// No transport present: no interfaces, nothing opens.
class NoDriver final : public Driver {
 public:
  // An empty set, not null, so a caller's enumeration ends normally at index 0.
  std::unique_ptr<DeviceInfoSet> GetClassDevs(const Guid& interfaceClass, uint32_t*) override {
    return std::make_unique<DeviceInfoSet>(interfaceClass, std::vector<std::string>{});
  }
  FileHandle Open(const std::string&, bool, uint32_t* error) override {
    if (error != nullptr) *error = kErrorFileNotFound;
    return kInvalidFile;
  }
  void Close(FileHandle) override {}
  uint32_t Ioctl(FileHandle, uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t*,
                 Overlapped*) override {
    return kErrorInvalidHandle;
  }
  uint32_t CancelIo(FileHandle) override { return kErrorInvalidHandle; }
  // InterfaceSubscriptions numbers its subscriptions from 1, so 0 stands apart from those ids.
  uint64_t Subscribe(const Guid&, InterfaceCallback) override { return 0; }
  void Unsubscribe(uint64_t) override {}
};

std::mutex& InstallMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Driver>& Installed() {
  static std::shared_ptr<Driver> driver;
  return driver;
}

}  // namespace

std::shared_ptr<Driver> CurrentDriver() {
  std::lock_guard lock(InstallMutex());
  // Created under the lock, so that concurrent first callers share one NoDriver; after a null is
  // installed, the next call creates a new one.
  if (!Installed()) Installed() = std::make_shared<NoDriver>();
  return Installed();
}

void InstallDriver(std::shared_ptr<Driver> driver) {
  std::lock_guard lock(InstallMutex());
  Installed() = std::move(driver);
}

}  // namespace Calyxon::Platform
