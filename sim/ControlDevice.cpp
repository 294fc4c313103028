// The control device's requests for notifications, sample rate, buffer size, latency,
// streaming and unit records, and the test API over that state.
#include "sim/ControlDevice.h"

#include <algorithm>

#include "platform/Event.h"
#include "platform/WinError.h"
#include "sim/Bytes.h"
#include "sim/DriverCodes.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

namespace {

// Ties a request code to the exact input and output sizes its record needs. CheckShape looks
// requests up here, and the handlers then read and write at fixed offsets on the strength of that
// check.
struct ControlShape {
  uint32_t code;
  uint32_t in;
  uint32_t out;
};

constexpr ControlShape kControlShapes[] = {
    {kIoctlControlRegisterEvent, kHandleValueSize, 0},
    {kIoctlControlFetchNotification, 0, kDriverNotificationSize},
    {kIoctlGetSampleRate, 0, kSampleRateInfoSize},
    {kIoctlSetSampleRate, kSampleRateRequestSize, 0},
    {kIoctlGetBufferSize, 0, kBufferSizeInfoSize},
    {kIoctlSetBufferSize, kBufferSizeInfoSize, 0},
    {kIoctlCommitBufferSize, kBufferSizeInfoSize, 0},
    {kIoctlGetLatency, 0, kLatencyInfoSize},
    {kIoctlSetLatency, kLatencyInfoSize, 0},
    {kIoctlCommitLatency, kLatencyInfoSize, 0},
    {kIoctlStopStreaming, 0, 0},
    {kIoctlStartStreaming, 0, 0},
    {kIoctlStoreUnitInfo, kUnitInfoSize, 0},
    {kIoctlGetBusSync, 0, kBusSyncSize},
    {kIoctlSetBusSync, kBusSyncSize, 0},
    {kIoctlGetHostSync, 0, kHostSyncSize},
    {kIoctlSetHostSync, kHostSyncSize, 0},
    {kIoctlGetUnitSync, kUnitKeySize, kUnitSyncRecordSize},
    {kIoctlSetUnitSource, kUnitSourceRequestSize, 0},
};

// Writes kept for the test API; older ones are dropped so a long run stays small.
constexpr size_t kMaxKeptWrites = 1024;

// Reads 16 bytes, which fits because the buffer-size and latency records are both four words long.
std::array<uint32_t, 4> Words(std::span<const uint8_t> in) {
  return {ReadLE32(in, 0), ReadLE32(in, 4), ReadLE32(in, 8), ReadLE32(in, 12)};
}

// Runs under the caller's lock. At the limit the front entry goes first, so the list stays oldest
// first and never exceeds kMaxKeptWrites.
void Keep(std::vector<ControlWrite>& writes, const ControlWrite& write) {
  if (writes.size() == kMaxKeptWrites) writes.erase(writes.begin());
  writes.push_back(write);
}

// A buffer size the driver takes: within the limits, and on the step's grid unless it is
// a limit itself (the grid need not meet the limits).
bool ValidBufferSize(const BufferSizeInfo& limits, uint32_t size) {
  if (size < limits.minimum || size > limits.maximum) return false;
  // The grid counts from zero, not from the minimum. With limits 1000 to 9500 and step 2000, 4000
  // passes as a multiple, 9500 passes as a limit and 5000 fails. A step of 0 must be caught here,
  // before the modulo divides by it.
  if (size == limits.minimum || size == limits.maximum || limits.step == 0) return true;
  return size % limits.step == 0;
}

bool ValidLatency(const LatencyInfo& info, uint32_t latency) {
  // Zero is refused explicitly because it is a multiple of any step and would pass the test below.
  if (latency == 0) return false;
  return info.step == 0 || latency % info.step == 0;
}

}  // namespace

// The parameter is moved from first, so the other members must be copied from setup_. That works
// because setup_ is declared before them in the class. The copies change later while setup_ keeps
// the starting values.
ControlDevice::ControlDevice(ControlSetup setup)
    : setup_(std::move(setup)),
      sampleRates_(setup_.sampleRates),
      sampleRate_(setup_.sampleRate),
      buffer_(setup_.buffer),
      latency_(setup_.latency) {}

// Both lengths must match exactly, so a larger buffer is refused as well: setting the sample rate
// takes 8 bytes in and 0 out, and 12 bytes in fails.
uint32_t ControlDevice::CheckShape(uint32_t code, uint32_t inLength, uint32_t outLength) {
  for (const ControlShape& shape : kControlShapes) {
    if (shape.code != code) continue;
    return inLength == shape.in && outLength == shape.out
               ? Calyxon::Platform::kErrorSuccess
               : Calyxon::Platform::kErrorInvalidParameter;
  }
  return Calyxon::Platform::kErrorInvalidParameter;
}

// Lengths are not checked again here, so CheckShape must have accepted the request first. Each
// case takes the lock itself or leaves it to its helper. Locking once before the switch would
// deadlock in the helpers, because the mutex is not recursive.
uint32_t ControlDevice::Request(Calyxon::Platform::FileHandle file, uint32_t code,
                                std::span<const uint8_t> in, std::span<uint8_t> out,
                                uint32_t* bytes) {
  *bytes = 0;
  switch (code) {
    case kIoctlControlRegisterEvent: {
      std::lock_guard lock(mutex_);
      // A new registration replaces the old one. Event and file are stored together so that
      // HandleClosed can tell whose registration it is.
      wakeEvent_ = ReadLE32(in, 0);
      wakeEventFile_ = file;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlControlFetchNotification:
      return FetchNotification(out, bytes);
    case kIoctlGetSampleRate: {
      std::lock_guard lock(mutex_);
      WriteLE32(out, kRateCurrentOffset, sampleRate_);
      WriteLE32(out, kRateCountOffset, static_cast<uint32_t>(sampleRates_.size()));
      // The count written above is the full one while the list stops at eight. With 11 rates the
      // record says 11 and carries 8; with 3 rates the last five slots are left as they were.
      const size_t carried = std::min<size_t>(sampleRates_.size(), kMaxRecordRates);
      for (size_t i = 0; i < carried; ++i) WriteLE32(out, kRateListOffset + 4 * i, sampleRates_[i]);
      *bytes = kSampleRateInfoSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlSetSampleRate:
      return SetSampleRateRequest(in);
    case kIoctlGetBufferSize: {
      std::lock_guard lock(mutex_);
      WriteLE32(out, kBufferMinimumOffset, buffer_.minimum);
      WriteLE32(out, kBufferMaximumOffset, buffer_.maximum);
      WriteLE32(out, kBufferStepOffset, buffer_.step);
      WriteLE32(out, kBufferCurrentOffset, buffer_.current);
      *bytes = kBufferSizeInfoSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlSetBufferSize:
    case kIoctlCommitBufferSize:
      // Setting and committing have the same effect on the state; the code only tells them apart
      // in the kept writes.
      return WriteBufferSize(code, in);
    case kIoctlGetLatency: {
      std::lock_guard lock(mutex_);
      WriteLE32(out, kLatencyCurrentOffset, latency_.current);
      WriteLE32(out, kLatencyReserved1Offset, latency_.reserved1);
      WriteLE32(out, kLatencyStepOffset, latency_.step);
      WriteLE32(out, kLatencyReserved3Offset, latency_.reserved3);
      *bytes = kLatencyInfoSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlSetLatency:
    case kIoctlCommitLatency:
      return WriteLatency(code, in);
    case kIoctlStopStreaming:
    case kIoctlStartStreaming: {
      std::lock_guard lock(mutex_);
      streaming_.streaming = code == kIoctlStartStreaming;
      // Counts requests, not changes of state: a second start in a row still adds one.
      ++(code == kIoctlStartStreaming ? streaming_.starts : streaming_.stops);
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlStoreUnitInfo:
      return StoreUnitInfo(in);
    default:
      return SyncRequest(code, in, out, bytes);
  }
}

// The caller must hold the lock and signal the returned handle only after releasing it. A serial
// is used up by each notification, so a dropped one shows as a gap: after 65 without a fetch, the
// queue holds serials 2 to 65.
uint32_t ControlDevice::QueueLocked(uint32_t kind, uint32_t detail) {
  // A host that does not drain must not make the driver grow: the oldest goes first.
  if (notifications_.size() == kMaxQueuedNotifications) notifications_.pop_front();
  notifications_.push_back({kind, nextSerial_++, detail});
  return wakeEvent_;
}

void ControlDevice::QueueDriverNotification(uint32_t kind, uint32_t detail) {
  uint32_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    wake = QueueLocked(kind, detail);
  }
  // With no event registered the notification simply stays queued. The same holds if signalling
  // fails, which is why the result can be ignored.
  if (wake != 0) (void)Calyxon::Platform::SignalHandle(wake);
}

uint32_t ControlDevice::FetchNotification(std::span<uint8_t> out, uint32_t* bytes) {
  std::lock_guard lock(mutex_);
  // An empty queue has its own answer, and the byte count stays at the 0 set by Request. Each call
  // hands out one notification, so a host can repeat the request until it gets this code.
  if (notifications_.empty()) return Calyxon::Platform::kErrorNoMoreItems;
  const Notification next = notifications_.front();
  notifications_.pop_front();
  WriteLE32(out, kNotificationKindOffset, next.kind);
  WriteLE32(out, kNotificationSerialOffset, next.serial);
  WriteLE32(out, kNotificationDetailOffset, next.detail);
  *bytes = kDriverNotificationSize;
  return Calyxon::Platform::kErrorSuccess;
}

uint32_t ControlDevice::SetSampleRateRequest(std::span<const uint8_t> in) {
  const uint32_t rate = ReadLE32(in, kRateRequestRateOffset);
  uint32_t wake = 0;
  {
    std::lock_guard lock(mutex_);
    // The search covers the whole list, so a rate past the eighth can be set although the record
    // does not show it.
    if (std::find(sampleRates_.begin(), sampleRates_.end(), rate) == sampleRates_.end()) {
      return Calyxon::Platform::kErrorInvalidParameter;
    }
    // Only a change of rate is news to the host.
    if (rate == sampleRate_) return Calyxon::Platform::kErrorSuccess;
    sampleRate_ = rate;
    wake = QueueLocked(kNotifyRateChanged, rate);
  }
  // Reached only after a real change, since a refused or unchanged rate has already returned.
  if (wake != 0) (void)Calyxon::Platform::SignalHandle(wake);
  return Calyxon::Platform::kErrorSuccess;
}

uint32_t ControlDevice::WriteBufferSize(uint32_t code, std::span<const uint8_t> in) {
  // The limits and the step are the driver's: only the current size is taken.
  std::lock_guard lock(mutex_);
  // The write is captured before it is judged, with all four words as sent, so refused writes and
  // ignored words also show up in BufferSizeWrites.
  ControlWrite write{code, Words(in), Calyxon::Platform::kErrorSuccess};
  const uint32_t size = ReadLE32(in, kBufferCurrentOffset);
  if (ValidBufferSize(buffer_, size)) {
    buffer_.current = size;
  } else {
    write.result = Calyxon::Platform::kErrorInvalidParameter;
  }
  Keep(bufferWrites_, write);
  return write.result;
}

uint32_t ControlDevice::WriteLatency(uint32_t code, std::span<const uint8_t> in) {
  // The step and the driver's own words stay as they are: only the latency is taken.
  std::lock_guard lock(mutex_);
  // As with buffer sizes, a refused write is kept with its error while the current latency stays
  // unchanged.
  ControlWrite write{code, Words(in), Calyxon::Platform::kErrorSuccess};
  const uint32_t latency = ReadLE32(in, kLatencyCurrentOffset);
  if (ValidLatency(latency_, latency)) {
    latency_.current = latency;
  } else {
    write.result = Calyxon::Platform::kErrorInvalidParameter;
  }
  Keep(latencyWrites_, write);
  return write.result;
}

uint32_t ControlDevice::StoreUnitInfo(std::span<const uint8_t> in) {
  const std::span<const uint8_t> field = in.subspan(kUnitInfoNameOffset, kUnitInfoNameSize);
  // The name ends at the first NUL and whatever follows it in the field is ignored. A field that
  // starts with a NUL gives an empty name, which is passed on.
  const auto end = std::find(field.begin(), field.end(), uint8_t{0});
  // A name that fills the field without its NUL would run into the next field.
  if (end == field.end()) return Calyxon::Platform::kErrorInvalidParameter;
  const std::string name(field.begin(), end);
  std::shared_ptr<SimUnit> unit;
  {
    std::lock_guard lock(mutex_);
    UnitEntry* entry = FindByKeyLocked(ReadLE32(in, kUnitInfoKeyOffset));
    if (entry == nullptr) return Calyxon::Platform::kErrorDeviceNotConnected;
    // The entry pointer is good only under the lock, because the unit may leave the bus once it is
    // released. The shared pointer copied here keeps the unit alive for the rename below.
    unit = entry->unit;
    ++infoStores_;
  }
  // Outside the lock: a unit's lock is never needed while this one is held.
  unit->SetName(name);
  return Calyxon::Platform::kErrorSuccess;
}

size_t ControlDevice::QueuedNotifications() const {
  std::lock_guard lock(mutex_);
  return notifications_.size();
}

uint32_t ControlDevice::RegisteredWakeEvent() const {
  std::lock_guard lock(mutex_);
  return wakeEvent_;
}

void ControlDevice::HandleClosed(Calyxon::Platform::FileHandle file) {
  // The registration belongs to the handle: once it is closed the driver must not set an
  // event whose handle value may by now belong to another.
  std::lock_guard lock(mutex_);
  // Closing any other handle changes nothing, including one whose registration has since been
  // replaced through a different handle.
  if (file != wakeEventFile_) return;
  wakeEvent_ = 0;
  wakeEventFile_ = Calyxon::Platform::kInvalidFile;
}

// Leaves the current rate alone, even when the new list no longer contains it.
void ControlDevice::SetSampleRates(std::vector<uint32_t> rates) {
  std::lock_guard lock(mutex_);
  sampleRates_ = std::move(rates);
}

// The rate is not checked against the list, unlike one set by a host request.
void ControlDevice::SetCurrentSampleRate(uint32_t rate) {
  std::lock_guard lock(mutex_);
  sampleRate_ = rate;
}

std::vector<uint32_t> ControlDevice::SampleRates() const {
  std::lock_guard lock(mutex_);
  return sampleRates_;
}

uint32_t ControlDevice::CurrentSampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

// Replaces all four values, the current size included, without the check that host writes go
// through.
void ControlDevice::SetBufferSizeInfo(const BufferSizeInfo& info) {
  std::lock_guard lock(mutex_);
  buffer_ = info;
}

BufferSizeInfo ControlDevice::BufferSize() const {
  std::lock_guard lock(mutex_);
  return buffer_;
}

std::vector<ControlWrite> ControlDevice::BufferSizeWrites() const {
  std::lock_guard lock(mutex_);
  return bufferWrites_;
}

// Also replaces the two reserved words, which a host write cannot change.
void ControlDevice::SetLatencyInfo(const LatencyInfo& info) {
  std::lock_guard lock(mutex_);
  latency_ = info;
}

LatencyInfo ControlDevice::Latency() const {
  std::lock_guard lock(mutex_);
  return latency_;
}

std::vector<ControlWrite> ControlDevice::LatencyWrites() const {
  std::lock_guard lock(mutex_);
  return latencyWrites_;
}

// Forgets only the kept writes; the current buffer size and latency stay in force.
void ControlDevice::ClearWrites() {
  std::lock_guard lock(mutex_);
  bufferWrites_.clear();
  latencyWrites_.clear();
}

StreamingState ControlDevice::Streaming() const {
  std::lock_guard lock(mutex_);
  return streaming_;
}

uint32_t ControlDevice::UnitInfoStores() const {
  std::lock_guard lock(mutex_);
  return infoStores_;
}

}  // namespace Calyxon::Sim
