// The adaptor's control device: what the driver keeps for all units together. On Linux
// most of it lives here in user space; the sample rate is the units' own; the streaming
// buffer, latency and starting or stopping streams belong to the audio server that
// streams (ALSA's FireWire driver under PipeWire or JACK), FirewireStreaming.cpp.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "firewire/AvcPlug.h"
#include "firewire/Bytes.h"
#include "firewire/DriverRecords.h"
#include "firewire/Fcp.h"
#include "firewire/FirewireDriver.h"
#include "platform/Event.h"
#include "platform/WinError.h"

namespace Calyxon::FireWire {
namespace {

// The one clock source the adaptor can vouch for: a unit streaming with the computer
// follows the computer's stream. Switching a unit to its own inputs needs plug routing
// the transport does not map, so no other source is offered.
constexpr const char* kComputerClockPlug = "PCR Compound Input";
// UnitSync reports this id and SetUnitSource accepts no other, so the two requests agree as long
// as both use the constant.
constexpr uint32_t kComputerClockPlugId = 1;
// The limit applies to each Transact call, not to a whole request: SampleRateInfo and
// SetSampleRate send several commands in turn, so their waits can add up to several of these.
constexpr std::chrono::milliseconds kPlugCommandTimeout{1000};

}  // namespace

// Appends one record (kind, serial, detail as little-endian words) for kNextNotification to hand
// out, then wakes the host. It takes mutex_ itself, so SetSampleRate calls it without holding the
// lock.
void FirewireDriver::QueueNotification(uint32_t kind, uint32_t detail) {
  uint32_t signal = 0;
  {
    std::lock_guard lock(mutex_);
    std::array<uint8_t, kDriverNotificationSize> record{};
    WriteLE32(record, 0, kind);
    // The serial advances for every record, including those dropped later, so lost notifications
    // leave a gap in the numbers the host sees.
    WriteLE32(record, 4, ++notificationSerial_);
    WriteLE32(record, 8, detail);
    notifications_.push_back(record);
    // The oldest record gives way when the queue is full: with 64 queued, the 65th is appended and
    // the front one dropped, leaving the newest 64.
    if (notifications_.size() > kMaxQueuedNotifications) notifications_.pop_front();
    // The handle is copied under the lock but signalled after its release, so a host thread that
    // wakes and fetches the record does not run into mutex_ still held here.
    signal = wakeEvent_;
  }
  if (signal != 0) (void)Calyxon::Platform::SignalHandle(signal);
}

// Returns one open file for each unit that is present. The shared pointers keep the files alive
// once mutex_ is released, which lets callers run slow bus commands without holding it.
std::vector<std::shared_ptr<FirewireDriver::UnitFile>> FirewireDriver::OpenUnitFiles() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<UnitFile>> files;
  for (const auto& [handle, file] : files_) {
    if (!file || !units_[file->guid].present) continue;
    const uint64_t guid = file->guid;
    // A unit opened through two handles has two entries in files_; keeping the first per guid
    // stops SetSampleRate from sending it each command twice.
    const bool seen =
        std::any_of(files.begin(), files.end(), [&](const auto& f) { return f->guid == guid; });
    if (!seen) files.push_back(file);
  }
  return files;
}

// Checks buffer sizes, then answers from state kept under mutex_ or passes the request to a
// helper. Requests handled here that return no data leave *bytes untouched.
uint32_t FirewireDriver::ControlRequest(uint32_t code, std::span<const uint8_t> in,
                                        std::span<uint8_t> out, uint32_t* bytes) {
  // Sizes must match exactly; a larger buffer is refused too. The fixed-offset reads and writes
  // that follow depend on this check.
  auto sized = [&](uint32_t inSize, uint32_t outSize) {
    return in.size() == inSize && out.size() == outSize;
  };
  // Copies without a bounds check of its own, so sized() must have accepted out first. For shared
  // records it runs while the caller's lock is still held.
  auto copyOut = [&](std::span<const uint8_t> record) {
    std::copy(record.begin(), record.end(), out.begin());
    *bytes = static_cast<uint32_t>(record.size());
    return Calyxon::Platform::kErrorSuccess;
  };
  switch (code) {
    case Request::kDriverVersion: {
      if (!sized(0, kDriverVersionSize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::array<uint8_t, kDriverVersionSize> version{kDriverMajor, kDriverMinor};
      return copyOut(version);
    }
    case Request::kRegisterWakeEvent: {
      if (!sized(kHandleValueSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      // A later registration replaces the earlier one, and a value of 0 turns signalling off in
      // QueueNotification.
      wakeEvent_ = ReadLE32(in, 0);
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kNextNotification: {
      if (!sized(0, kDriverNotificationSize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      // An empty queue has its own result, so the host can keep fetching after one wake-up until
      // it sees kErrorNoMoreItems.
      if (notifications_.empty()) return Calyxon::Platform::kErrorNoMoreItems;
      // The record is copied because a reference to the front element would dangle after
      // pop_front.
      const std::array<uint8_t, kDriverNotificationSize> record = notifications_.front();
      notifications_.pop_front();
      return copyOut(record);
    }
    case Request::kGetSampleRate:
      if (!sized(0, kSampleRateInfoSize)) return Calyxon::Platform::kErrorInvalidParameter;
      *bytes = kSampleRateInfoSize;
      return SampleRateInfo(out);
    case Request::kSetSampleRate:
      if (!sized(kSampleRateRequestSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      return SetSampleRate(in);
    case Request::kGetBufferSize:
    case Request::kSetBufferSize:
    case Request::kSetBufferSizeCommit:
    case Request::kGetLatency:
    case Request::kSetLatency:
    case Request::kSetLatencyCommit:
    case Request::kStopStreaming:
    case Request::kStartStreaming:
      // These go on without a size check here; StreamingRequest receives both buffers as the host
      // passed them.
      return StreamingRequest(code, in, out, bytes);
    case Request::kStoreUnitInfo:
      if (!sized(kUnitInfoSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      return StoreUnitInfo(in);
    case Request::kGetBusSync: {
      if (!sized(0, kBusSyncSize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      return copyOut(busSync_);
    }
    case Request::kSetBusSync: {
      if (!sized(kBusSyncSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      // The record is kept as plain bytes and returned by kGetBusSync; storing it sends nothing to
      // a unit.
      std::copy(in.begin(), in.end(), busSync_.begin());
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kGetHostSync: {
      if (!sized(0, kHostSyncSize)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      return copyOut(hostSync_);
    }
    case Request::kSetHostSync: {
      if (!sized(kHostSyncSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      std::lock_guard lock(mutex_);
      std::copy(in.begin(), in.end(), hostSync_.begin());
      return Calyxon::Platform::kErrorSuccess;
    }
    case Request::kGetUnitSync:
      if (!sized(kHandleValueSize, kUnitSyncRecordSize))
        return Calyxon::Platform::kErrorInvalidParameter;
      *bytes = kUnitSyncRecordSize;
      return UnitSync(in, out);
    case Request::kSetUnitSource:
      if (!sized(kUnitSourceRequestSize, 0)) return Calyxon::Platform::kErrorInvalidParameter;
      return SetUnitSource(in);
    default:
      return Calyxon::Platform::kErrorInvalidParameter;
  }
}

// Finds the unit by the key in the record but stores the name under its guid. Unlike UnitSync, it
// does not ask that the unit be present.
uint32_t FirewireDriver::StoreUnitInfo(std::span<const uint8_t> in) {
  const uint32_t key = ReadLE32(in, kUnitInfoKeyOffset);
  const auto field = in.subspan(kUnitInfoNameOffset, kUnitInfoNameSize);
  const auto end = std::find(field.begin(), field.end(), 0);
  // The name needs a terminating zero inside its field, so it can hold at most kUnitInfoNameSize -
  // 1 bytes.
  if (end == field.end()) return Calyxon::Platform::kErrorInvalidParameter;
  const std::string name(field.begin(), end);
  // One name per line in the names file: a control character cannot be part of one.
  if (std::any_of(name.begin(), name.end(),
                  [](char c) { return static_cast<uint8_t>(c) < 0x20; })) {
    return Calyxon::Platform::kErrorInvalidParameter;
  }
  std::lock_guard lock(mutex_);
  for (const auto& [guid, unit] : units_) {
    if (unit.key != key) continue;
    return names_.Store(guid, name) ? Calyxon::Platform::kErrorSuccess
                                    : Calyxon::Platform::kErrorGenFailure;
  }
  return Calyxon::Platform::kErrorDeviceNotConnected;
}

// Asks the first open unit for its current rate, then probes each candidate rate with a specific
// inquiry, which asks whether a setting is supported without changing it.
uint32_t FirewireDriver::SampleRateInfo(std::span<uint8_t> out) {
  std::fill(out.begin(), out.end(), 0);
  const std::vector<std::shared_ptr<UnitFile>> files = OpenUnitFiles();
  if (files.empty()) return Calyxon::Platform::kErrorDeviceNotConnected;
  // Every unit runs on one clock: the first unit's rate is the bus's.
  UnitTransport& unit = *files.front()->transport;
  std::array<uint8_t, kPlugSignalFormatSize> response{};
  size_t length = 0;
  const auto status = BuildPlugSignalFormat(kCtypeStatus, kOpcodeOutputPlugSignalFormat, {});
  uint32_t result = unit.Transact(status, kPlugCommandTimeout, response, &length);
  if (result != Calyxon::Platform::kErrorSuccess) return result;
  // Only a STABLE answer carries a usable rate; a rate code that cannot be translated also ends as
  // nullopt.
  const std::optional<uint32_t> current =
      response[kCtypeByte] == kResponseStable ? RateOfPlugSignalFormat(response) : std::nullopt;
  if (!current) return Calyxon::Platform::kErrorNotSupported;  // the unit does not say
  WriteLE32(out, kSampleRateCurrentOffset, *current);
  uint32_t count = 0;
  for (uint32_t rate : kAm824Rates) {
    if (count == kMaxSampleRates) break;
    const auto inquiry =
        BuildPlugSignalFormat(kCtypeSpecificInquiry, kOpcodeOutputPlugSignalFormat, rate);
    result = unit.Transact(inquiry, kPlugCommandTimeout, response, &length);
    // A rate that fails or is refused is left out without failing the request. The result is
    // tested first because response may still hold the previous answer.
    if (result != Calyxon::Platform::kErrorSuccess || response[kCtypeByte] != kResponseStable)
      continue;
    // count moves only on success, so the list has no holes: if only the first and third
    // candidates are accepted, they land at list offsets 0 and 4.
    WriteLE32(out, kSampleRateListOffset + 4 * count++, rate);
  }
  WriteLE32(out, kSampleRateCountOffset, count);
  return Calyxon::Platform::kErrorSuccess;
}

// Sets the rate on both plug directions of every open unit, one command at a time. The first
// failure ends the request.
uint32_t FirewireDriver::SetSampleRate(std::span<const uint8_t> in) {
  const uint32_t rate = ReadLE32(in, kSampleRateRequestRateOffset);
  if (std::find(kAm824Rates.begin(), kAm824Rates.end(), rate) == kAm824Rates.end()) {
    return Calyxon::Platform::kErrorInvalidParameter;
  }
  const std::vector<std::shared_ptr<UnitFile>> files = OpenUnitFiles();
  if (files.empty()) return Calyxon::Platform::kErrorDeviceNotConnected;
  for (const auto& file : files) {
    for (uint8_t opcode : {kOpcodeInputPlugSignalFormat, kOpcodeOutputPlugSignalFormat}) {
      std::array<uint8_t, kPlugSignalFormatSize> response{};
      size_t length = 0;
      const auto control = BuildPlugSignalFormat(kCtypeControl, opcode, rate);
      const uint32_t result =
          file->transport->Transact(control, kPlugCommandTimeout, response, &length);
      if (result != Calyxon::Platform::kErrorSuccess) return result;
      // NOT IMPLEMENTED means the unit lacks the command, hence a different error from, say,
      // REJECTED, which refuses this rate.
      if (response[kCtypeByte] == kResponseNotImplemented)
        return Calyxon::Platform::kErrorNotSupported;
      if (response[kCtypeByte] != kResponseAccepted)
        return Calyxon::Platform::kErrorInvalidParameter;
    }
  }
  // Reached only when every plug has accepted, so the host never hears of a rate that a unit
  // refused.
  QueueNotification(kNotifyRateChanged, rate);
  FollowServerRate(rate);
  return Calyxon::Platform::kErrorSuccess;
}

// Reports the computer's clock both as the current source and as the single entry in the list of
// choices.
uint32_t FirewireDriver::UnitSync(std::span<const uint8_t> in, std::span<uint8_t> out) {
  const uint32_t key = ReadLE32(in, 0);
  std::lock_guard lock(mutex_);
  const bool known = std::any_of(units_.begin(), units_.end(), [&](const auto& u) {
    return u.second.key == key && u.second.present;
  });
  if (!known) return Calyxon::Platform::kErrorDeviceNotConnected;
  // The zero fill also terminates the plug name, since entry() copies just its 18 characters
  // without the final zero.
  std::fill(out.begin(), out.end(), 0);
  WriteLE32(out, 0, key);
  auto entry = [&](size_t offset) {
    WriteLE32(out, offset, key);
    WriteLE32(out, offset + 4, kComputerClockPlugId);
    std::memcpy(out.data() + offset + kSyncEntryNameOffset, kComputerClockPlug,
                std::strlen(kComputerClockPlug));
  };
  entry(kUnitSyncCurrentOffset);
  WriteLE32(out, kUnitSyncCountOffset, 1);
  entry(kUnitSyncEntriesOffset);
  return Calyxon::Platform::kErrorSuccess;
}

// Validates the choice and stores nothing, as the one source on offer is already in effect.
uint32_t FirewireDriver::SetUnitSource(std::span<const uint8_t> in) {
  const uint32_t key = ReadLE32(in, 0);
  std::lock_guard lock(mutex_);
  const bool known = std::any_of(units_.begin(), units_.end(), [&](const auto& u) {
    return u.second.key == key && u.second.present;
  });
  if (!known) return Calyxon::Platform::kErrorDeviceNotConnected;
  // The source must name the unit itself and the one known plug: for key 7, the words 7, 7, 1
  // succeed, while 7, 7, 2 is an invalid parameter.
  const bool offered = ReadLE32(in, 4) == key && ReadLE32(in, 8) == kComputerClockPlugId;
  return offered ? Calyxon::Platform::kErrorSuccess : Calyxon::Platform::kErrorInvalidParameter;
}

}  // namespace Calyxon::FireWire
