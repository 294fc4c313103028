#include "hardware/BcoCtrl.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "hardware/Bytes.h"
#include "hardware/DriverCodes.h"
#include "hardware/Layouts.h"
#include "platform/WinError.h"

namespace Calyxon::Hardware {

struct CBcoCtrl::Exchange {
  Calyxon::Platform::Event event{Calyxon::Platform::ResetMode::Auto};
  Calyxon::Platform::Overlapped overlapped;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
};

namespace {

// Waits by the record's status (a set left over on the auto-reset event from a request
// that completed at once does no harm) until it completes or the time passes. True when
// it completed.
bool WaitForCompletion(Calyxon::Platform::Overlapped& overlapped, Calyxon::Platform::Event& event,
                       uint32_t timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (overlapped.status.load(std::memory_order_acquire) == Calyxon::Platform::kErrorIoPending) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    (void)event.Wait(static_cast<uint32_t>(left));
  }
  return true;
}

// What the driver is handed for one block read; one per thread, reused.
struct BlockRead {
  Calyxon::Platform::Event event{Calyxon::Platform::ResetMode::Auto};
  Calyxon::Platform::Overlapped overlapped;
  std::array<uint8_t, kBlockRequestSize> in{};
  std::vector<uint8_t> out;
};

}  // namespace

void CBcoCtrl::Abandon(std::shared_ptr<void> request) {
  // Kept reachable for the life of the process: the driver may still complete into it.
  static std::mutex mutex;
  static std::vector<std::shared_ptr<void>> abandoned;
  std::lock_guard lock(mutex);
  abandoned.push_back(std::move(request));
}

CBcoCtrl::CBcoCtrl() : driver_(Calyxon::Platform::CurrentDriver()) {}

CBcoCtrl::~CBcoCtrl() { Close(); }

uint32_t CBcoCtrl::Open(const Calyxon::Platform::DeviceInfoSet* set, uint32_t memberIndex) {
  if (file_.load() != Calyxon::Platform::kInvalidFile) return kErrAlreadyOpen;
  if (set == nullptr) return kErrNoDeviceSet;

  deviceInfo_.reset();
  interfaceDetail_.reset();

  Calyxon::Platform::DeviceInterfaceData data;
  if (uint32_t error = set->EnumInterface(kUnitInterfaceClass, memberIndex, &data); error != 0) {
    return error == Calyxon::Platform::kErrorNoMoreItems ? kErrNoMoreUnits : error;
  }
  deviceInfo_.reset(new (std::nothrow) Calyxon::Platform::DeviceInterfaceData(data));
  interfaceDetail_.reset(new (std::nothrow) std::string);
  if (!deviceInfo_ || !interfaceDetail_) return kErrNoMemory;
  if (uint32_t error = set->GetInterfaceDetail(*deviceInfo_, interfaceDetail_.get()); error != 0) {
    return error;
  }

  // The driver installed now serves this channel until it is opened again. It is set
  // before the handle, which is what other threads look at first.
  driver_ = Calyxon::Platform::CurrentDriver();
  uint32_t openError = 0;
  const Calyxon::Platform::FileHandle file = driver_->Open(*interfaceDetail_, true, &openError);
  if (file == Calyxon::Platform::kInvalidFile) return kErrOpenFailed;
  {
    std::lock_guard lock(lock_);
    if (!exchange_) exchange_.reset(new (std::nothrow) Exchange);
    if (exchange_) exchange_->overlapped.event = &exchange_->event;
    file_.store(file);
  }
  if (!exchange_) {
    Close();
    return kErrNoEvent;
  }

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
  // Closing the handle first, without the lock, ends a request that another thread has
  // in flight; then the lock waits for that request to return, which its own bound
  // limits even when the driver does not end it.
  const Calyxon::Platform::FileHandle file = file_.exchange(Calyxon::Platform::kInvalidFile);
  if (file != Calyxon::Platform::kInvalidFile) driver_->Close(file);
  std::lock_guard lock(lock_);
}

std::string CBcoCtrl::DevicePath() const {
  return interfaceDetail_ ? *interfaceDetail_ : std::string();
}

uint32_t CBcoCtrl::Transfer(Calyxon::Platform::Driver& driver, Calyxon::Platform::FileHandle file,
                            Exchange& x, uint32_t code, bool withIn, uint32_t inLength,
                            bool withOut, uint32_t outLength, uint32_t* bytesReturned,
                            uint32_t limitMs, bool* stuck) {
  *stuck = false;
  x.overlapped.status.store(Calyxon::Platform::kErrorIoPending);
  x.overlapped.bytes.store(0);
  uint32_t bytes = 0;
  uint32_t result =
      driver.Ioctl(file, code, withIn ? x.in.data() : nullptr, inLength,
                   withOut ? x.out.data() : nullptr, outLength, &bytes, &x.overlapped);
  if (result == Calyxon::Platform::kErrorIoPending) {
    if (WaitForCompletion(x.overlapped, x.event, limitMs + kDriverWaitMarginMs)) {
      result = Calyxon::Platform::GetOverlappedResult(x.overlapped, &bytes, false);
    } else {
      (void)driver.CancelIo(file);
      // Still outstanding after the grace: the driver may yet write into the exchange.
      *stuck = !WaitForCompletion(x.overlapped, x.event, kCancelGraceMs);
      result = kErrTimeout;
    }
  } else if (result == kOk) {
    bytes = x.overlapped.bytes.load();
  }
  *bytesReturned = bytes;
  return result;
}

uint32_t CBcoCtrl::BoundedRequest(Calyxon::Platform::Driver& driver,
                                  Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                                  uint32_t inLength, void* out, uint32_t outLength,
                                  uint32_t* bytesReturned, uint32_t limitMs) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  if (out != nullptr && outLength != 0) std::memset(out, 0, outLength);
  std::shared_ptr<Exchange> x(new (std::nothrow) Exchange);
  if (!x) return kErrNoMemory;
  x->overlapped.event = &x->event;
  const auto* inBytes = static_cast<const uint8_t*>(in);
  if (in != nullptr) x->in.assign(inBytes, inBytes + inLength);
  x->out.assign(out != nullptr ? outLength : 0, 0);
  bool stuck = false;
  uint32_t bytes = 0;
  const uint32_t result = Transfer(driver, file, *x, code, in != nullptr, inLength, out != nullptr,
                                   outLength, &bytes, limitMs, &stuck);
  if (stuck) {
    Abandon(std::move(x));
    return result;
  }
  if (out != nullptr) std::memcpy(out, x->out.data(), std::min<size_t>(outLength, x->out.size()));
  if (bytesReturned != nullptr) *bytesReturned = bytes;
  return result;
}

uint32_t CBcoCtrl::Request(uint32_t code, const void* in, uint32_t inLength, void* out,
                           uint32_t outLength, uint32_t* bytesReturned, uint32_t limitMs) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  std::lock_guard lock(lock_);
  const Calyxon::Platform::FileHandle file = file_.load();
  if (file == Calyxon::Platform::kInvalidFile || !exchange_) return kErrNotOpen;
  if (out != nullptr && outLength != 0) std::memset(out, 0, outLength);

  // The driver works on the exchange's copies, never on the caller's buffers.
  Exchange& x = *exchange_;
  const auto* inBytes = static_cast<const uint8_t*>(in);
  if (in != nullptr) x.in.assign(inBytes, inBytes + inLength);
  x.out.assign(out != nullptr ? outLength : 0, 0);
  bool stuck = false;
  uint32_t bytes = 0;
  uint32_t result = Transfer(*driver_, file, x, code, in != nullptr, inLength, out != nullptr,
                             outLength, &bytes, limitMs, &stuck);
  if (stuck) {
    Abandon(std::move(exchange_));
    exchange_.reset(new (std::nothrow) Exchange);
    if (exchange_) exchange_->overlapped.event = &exchange_->event;
    return result;
  }
  // A request that Close ended never counts as done, whatever the driver made of it.
  if (result == kOk && file_.load() != file) result = Calyxon::Platform::kErrorOperationAborted;
  if (out != nullptr) {
    std::memcpy(out, x.out.data(), std::min<size_t>(outLength, x.out.size()));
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
                             kFrameReplySize, nullptr, timeoutMs);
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
  const Calyxon::Platform::FileHandle file = file_.load();
  if (file == Calyxon::Platform::kInvalidFile) return kErrNotOpen;

  // Each thread keeps one record, event and buffer copy for its block reads, so a meter
  // read allocates nothing after the first and never shares a record with a locked
  // request.
  thread_local std::unique_ptr<BlockRead> read;
  if (!read) read.reset(new (std::nothrow) BlockRead);
  if (!read) return kErrNoMemory;
  BlockRead& r = *read;
  r.overlapped.event = &r.event;
  r.overlapped.status.store(Calyxon::Platform::kErrorIoPending);
  r.overlapped.bytes.store(0);
  r.event.Reset();
  std::memcpy(r.in.data(), input16, kBlockRequestSize);
  r.out.assign(length, 0);
  std::memset(buffer, 0, length);

  uint32_t bytes = 0;
  uint32_t result = driver_->Ioctl(file, UnitIoctl::kReadBlock, r.in.data(), kBlockRequestSize,
                                   r.out.data(), length, &bytes, &r.overlapped);
  if (result != kOk && result != Calyxon::Platform::kErrorIoPending) return result;
  if (result == Calyxon::Platform::kErrorIoPending) {
    if (WaitForCompletion(r.overlapped, r.event, kBlockReadTimeoutMs)) {
      result = Calyxon::Platform::GetOverlappedResult(r.overlapped, &bytes, false);
    } else {
      (void)driver_->CancelIo(file);
      // The driver owns the buffer until the cancelled request has completed.
      if (!WaitForCompletion(r.overlapped, r.event, kCancelGraceMs)) {
        Abandon(std::shared_ptr<BlockRead>(std::move(read)));
        return kErrTimeout;
      }
      result = kErrTimeout;
    }
  }
  *bytesRead = r.overlapped.bytes.load();
  std::memcpy(buffer, r.out.data(), length);
  return result;
}

}  // namespace Calyxon::Hardware
