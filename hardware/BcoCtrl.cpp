#include "hardware/BcoCtrl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "hardware/Bytes.h"
#include "hardware/DriverCodes.h"
#include "hardware/Layouts.h"
#include "platform/WinError.h"

namespace Calyxon::Hardware {

CBcoCtrl::CBcoCtrl() : driver_(platform::CurrentDriver()) {}

CBcoCtrl::~CBcoCtrl() { Close(); }

uint32_t CBcoCtrl::Open(const platform::DeviceInfoSet* set, uint32_t memberIndex) {
  if (file_.load() != platform::kInvalidFile) return kErrAlreadyOpen;
  if (set == nullptr) return kErrNoDeviceSet;

  deviceInfo_.reset();
  interfaceDetail_.reset();

  platform::DeviceInterfaceData data;
  if (uint32_t error = set->EnumInterface(kUnitInterfaceClass, memberIndex, &data); error != 0) {
    return error == platform::kErrorNoMoreItems ? kErrNoMoreUnits : error;
  }
  deviceInfo_.reset(new (std::nothrow) platform::DeviceInterfaceData(data));
  interfaceDetail_.reset(new (std::nothrow) std::string);
  if (!deviceInfo_ || !interfaceDetail_) return kErrNoMemory;
  if (uint32_t error = set->GetInterfaceDetail(*deviceInfo_, interfaceDetail_.get()); error != 0) {
    return error;
  }

  // The driver installed now serves this channel until it is opened again. It is set
  // before the handle, which is what other threads look at first.
  driver_ = platform::CurrentDriver();
  uint32_t openError = 0;
  const platform::FileHandle file = driver_->Open(*interfaceDetail_, true, &openError);
  if (file == platform::kInvalidFile) return kErrOpenFailed;
  file_.store(file);

  overlappedEvent_.reset(new (std::nothrow) platform::Event(platform::ResetMode::Auto));
  if (!overlappedEvent_) {
    Close();
    return kErrNoEvent;
  }
  overlapped_.event = overlappedEvent_.get();

  std::array<uint8_t, kDriverVersionSize> version{};
  if (uint32_t r =
          Request(UnitIoctl::kDriverVersion, nullptr, 0, version.data(), kDriverVersionSize);
      r != kOk) {
    Close();
    return r;
  }
  if (version[DriverVersion::kMajor] != kDriverMajor ||
      version[DriverVersion::kMinor] < kDriverMinorMin) {
    Close();
    return kErrDriverVersion;
  }
  std::array<uint8_t, kCapabilitiesSize> capabilities{};
  if (uint32_t r =
          Request(UnitIoctl::kCapabilities, nullptr, 0, capabilities.data(), kCapabilitiesSize);
      r != kOk) {
    Close();
    return r;
  }
  return kOk;
}

void CBcoCtrl::Close() {
  // The lock keeps a request of another thread from using the event while it goes away.
  std::lock_guard lock(lock_);
  const platform::FileHandle file = file_.exchange(platform::kInvalidFile);
  if (file != platform::kInvalidFile) driver_->Close(file);
  overlapped_.event = nullptr;
  overlappedEvent_.reset();
}

std::string CBcoCtrl::DevicePath() const {
  return interfaceDetail_ ? *interfaceDetail_ : std::string();
}

uint32_t CBcoCtrl::Request(uint32_t code, const void* in, uint32_t inLength, void* out,
                           uint32_t outLength, uint32_t* bytesReturned) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  std::lock_guard lock(lock_);
  const platform::FileHandle file = file_.load();
  if (file == platform::kInvalidFile || overlapped_.event == nullptr) return kErrNotOpen;
  if (out != nullptr && outLength != 0) std::memset(out, 0, outLength);

  // No reset of the event: the wait below goes by the record's status, so a set left
  // over from a request that completed at once does no harm.
  overlapped_.status.store(platform::kErrorIoPending);
  overlapped_.bytes.store(0);
  uint32_t bytes = 0;
  uint32_t result = driver_->Ioctl(file, code, in, inLength, out, outLength, &bytes, &overlapped_);
  if (result == platform::kErrorIoPending) {
    result = platform::GetOverlappedResult(overlapped_, &bytes, true);
  } else if (result == kOk) {
    bytes = overlapped_.bytes.load();
  }
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  return result;
}

uint32_t CBcoCtrl::SendFrame(const uint8_t* frame, uint32_t length, uint32_t timeoutMs,
                             uint8_t* response, uint32_t capacity, uint32_t* responseLength) {
  *responseLength = 0;
  if (length > kMaxFrameLength) return kErrFrameTooLong;

  // Only the header and the frame are filled; the rest of the area is zeroed so the
  // driver never sees stale stack bytes. (memset beats the compiler's zero-fill here.)
  std::array<uint8_t, kFrameRequestSize> input;
  WriteLE32(input, FrameRequest::kTimeout, timeoutMs);
  WriteLE32(input, FrameRequest::kLength, length);
  if (length != 0) std::memcpy(input.data() + FrameRequest::kFrame, frame, length);
  std::memset(input.data() + FrameRequest::kFrame + length, 0, kFrameAreaSize - length);
  std::array<uint8_t, kFrameReplySize> output;  // zeroed by Request
  const uint32_t r = Request(UnitIoctl::kSendFrame, input.data(), kFrameRequestSize, output.data(),
                             kFrameReplySize);
  if (r != kOk) return r;

  const uint32_t reported = ReadLE32(output, FrameReply::kLength);
  const uint32_t copied = std::min({reported, capacity, kFrameAreaSize});
  if (copied != 0) std::memcpy(response, output.data() + FrameReply::kFrame, copied);
  *responseLength = reported;
  return kOk;
}

uint32_t CBcoCtrl::FetchNotification(uint8_t* buffer, uint32_t capacity, uint32_t* length) {
  *length = 0;
  std::array<uint8_t, kFrameReplySize> output;  // zeroed by Request
  const uint32_t r =
      Request(UnitIoctl::kFetchNotification, nullptr, 0, output.data(), kFrameReplySize);
  if (r != kOk) return r;
  const uint32_t reported = ReadLE32(output, FrameReply::kLength);
  const uint32_t copied = std::min({reported, capacity, kFrameAreaSize});
  if (copied != 0) std::memcpy(buffer, output.data() + FrameReply::kFrame, copied);
  *length = reported;
  return kOk;
}

uint32_t CBcoCtrl::ReadBlock(const uint8_t* input16, uint8_t* buffer, uint32_t length,
                             uint32_t* bytesRead) {
  *bytesRead = 0;
  const platform::FileHandle file = file_.load();
  if (file == platform::kInvalidFile) return kErrNotOpen;

  // Each thread keeps one private completion event for its block reads, so a meter
  // read allocates nothing and never shares a record with a locked request.
  thread_local platform::Event readEvent(platform::ResetMode::Auto);
  platform::Overlapped overlapped;
  overlapped.event = &readEvent;
  overlapped.status.store(platform::kErrorIoPending);
  readEvent.Reset();
  std::memset(buffer, 0, length);

  uint32_t bytes = 0;
  uint32_t result = driver_->Ioctl(file, UnitIoctl::kReadBlock, input16, kBlockRequestSize, buffer,
                                   length, &bytes, &overlapped);
  if (result == kOk) {
    *bytesRead = overlapped.bytes.load();
    return kOk;
  }
  if (result != platform::kErrorIoPending) return result;

  if (readEvent.Wait(kBlockReadTimeoutMs)) {
    result = platform::GetOverlappedResult(overlapped, &bytes, false);
  } else {
    (void)driver_->CancelIo(file);
    // The driver still owns the buffer until the cancelled request has completed.
    (void)platform::GetOverlappedResult(overlapped, &bytes, true);
    result = kErrTimeout;
  }
  *bytesRead = overlapped.bytes.load();
  return result;
}

}  // namespace Calyxon::Hardware
