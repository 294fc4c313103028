// The narrow driver interface that everything talking to a unit goes through: the
// device-installation services (a class's present interfaces as a device-information
// set), opening an interface or the control device by path, device I/O control requests
// (synchronous, or overlapped with a completion event), cancelling the calling thread's
// outstanding requests, and interface arrival/removal reports.
//
// One driver is installed per process. The simulated driver (sim/) implements it; a real
// FireWire transport will implement the same class. Failures are Windows error numbers
// (platform/WinError.h), because the layers above pass them through unchanged.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace Calyxon::Platform {

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};
  friend bool operator==(const Guid&, const Guid&) = default;
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex: the registry text form.
[[nodiscard]] std::string GuidRegistryText(const Guid& guid);

using FileHandle = intptr_t;
inline constexpr FileHandle kInvalidFile = -1;

// The record of one overlapped request. The caller owns it and its event and keeps both
// (and the output buffer) alive until the request has completed. The driver stores the
// byte count, then the final status, then sets the event.
struct Overlapped {
  Event* event = nullptr;
  std::atomic<uint32_t> status{0};
  std::atomic<uint32_t> bytes{0};
};

// GetOverlappedResult: the request's result and byte count. With wait, blocks until the
// request has completed; without, a request still outstanding gives kErrorIoIncomplete.
[[nodiscard]] uint32_t GetOverlappedResult(Overlapped& overlapped, uint32_t* bytes, bool wait);

// One interface found in a device-information set (SP_DEVICE_INTERFACE_DATA).
struct DeviceInterfaceData {
  uint32_t size = sizeof(DeviceInterfaceData);
  Guid interfaceClass;
  uint32_t flags = 0;
  uint32_t memberIndex = 0;
};

// A snapshot of the interfaces of one class present when it was taken.
class DeviceInfoSet {
 public:
  DeviceInfoSet(Guid interfaceClass, std::vector<std::string> paths)
      : interfaceClass_(interfaceClass), paths_(std::move(paths)) {}

  // SetupDiEnumDeviceInterfaces: kErrorNoMoreItems past the last member or for another class.
  [[nodiscard]] uint32_t EnumInterface(const Guid& interfaceClass, uint32_t memberIndex,
                                       DeviceInterfaceData* data) const;
  // SetupDiGetDeviceInterfaceDetail: the device path of an enumerated interface.
  [[nodiscard]] uint32_t GetInterfaceDetail(const DeviceInterfaceData& data,
                                            std::string* devicePath) const;
  [[nodiscard]] size_t Size() const { return paths_.size(); }

 private:
  Guid interfaceClass_;
  std::vector<std::string> paths_;
};

enum class InterfaceChange { Arrival, Removal };
using InterfaceCallback = std::function<void(InterfaceChange, const std::string& devicePath)>;

class Driver {
 public:
  virtual ~Driver() = default;

  // The present interfaces of a class; null with *error set when no set can be had.
  virtual std::unique_ptr<DeviceInfoSet> GetClassDevs(const Guid& interfaceClass,
                                                      uint32_t* error) = 0;

  // Opens an interface path or the control device ("\\.\{GUID}"). kInvalidFile with
  // *error set on failure. overlapped: the handle accepts overlapped requests.
  virtual FileHandle Open(const std::string& path, bool overlapped, uint32_t* error) = 0;
  virtual void Close(FileHandle file) = 0;

  // DeviceIoControl. Without an overlapped record the request completes before the call
  // returns: the result is 0 or an error, *bytesReturned the count. With one, the result
  // is 0 (completed at once; the record is filled and its event set), kErrorIoPending
  // (completes later: the record is filled and its event set then), or an error.
  virtual uint32_t Ioctl(FileHandle file, uint32_t code, const void* in, uint32_t inLength,
                         void* out, uint32_t outLength, uint32_t* bytesReturned,
                         Overlapped* overlapped) = 0;

  // CancelIo: every request that the calling thread started on the handle and that is
  // still outstanding completes with kErrorOperationAborted.
  virtual uint32_t CancelIo(FileHandle file) = 0;

  // Arrival and removal of interfaces of a class, reported on the driver's own thread.
  virtual uint64_t Subscribe(const Guid& interfaceClass, InterfaceCallback callback) = 0;
  virtual void Unsubscribe(uint64_t subscription) = 0;
};

// The process's driver. Never null: with none installed it is a driver without any
// interface, so the program runs with no unit.
[[nodiscard]] std::shared_ptr<Driver> CurrentDriver();
void InstallDriver(std::shared_ptr<Driver> driver);

}  // namespace Calyxon::Platform
