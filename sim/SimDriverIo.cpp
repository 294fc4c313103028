// Device I/O control requests of the simulated driver: size checks, injected faults,
// immediate and pended completion, cancellation; the control device's requests are
// answered by ControlDevice.
#include <algorithm>
#include <array>
#include <chrono>

#include "platform/WinError.h"
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/DriverCodes.h"
#include "sim/SimDriver.h"

namespace Calyxon::Sim {

namespace {

enum class Device : uint8_t { Unit = 1, Control = 2, Both = 3 };

// One accepted request. The lengths must match exactly: a larger buffer is refused just as a
// smaller one is, unless out holds kAnySize.
struct RequestShape {
  uint32_t code;
  uint32_t in;
  uint32_t out;  // kAnySize: checked by the unit (the level block's size is per firmware)
  Device device;
};

constexpr uint32_t kAnySize = 0xFFFFFFFF;

// Each code may have one row only: CheckShape stops at the first row with a matching code, so a
// second row for it would have no effect.
constexpr RequestShape kShapes[] = {
    {kIoctlDriverVersion, 0, kDriverVersionSize, Device::Both},
    {kIoctlCapabilities, 0, kCapabilitiesSize, Device::Unit},
    {kIoctlUnitInfo, 0, kUnitInfoSize, Device::Unit},
    {kIoctlRegisterNotifyEvent, kHandleValueSize, 0, Device::Unit},
    {kIoctlWithdrawNotifyEvent, 0, 0, Device::Unit},
    {kIoctlCommandFrame, kFrameRequestSize, kFrameResponseSize, Device::Unit},
    {kIoctlFetchNotification, 0, kFrameResponseSize, Device::Unit},
    {kIoctlReadLevels, kLevelRequestSize, kAnySize, Device::Unit},
};

// Looks the code up for the kind of handle it came through. The version request has mask 3, so it
// passes for the control device (3 & 2 = 2) and for a unit (3 & 1 = 1); a unit-only code on the
// control device gives 1 & 2 = 0 and is left to ControlDevice.
uint32_t CheckShape(uint32_t code, bool control, uint32_t inLength, uint32_t outLength) {
  const Device device = control ? Device::Control : Device::Unit;
  for (const RequestShape& shape : kShapes) {
    if (shape.code != code) continue;
    if ((static_cast<uint8_t>(shape.device) & static_cast<uint8_t>(device)) == 0) break;
    if (inLength != shape.in || (shape.out != kAnySize && outLength != shape.out)) {
      return Calyxon::Platform::kErrorInvalidParameter;
    }
    return Calyxon::Platform::kErrorSuccess;
  }
  if (control) return ControlDevice::CheckShape(code, inLength, outLength);
  return Calyxon::Platform::kErrorInvalidParameter;
}

void Complete(Calyxon::Platform::Overlapped* overlapped, uint32_t result, uint32_t bytes) {
  overlapped->bytes.store(bytes, std::memory_order_release);
  // Status follows the byte count: a reader that loads the new status with acquire order then sees
  // the matching count too. The event comes last, so a woken waiter finds both in place.
  overlapped->status.store(result, std::memory_order_release);
  if (overlapped->event != nullptr) overlapped->event->Set();
}

// A trimmed frame answer: a CONTROL answer keeps its header and command byte only (the
// host needs no more than the response code), and the request returns the length word
// and the answer, not the whole response area.
void TrimFrameAnswer(std::span<const uint8_t> input, std::span<uint8_t> output, uint32_t* bytes) {
  uint32_t length = ReadLE32(output, kFrameResponseLengthOffset);
  const bool control = input.size() > kFrameRequestFrameOffset &&
                       input[kFrameRequestFrameOffset + kCtypeByte] == kCtypeControl;
  if (control && length > kVendorHeaderSize) {
    length = kVendorHeaderSize;
    WriteLE32(output, kFrameResponseLengthOffset, length);
    std::fill(output.begin() + kFrameResponseFrameOffset + length, output.end(), 0);
  }
  *bytes = std::min<uint32_t>(*bytes, kFrameResponseFrameOffset + length);
}

}  // namespace

// Runs one request in stages: look up the handle and its faults under the lock, refuse what is
// malformed, then either queue the request for DriverThread or run Execute here. The result is the
// return value, or arrives later in the overlapped record after kErrorIoPending.
uint32_t SimDriver::Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                          uint32_t inLength, void* out, uint32_t outLength, uint32_t* bytesReturned,
                          Calyxon::Platform::Overlapped* overlapped) {
  if (bytesReturned != nullptr) *bytesReturned = 0;
  OpenFile handle;
  std::optional<RequestFault> fail;
  std::optional<RequestFault> pend;
  std::optional<RequestFault> truncate;
  {
    std::lock_guard lock(mutex_);
    auto it = files_.find(file);
    if (it == files_.end()) return Calyxon::Platform::kErrorInvalidHandle;
    // The copy shares ownership of the unit, so the unit outlives a close of the handle while this
    // request is running.
    handle = it->second;
    const Scope target = handle.unit ? Scope::Unit(handle.unit->Index()) : Scope::ControlDevice();
    fail = faults_.Take(RequestFault::Kind::Fail, code, target);
    // A request that is going to fail leaves Pend and Truncate faults in place for a later one.
    if (!fail) {
      pend = faults_.Take(RequestFault::Kind::Pend, code, target);
      truncate = faults_.Take(RequestFault::Kind::Truncate, code, target);
    }
  }
  const auto* inBytes = static_cast<const uint8_t*>(in);
  const std::span<const uint8_t> input =
      inBytes != nullptr ? std::span<const uint8_t>(inBytes, inLength) : std::span<const uint8_t>();

  // The order decides which error wins: an absent unit hides bad pointers, and bad pointers hide
  // an injected failure. A null pointer is fine as long as its length is 0.
  uint32_t early = Calyxon::Platform::kErrorSuccess;
  if (handle.unit && !handle.unit->Present()) {
    early = Calyxon::Platform::kErrorDeviceNotConnected;
  } else if ((inLength != 0 && in == nullptr) || (outLength != 0 && out == nullptr)) {
    early = Calyxon::Platform::kErrorInvalidParameter;
  } else if (fail) {
    early = fail->value;
  } else {
    early = CheckShape(code, !handle.unit, inLength, outLength);
  }
  if (early != Calyxon::Platform::kErrorSuccess) {
    // Refused before the request was queued: the overlapped record is not touched.
    Log(handle.unit, code, input, early, {});
    return early;
  }

  auto* outBytes = static_cast<uint8_t*>(out);
  const bool frame = code == kIoctlCommandFrame && handle.unit;
  // Counted only after the refusals above, so a refused frame needs no FrameEnded. The matching
  // end is below, in CompletePending or in Abort.
  if (frame) FrameStarted(file);
  const std::optional<uint32_t> cut =
      truncate ? std::optional<uint32_t>(truncate->value) : std::nullopt;
  if (pend && overlapped != nullptr && handle.overlapped) {
    // The record is made ready before the request enters pending_: from then on another thread may
    // complete it, and a reset done later would wipe out that completion.
    if (overlapped->event != nullptr) overlapped->event->Reset();
    overlapped->bytes.store(0, std::memory_order_relaxed);
    overlapped->status.store(Calyxon::Platform::kErrorIoPending, std::memory_order_release);
    uint64_t id = 0;
    {
      std::lock_guard lock(mutex_);
      id = nextPending_++;
      // The input is copied, since the caller's buffer need not survive this call. The output
      // buffer and the record are kept as bare pointers, so the caller must keep both alive until
      // completion. The thread id is what CancelIo matches on.
      pending_.emplace(id, PendingRequest{file, std::this_thread::get_id(), handle.unit, code,
                                          std::vector<uint8_t>(input.begin(), input.end()),
                                          outBytes, outLength, overlapped, cut});
    }
    // A weak pointer, so a queued timer does not keep the driver alive; if the driver is gone when
    // it fires, it does nothing.
    std::weak_ptr<SimDriver> weak = weak_from_this();
    thread_->Post(DriverThread::Clock::now() + std::chrono::milliseconds(pend->value), [weak, id] {
      if (const std::shared_ptr<SimDriver> self = weak.lock()) self->CompletePending(id);
    });
    return Calyxon::Platform::kErrorIoPending;
  }
  // A synchronous handle (or a request without a record) waits out the delay itself.
  if (pend) std::this_thread::sleep_for(std::chrono::milliseconds(pend->value));

  const Outcome outcome = Execute(file, handle.unit, code, input, outBytes, outLength, cut);
  // Ended before the completion is signalled: a host woken by it may send the next frame.
  if (frame) FrameEnded(file);
  if (bytesReturned != nullptr) *bytesReturned = outcome.bytes;
  // A failure that is reported at once leaves the record and its event alone; the caller learns of
  // it from the return value. A pended request differs: CompletePending also writes failures to
  // the record.
  if (overlapped != nullptr && outcome.result == Calyxon::Platform::kErrorSuccess) {
    if (overlapped->event != nullptr) overlapped->event->Reset();
    Complete(overlapped, outcome.result, outcome.bytes);
  }
  return outcome.result;
}

// Shared by the immediate path and CompletePending. Must be called without mutex_ held, because
// the version request locks it here.
SimDriver::Outcome SimDriver::Execute(Calyxon::Platform::FileHandle file,
                                      const std::shared_ptr<SimUnit>& unit, uint32_t code,
                                      std::span<const uint8_t> input, uint8_t* out,
                                      uint32_t outLength, std::optional<uint32_t> truncate) {
  // The answer is built in a scratch area first (only the bytes returned reach the
  // caller); requests are small, so the stack does for all but unusual sizes.
  constexpr uint32_t kStackScratch = 1024;
  std::array<uint8_t, kStackScratch> stackScratch;
  std::vector<uint8_t> heapScratch;
  std::span<uint8_t> output;
  if (outLength <= kStackScratch) {
    output = std::span<uint8_t>(stackScratch).first(outLength);
  } else {
    heapScratch.resize(outLength);
    output = heapScratch;
  }
  std::fill(output.begin(), output.end(), 0);
  Outcome outcome;
  // Asked again, since the unit may have been unplugged while the request was delayed.
  if (unit && !unit->Present()) {
    outcome.result = Calyxon::Platform::kErrorDeviceNotConnected;
  } else if (code == kIoctlDriverVersion) {
    std::lock_guard lock(mutex_);
    output[0] = driverMajor_;
    output[1] = driverMinor_;
    outcome.bytes = kDriverVersionSize;
  } else if (unit) {
    outcome.result = unit->Request(code, input, output, &outcome.bytes);
  } else {
    outcome.result = control_.Request(file, code, input, output, &outcome.bytes);
  }
  if (outcome.result != Calyxon::Platform::kErrorSuccess) outcome.bytes = 0;
  if (outcome.result == Calyxon::Platform::kErrorSuccess && code == kIoctlCommandFrame &&
      trimmedAnswers_.load()) {
    TrimFrameAnswer(input, output, &outcome.bytes);
  }
  if (outcome.result == Calyxon::Platform::kErrorSuccess && truncate) {
    if (code == kIoctlCommandFrame || code == kIoctlFetchNotification) {
      // A frame answer cut short: its length word shrinks, the area past it is cleared.
      const uint32_t length = std::min(ReadLE32(output, kFrameResponseLengthOffset), *truncate);
      WriteLE32(output, kFrameResponseLengthOffset, length);
      std::fill(output.begin() + kFrameResponseFrameOffset + length, output.end(), 0);
    } else {
      outcome.bytes = std::min(outcome.bytes, *truncate);
    }
  }
  if (outcome.bytes > 0) std::copy_n(output.begin(), outcome.bytes, out);
  Log(unit, code, input, outcome.result, output.first(outcome.bytes));
  return outcome;
}

void SimDriver::Log(const std::shared_ptr<SimUnit>& unit, uint32_t code,
                    std::span<const uint8_t> input, uint32_t result,
                    std::span<const uint8_t> output) {
  if (!log_.Wanted()) return;  // nobody reads it: spare the copies
  LogEntry entry;
  entry.code = code;
  entry.unit = unit ? static_cast<int>(unit->Index()) : LogEntry::kControlDevice;
  entry.input.assign(input.begin(), input.end());
  entry.result = result;
  entry.output.assign(output.begin(), output.end());
  log_.Add(std::move(entry));
}

void SimDriver::FrameStarted(Calyxon::Platform::FileHandle file) {
  std::lock_guard lock(flightMutex_);
  // Counts are kept per handle, and the peak is the highest count of any one handle: two frames on
  // one and one on another give 2, not 3.
  peakFramesInFlight_ = std::max(peakFramesInFlight_, ++framesInFlight_[file]);
}

void SimDriver::FrameEnded(Calyxon::Platform::FileHandle file) {
  std::lock_guard lock(flightMutex_);
  if (--framesInFlight_[file] == 0) framesInFlight_.erase(file);
}

size_t SimDriver::PeakFramesInFlight() const {
  std::lock_guard lock(flightMutex_);
  return peakFramesInFlight_;
}

void SimDriver::ResetPeakFramesInFlight() {
  std::lock_guard lock(flightMutex_);
  // Running counts stay: with one frame still in flight, the next on that handle raises the peak
  // straight to 2.
  peakFramesInFlight_ = 0;
}

void SimDriver::CompletePending(uint64_t id) {
  PendingRequest request;
  {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled, closed or unplugged meanwhile
    request = std::move(it->second);
    // Taking the entry out under the lock settles who completes the request: whoever removes it
    // from pending_ does, and the other side finds nothing.
    pending_.erase(it);
  }
  const Outcome outcome = Execute(request.file, request.unit, request.code, request.input,
                                  request.out, request.outLength, request.truncate);
  if (request.code == kIoctlCommandFrame) FrameEnded(request.file);
  Complete(request.overlapped, outcome.result, outcome.bytes);
}

// Ends requests that were already taken out of pending_, so their timers find nothing to do. They
// never reach Execute, so they are logged here, with no output.
void SimDriver::Abort(std::vector<PendingRequest> requests, uint32_t result) {
  for (PendingRequest& request : requests) {
    Log(request.unit, request.code, request.input, result, {});
    if (request.code == kIoctlCommandFrame) FrameEnded(request.file);
    Complete(request.overlapped, result, 0);
  }
}

// Cancels only what the calling thread itself started on this handle; requests from other threads
// keep running. Succeeds even when nothing was pending.
uint32_t SimDriver::CancelIo(Calyxon::Platform::FileHandle file) {
  std::vector<PendingRequest> cancelled;
  {
    std::lock_guard lock(mutex_);
    if (files_.count(file) == 0) return Calyxon::Platform::kErrorInvalidHandle;
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.file == file && it->second.thread == self) {
        cancelled.push_back(std::move(it->second));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  Abort(std::move(cancelled), Calyxon::Platform::kErrorOperationAborted);
  return Calyxon::Platform::kErrorSuccess;
}

}  // namespace Calyxon::Sim
