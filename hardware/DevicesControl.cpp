// The control channel: the directory's own channel to the driver, for everything the
// driver holds for all units together — notifications, sample rate, streaming buffer and
// latency, clock synchronisation, and storing a unit's information record.
#include <algorithm>
#include <array>
#include <cstring>

#include "hardware/BcoCtrl.h"
#include "hardware/Bytes.h"
#include "hardware/Devices.h"
#include "hardware/DriverCodes.h"
#include "hardware/Events.h"
#include "hardware/Layouts.h"
#include "platform/WinError.h"

namespace Calyxon::Hardware {
namespace {

// Rates above 48 kHz need bandwidth on the bus that only three units share, rates above
// 96 kHz bandwidth for one.
constexpr uint32_t kMaxRateForFourUnits = 48000;
constexpr uint32_t kMaxRateForThreeUnits = 96000;
constexpr int kMaxUnitsAtDoubleRate = 3;
constexpr int kMaxUnitsAtQuadRate = 1;

}  // namespace

bool Devices::OpenControlChannel() {
  std::lock_guard lock(lock_);
  if (controlChannel_.IsValid()) return true;
  std::shared_ptr<Calyxon::Platform::Driver> driver = Calyxon::Platform::CurrentDriver();
  const std::string name = "\\\\.\\" + Calyxon::Platform::GuidRegistryText(kUnitInterfaceClass);
  uint32_t error = 0;
  // Opened for overlapped I/O, so that every request can be bounded in time.
  const Calyxon::Platform::FileHandle file = driver->Open(name, true, &error);
  if (file == Calyxon::Platform::kInvalidFile) return false;
  controlChannel_.Reset(driver, file);

  std::array<uint8_t, kDriverVersionSize> version{};
  if (!ControlRequest(ControlIoctl::kDriverVersion, nullptr, 0, version.data(),
                      kDriverVersionSize) ||
      version[DriverVersion::kMajor] != kDriverMajor ||
      version[DriverVersion::kMinor] < kDriverMinorMin) {
    CloseUndrained();
    return false;
  }
  const uint32_t wake = WakeEvent().HandleValue();
  (void)ControlRequest(ControlIoctl::kRegisterWakeEvent, &wake, sizeof wake, nullptr, 0);
  (void)Start();  // a worker that runs already is left as it is
  return true;
}

bool Devices::ControlRequest(uint32_t code, const void* in, uint32_t inLength, void* out,
                             uint32_t outLength, uint32_t* error) {
  std::lock_guard lock(lock_);
  if (!controlChannel_.IsValid()) {
    if (error != nullptr) *error = Calyxon::Platform::kErrorInvalidHandle;
    return false;
  }
  // A stuck control device would otherwise hold the calling thread (often the UI
  // thread) and the directory lock for good: the request is bounded as the units'
  // channels bound theirs, and a request past its bound fails with kErrTimeout.
  uint32_t bytes = 0;
  const uint32_t result = CBcoCtrl::BoundedRequest(*controlChannel_.Driver(), controlChannel_.Get(),
                                                   code, in, inLength, out, outLength, &bytes);
  if (result != Calyxon::Platform::kErrorSuccess && error != nullptr) *error = result;
  return result == Calyxon::Platform::kErrorSuccess;
}

bool Devices::StoreUnitInfo(const std::array<uint8_t, kUnitInfoSize>& info) {
  return ControlRequest(ControlIoctl::kStoreUnitInfo, info.data(), kUnitInfoSize, nullptr, 0);
}

uint32_t Devices::GetSampleRate() {
  std::array<uint8_t, kSampleRateInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetSampleRate, nullptr, 0, info.data(), kSampleRateInfoSize)) {
    return 0;
  }
  return ReadLE32(info, SampleRateInfo::kCurrent);
}

uint32_t Devices::GetAvailableSampleRates(std::vector<uint32_t>& rates) {
  std::lock_guard lock(lock_);
  rates.clear();
  std::array<uint8_t, kSampleRateInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetSampleRate, nullptr, 0, info.data(), kSampleRateInfoSize)) {
    return 0;
  }
  // The record has room for eight rates; a larger count is cut there.
  const uint32_t count = std::min(ReadLE32(info, SampleRateInfo::kCount), kMaxSampleRates);
  const int units = static_cast<int>(units_.size());
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t rate = ReadLE32(info, SampleRateInfo::kRates + SampleRateInfo::kRateSize * i);
    if ((rate <= kMaxRateForThreeUnits || units <= kMaxUnitsAtQuadRate) &&
        (rate <= kMaxRateForFourUnits || units <= kMaxUnitsAtDoubleRate)) {
      rates.push_back(rate);
    }
  }
  return ReadLE32(info, SampleRateInfo::kCurrent);
}

bool Devices::SetSampleRate(uint32_t rate) {
  std::array<uint8_t, kSampleRateRequestSize> request{};
  WriteLE32(request, SampleRateRequest::kRate, rate);
  return ControlRequest(ControlIoctl::kSetSampleRate, request.data(), kSampleRateRequestSize,
                        nullptr, 0);
}

uint32_t Devices::GetBufferSize(uint32_t* error) {
  std::array<uint8_t, kBufferSizeInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetBufferSize, nullptr, 0, info.data(), kBufferSizeInfoSize,
                      error)) {
    return 0;
  }
  return ReadLE32(info, BufferSizeInfo::kCurrent);
}

bool Devices::SetBufferSize(uint32_t& value) {
  std::lock_guard lock(lock_);
  std::array<uint8_t, kBufferSizeInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetBufferSize, nullptr, 0, info.data(), kBufferSizeInfoSize)) {
    return false;  // without the limits there is nothing to round to
  }
  const uint32_t minimum = ReadLE32(info, BufferSizeInfo::kMinimum);
  const uint32_t maximum = ReadLE32(info, BufferSizeInfo::kMaximum);
  const uint32_t step = ReadLE32(info, BufferSizeInfo::kStep);
  if (step == 0) return false;  // a driver without a step cannot be rounded to
  if (value < minimum) {
    value = minimum;
  } else if (value > maximum) {
    value = maximum;
  } else {
    value -= value % step;
    // A minimum off the step's grid: rounding down must not go below it.
    if (value < minimum) value = minimum;
  }
  if (value == ReadLE32(info, BufferSizeInfo::kCurrent)) return true;
  WriteLE32(info, BufferSizeInfo::kCurrent, value);
  return ControlRequest(ControlIoctl::kSetBufferSize, info.data(), kBufferSizeInfoSize, nullptr,
                        0) &&
         ControlRequest(ControlIoctl::kSetBufferSizeCommit, info.data(), kBufferSizeInfoSize,
                        nullptr, 0) &&
         ControlRequest(ControlIoctl::kStopStreaming, nullptr, 0, nullptr, 0) &&
         ControlRequest(ControlIoctl::kStartStreaming, nullptr, 0, nullptr, 0);
}

uint32_t Devices::GetLatency(uint32_t* error) {
  std::array<uint8_t, kLatencyInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetLatency, nullptr, 0, info.data(), kLatencyInfoSize, error))
    return 0;
  return ReadLE32(info, LatencyInfo::kCurrent);
}

bool Devices::SetLatency(uint32_t& value) {
  std::lock_guard lock(lock_);
  std::array<uint8_t, kLatencyInfoSize> info{};
  if (!ControlRequest(ControlIoctl::kGetLatency, nullptr, 0, info.data(), kLatencyInfoSize))
    return false;
  const uint32_t step = ReadLE32(info, LatencyInfo::kStep);
  if (step == 0) return false;  // a driver without a step cannot be rounded to
  value = value < 2 * step ? 2 * step : value - value % step;
  if (value == ReadLE32(info, LatencyInfo::kCurrent)) return true;
  WriteLE32(info, LatencyInfo::kCurrent, value);
  return ControlRequest(ControlIoctl::kSetLatency, info.data(), kLatencyInfoSize, nullptr, 0) &&
         ControlRequest(ControlIoctl::kSetLatencyCommit, info.data(), kLatencyInfoSize, nullptr, 0);
}

bool Devices::Process() {
  std::lock_guard lock(lock_);
  for (;;) {
    if (!controlChannel_.IsValid()) break;
    std::array<uint8_t, kDriverNotificationSize> notification{};
    if (!ControlRequest(ControlIoctl::kNextNotification, nullptr, 0, notification.data(),
                        kDriverNotificationSize)) {
      break;  // the queue is empty
    }
    switch (ReadLE32(notification, DriverNotification::kKind)) {
      case kNotifyUnitsChanged:
        // The rescan leaves no unit selected; the event lets the listener choose one.
        (void)Rescan();
        SendEvent(WM_APP_UNITS_RESCANNED, 0, 0);
        break;
      case kNotifyRateChanged:
        SendEvent(WM_APP_RATE_CHANGED, 0, 0);
        break;
      case kNotifyUnknownKind3:
        SendEvent(WM_APP_DRIVER_NOTIFICATION_3, 0, 0);
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace Calyxon::Hardware
