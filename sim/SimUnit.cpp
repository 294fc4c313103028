// A simulated unit: its driver requests, its change notification and its front panel.
#include "sim/SimUnit.h"

#include <algorithm>

#include "platform/Event.h"
#include "platform/WinError.h"
#include "sim/AvcCodes.h"
#include "sim/Bytes.h"
#include "sim/DriverCodes.h"

namespace Calyxon::Sim {

namespace {

// Unit n answers with this base plus n as its key, so unit 2 has 0x00C1A002.
constexpr uint32_t kUnitKeyBase = 0x00C1A000;  // driver-wide key of unit 0
constexpr uint8_t kModelByte = 0x5A;           // 4th byte of every unit's identifier

// Numbering for people starts at 1 while the index starts at 0: index 0 gives "Calyxon", index 1
// gives "Calyxon 2".
std::string DefaultName(uint32_t index) {
  return index == 0 ? std::string("Calyxon") : "Calyxon " + std::to_string(index + 1);
}

}  // namespace

// Takes no lock, as no other thread can hold the unit before the constructor returns. The state
// and the information record are written directly, so construction raises no settings flag and
// queues no notification.
SimUnit::SimUnit(uint32_t index, const UnitSetup& setup)
    : index_(index), path_(UnitInterfacePath(index)), levels_(setup.signals) {
  state_.firmware = setup.firmware;
  state_.masterVolume = setup.masterVolume;
  state_.digital.unlocked = setup.digitalUnlocked;
  state_.digital.asynchronous = setup.digitalAsynchronous;
  for (int c = 0; c < kMicChannels; ++c) {
    InputType type = setup.inputs[static_cast<size_t>(c)];
    // An instrument set up for channel 2 or 3 falls back to a line input. PlugInput refuses the
    // same combination instead, so both keep the rule that only the first kInstChannels channels
    // hold an instrument.
    if (type == InputType::Instrument && c >= kInstChannels) type = InputType::Line;
    state_.channels[static_cast<size_t>(c)].inputType = type;
  }

  WriteLE32(info_, kUnitInfoKeyOffset, kUnitKeyBase + index);
  std::string name = setup.name.empty() ? DefaultName(index) : setup.name;
  // Leaves at least the last byte of the name field zero, since info_ starts zeroed. Name() relies
  // on such a zero to find the end of a shorter name.
  name.resize(std::min(name.size(), kUnitInfoNameSize - 1));
  std::copy(name.begin(), name.end(), info_.begin() + kUnitInfoNameOffset);
  // An EUI-64 as a FireWire node carries it: company id, model, then a serial number.
  std::array<uint8_t, 8> id = {kCompanyIdBytes[0],
                               kCompanyIdBytes[1],
                               kCompanyIdBytes[2],
                               kModelByte,
                               0,
                               static_cast<uint8_t>(index >> 16),
                               static_cast<uint8_t>(index >> 8),
                               static_cast<uint8_t>(index)};
  // A given identifier replaces all eight bytes, company id included. A derived one ends in the
  // low 24 bits of the index, high byte first: index 258 ends in 0, 1, 2.
  if (setup.identifier) id = *setup.identifier;
  std::copy(id.begin(), id.end(), info_.begin() + kUnitInfoIdentifierOffset);
}

FirmwareVersion SimUnit::Firmware() const {
  std::lock_guard lock(mutex_);
  return state_.firmware;
}

// Firmware() takes the lock, and the mutex is not recursive, so this must not be called with
// mutex_ held. LevelRequest therefore works out the size itself.
uint32_t SimUnit::LevelBlockSize() const {
  return Firmware().ReportsStatusWord() ? kLevelBlockWithStatusSize : kLevelBlockSize;
}

// Compares the notified state before and after the change, so a write that leaves it equal, such
// as setting the volume it already has, uses up no notification. The change runs with mutex_ held
// and must not call a method that takes the lock.
template <class Change>
void SimUnit::ChangeState(Change&& change) {
  // Zero stands for no event to signal. The handle is copied under the lock because the call that
  // signals it comes after the lock is released.
  uint32_t signal = 0;
  {
    std::lock_guard lock(mutex_);
    const NotifyState before = CurrentNotifyState(state_);
    change();
    // The armed flag is read after the change has run, so a command that arms the notification is
    // itself covered. If it leaves the notified state alone, the notification simply stays armed.
    if (notifyArmed_ && CurrentNotifyState(state_) != before) {
      // A notification answers once: the final response waits for the host's fetch,
      // and the host arms the next one.
      std::array<uint8_t, kNotifyFrameSize> response{};
      // Built from the state after the change, so the host reads the new values from the response.
      WriteNotifyResponse(state_, kResponseChanged, response);
      pendingNotification_ = response;
      notifyArmed_ = false;
      signal = registeredEvent_;
    }
  }
  // Signalled outside the lock: the host's waiter may come straight back with a fetch.
  if (signal != 0) (void)Calyxon::Platform::SignalHandle(signal);
}

// The edit runs under the lock and may touch only the state it is given. The settings flag is
// raised even when the edit changes nothing.
void SimUnit::EditState(const std::function<void(UnitState&)>& edit) {
  ChangeState([&] {
    edit(state_);
    SettingsChangedLocked();
  });
}

// Call with mutex_ held, as settingsListener_ is guarded by it. The flag is raised before the
// listener runs, so a writer that wakes at once already finds it set.
void SimUnit::SettingsChangedLocked() {
  // Only the first change after the writer took the flag wakes it; the rest of a fader's
  // drag costs one atomic exchange each.
  if (!settingsChanged_.exchange(true) && settingsListener_) settingsListener_();
}

// A flag that is already up is not reported to the new listener, and further changes stay silent
// until TakeSettingsChanged lowers it.
void SimUnit::KeepSettings(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  settingsListener_ = std::move(changed);
}

// Bypasses ChangeState on purpose. An armed notification stays armed, and the next change is
// compared with the restored state, so the restore itself never counts as a change.
void SimUnit::RestoreSettings(const UnitState& state, std::string_view name) {
  std::lock_guard lock(mutex_);
  state_ = state;
  SetNameLocked(name);
}

// The count is zeroed first, so failures and requests without output report no bytes. The lock is
// taken case by case, because FrameRequest and LevelRequest take it themselves and would deadlock
// under an outer one.
uint32_t SimUnit::Request(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
                          uint32_t* bytes) {
  *bytes = 0;
  switch (code) {
    case kIoctlCapabilities:
      WriteLE32(out, 0, kCapabilityWord);
      *bytes = kCapabilitiesSize;
      return Calyxon::Platform::kErrorSuccess;
    case kIoctlUnitInfo: {
      std::lock_guard lock(mutex_);
      std::copy(info_.begin(), info_.end(), out.begin());
      *bytes = kUnitInfoSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlRegisterNotifyEvent: {
      std::lock_guard lock(mutex_);
      registeredEvent_ = ReadLE32(in, 0);
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlWithdrawNotifyEvent: {
      std::lock_guard lock(mutex_);
      // Only the wake-up ends here. An armed notification stays armed and a queued response can
      // still be fetched.
      registeredEvent_ = 0;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlCommandFrame:
      return FrameRequest(in, out, bytes);
    case kIoctlFetchNotification: {
      std::lock_guard lock(mutex_);
      if (!pendingNotification_) return Calyxon::Platform::kErrorNoMoreItems;
      std::fill(out.begin(), out.end(), 0);
      WriteLE32(out, kFrameResponseLengthOffset, kNotifyFrameSize);
      std::copy(pendingNotification_->begin(), pendingNotification_->end(),
                out.begin() + kFrameResponseFrameOffset);
      // Each response is delivered once: a second fetch gets kErrorNoMoreItems until the host has
      // armed again and another change has followed.
      pendingNotification_.reset();
      *bytes = kFrameResponseSize;
      return Calyxon::Platform::kErrorSuccess;
    }
    case kIoctlReadLevels:
      return LevelRequest(in, out, bytes);
    default:
      return Calyxon::Platform::kErrorInvalidParameter;
  }
}

// The length is checked before the frame is cut out of the input, so the handler sees a frame of 1
// to kFrameAreaSize bytes. Bad lengths fail without using up a command fault.
uint32_t SimUnit::FrameRequest(std::span<const uint8_t> in, std::span<uint8_t> out,
                               uint32_t* bytes) {
  const uint32_t length = ReadLE32(in, kFrameRequestLengthOffset);
  // The time-out word matters to a bus transaction only; the unit answers at once.
  if (length == 0 || length > kFrameAreaSize) return Calyxon::Platform::kErrorInvalidParameter;
  std::array<uint8_t, kFrameAreaSize> response{};
  size_t answered = 0;
  ChangeState([&] {
    answered = HandleFrameLocked(in.subspan(kFrameRequestFrameOffset, length), response);
  });
  // Clears the whole output first, so the bytes behind a short answer are zero and not left over
  // from the caller's buffer.
  std::fill(out.begin(), out.end(), 0);
  WriteLE32(out, kFrameResponseLengthOffset, static_cast<uint32_t>(answered));
  std::copy_n(response.begin(), answered, out.begin() + kFrameResponseFrameOffset);
  *bytes = kFrameResponseSize;
  return Calyxon::Platform::kErrorSuccess;
}

uint32_t SimUnit::LevelRequest(std::span<const uint8_t> in, std::span<uint8_t> out,
                               uint32_t* bytes) {
  for (size_t w = 0; w < std::size(kLevelRequestWords); ++w) {
    // The request is a fixed pattern of words, and one differing word refuses it before a block is
    // generated.
    if (ReadLE32(in, 4 * w) != kLevelRequestWords[w])
      return Calyxon::Platform::kErrorInvalidParameter;
  }
  std::lock_guard lock(mutex_);
  const bool withStatus = state_.firmware.ReportsStatusWord();
  const uint32_t size = withStatus ? kLevelBlockWithStatusSize : kLevelBlockSize;
  // A smaller buffer cannot take the block; a larger one gets the block and its count.
  if (out.size() < size) return Calyxon::Platform::kErrorInsufficientBuffer;
  // The generator fills the block first and the pinned values go over it. In the other order the
  // generated signal would replace them.
  levels_.NextBlock(state_, out);
  for (size_t k = 0; k < pinnedReadings_.size(); ++k) {
    if (!pinnedReadings_[k]) continue;
    // With a status word every pinned value goes to bytes 2-3 of its slot. Without one, readings
    // from kReadingPlayback on use bytes 0-1, so the same pin lands in a different place on older
    // firmware.
    const bool momentary = !withStatus && k >= static_cast<size_t>(kReadingPlayback);
    WriteBE16(out, kSlotSize * k + (momentary ? 0 : 2), *pinnedReadings_[k]);
  }
  if (withStatus) {
    const std::span<uint8_t> word = out.subspan(kStatusWordOffset, 4);
    WriteStatusWord(state_, word);
    // The override is copied over the unit's own word, so it has an effect only on firmware that
    // reports one.
    if (statusWord_) std::copy(statusWord_->begin(), statusWord_->end(), word.begin());
  }
  *bytes = size;
  return Calyxon::Platform::kErrorSuccess;
}

// The first matching fault in the order they were added wins, and later matches wait until it is
// used up. Call with mutex_ held.
std::optional<CommandFault> SimUnit::TakeCommandFault(std::span<const uint8_t> frame) {
  for (auto it = commandFaults_.begin(); it != commandFaults_.end(); ++it) {
    if (!it->Matches(frame)) continue;
    // Copied before the count drops, because erase destroys the entry. A fault with count 2 goes
    // to 1, then to 0 and is erased, so it strikes two frames.
    CommandFault taken = *it;
    if (it->count != kUnlimited && --it->count <= 0) commandFaults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

// Runs inside ChangeState, for driver requests and direct calls alike. A fault that carries its
// own response keeps the frame from the firmware, so the state stays as it was; other faults only
// alter the finished answer.
size_t SimUnit::HandleFrameLocked(std::span<const uint8_t> frame, std::span<uint8_t> response) {
  const std::optional<CommandFault> fault = TakeCommandFault(frame);
  size_t length = 0;
  if (fault && fault->response) {
    // The faked answer echoes the frame with its first response code swapped in, and a short frame
    // is padded with zeros to kVendorFrameSize.
    length = std::max(frame.size(), kVendorFrameSize);
    std::fill(response.begin(), response.begin() + static_cast<ptrdiff_t>(length), 0);
    std::copy(frame.begin(), frame.end(), response.begin());
    response[kCtypeByte] = *fault->response;
  } else {
    const FrameAnswer answer = AnswerFrame(state_, frame, response);
    length = answer.length;
    if (answer.armsNotification) notifyArmed_ = true;
    // Judged before a fault spoils the answer: the firmware has acted either way.
    if (frame[kCtypeByte] == kCtypeControl && length > kCtypeByte &&
        response[kCtypeByte] == kResponseAccepted) {
      SettingsChangedLocked();
    }
  }
  return fault ? fault->Spoil(response, length) : length;
}

size_t SimUnit::HandleFrame(std::span<const uint8_t> frame, std::span<uint8_t> response) {
  // No driver has checked the sizes on this path. The response must hold a full frame area even
  // for a short frame; otherwise 0 is returned and neither state nor fault counts change.
  if (frame.empty() || frame.size() > kFrameAreaSize || response.size() < kFrameAreaSize) return 0;
  size_t length = 0;
  ChangeState([&] { length = HandleFrameLocked(frame, response); });
  return length;
}

bool SimUnit::TurnVolumeKnob(int16_t gain) {
  bool turned = false;
  ChangeState([&] {
    // Tested inside the change, so the volume lock cannot be switched between the test and the
    // write.
    turned = !state_.volumeLock;
    if (turned) {
      state_.masterVolume = gain;
      SettingsChangedLocked();
    }
  });
  return turned;
}

void SimUnit::PressEncoder(bool pressed) {
  // The encoder, the jacks and the digital input's condition can trigger a notification but raise
  // no settings flag.
  ChangeState([&] { state_.encoderPressed = pressed ? 1 : 0; });
}

bool SimUnit::PlugInput(int channel, InputType type) {
  if (channel < 0 || channel >= kMicChannels) return false;
  if (type == InputType::Instrument && channel >= kInstChannels) return false;
  ChangeState([&] { state_.channels[static_cast<size_t>(channel)].inputType = type; });
  return true;
}

void SimUnit::SetDigitalInputLock(bool locked) {
  ChangeState([&] { state_.digital.unlocked = locked ? 0 : 1; });
}

void SimUnit::SetDigitalInputAsynchronous(bool asynchronous) {
  ChangeState([&] { state_.digital.asynchronous = asynchronous ? 1 : 0; });
}

void SimUnit::AddCommandFault(const CommandFault& fault) {
  std::lock_guard lock(mutex_);
  commandFaults_.push_back(fault);
}

void SimUnit::ClearCommandFaults() {
  std::lock_guard lock(mutex_);
  commandFaults_.clear();
}

// False installs four zero bytes as the override. True removes whatever override is set, including
// one from SetStatusWord.
void SimUnit::SetStatusWordValid(bool valid) {
  SetStatusWord(valid ? std::nullopt
                      : std::optional<std::array<uint8_t, 4>>(std::array<uint8_t, 4>{}));
}

void SimUnit::SetStatusWord(std::optional<std::array<uint8_t, 4>> word) {
  std::lock_guard lock(mutex_);
  statusWord_ = word;
}

bool SimUnit::SetReading(int reading, std::optional<uint16_t> value) {
  if (reading < 0 || reading >= kReadingCount) return false;
  std::lock_guard lock(mutex_);
  // Takes effect with the next level block; an empty value lets the generated signal through
  // again.
  pinnedReadings_[static_cast<size_t>(reading)] = value;
  return true;
}

bool SimUnit::SetTestSignal(SignalSource source, int index, std::optional<double> dbfs) {
  std::lock_guard lock(mutex_);
  return levels_.SetTestSignal(source, index, dbfs);
}

UnitState SimUnit::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::array<uint8_t, 432> SimUnit::InfoRecord() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::array<uint8_t, 8> SimUnit::Identifier() const {
  std::lock_guard lock(mutex_);
  std::array<uint8_t, 8> id{};
  std::copy_n(info_.begin() + kUnitInfoIdentifierOffset, id.size(), id.begin());
  return id;
}

bool SimUnit::NotificationArmed() const {
  std::lock_guard lock(mutex_);
  return notifyArmed_;
}

uint32_t SimUnit::RegisteredEvent() const {
  std::lock_guard lock(mutex_);
  return registeredEvent_;
}

}  // namespace Calyxon::Sim
