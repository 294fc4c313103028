// One simulated unit as the driver sees it: its identity and information record, its
// firmware and settings, its change notification (armed NOTIFY, pending final response,
// registered wake event), its front panel and jacks, and the faults it is told to show.
// Thread-safe: every operation takes the unit's lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/CommandFault.h"
#include "sim/Faults.h"
#include "sim/Firmware.h"
#include "sim/Levels.h"
#include "sim/UnitState.h"

namespace Calyxon::Sim {

struct UnitSetup {
  FirmwareVersion firmware;
  std::string name;  // empty: "Calyxon" for the first unit, "Calyxon <n>" for the n-th
  std::optional<std::array<uint8_t, 8>> identifier;  // empty: derived from the unit index
  std::array<InputType, kMicChannels> inputs{};      // what is plugged into channels 0-3
  int16_t masterVolume = 0;                          // the volume knob's position
  bool digitalUnlocked = false;
  bool digitalAsynchronous = false;
  SignalMode signals = SignalMode::Live;
};

class SimUnit {
 public:
  SimUnit(uint32_t index, const UnitSetup& setup);
  SimUnit(const SimUnit&) = delete;
  SimUnit& operator=(const SimUnit&) = delete;

  [[nodiscard]] uint32_t Index() const { return index_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] FirmwareVersion Firmware() const;
  [[nodiscard]] uint32_t LevelBlockSize() const;
  [[nodiscard]] bool Present() const { return present_.load(); }
  void MarkUnplugged() { present_.store(false); }

  // The unit's own driver requests (sizes already checked): capability word, information
  // record, wake-event registration, command frame, notification fetch, level block.
  [[nodiscard]] uint32_t Request(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
                                 uint32_t* bytes);

  // The firmware's frame handler without the driver: frame in, response out (up to 512
  // bytes); returns the response length.
  size_t HandleFrame(std::span<const uint8_t> frame, std::span<uint8_t> response);

  // Front panel and jacks. A change is seen by the host in the next status word (firmware
  // 1.3 and later) or through the armed notification.
  // The knob does nothing while the volume lock is on (false then).
  [[nodiscard]] bool TurnVolumeKnob(int16_t gain);
  void PressEncoder(bool pressed);
  // Channels 0-3 take a microphone, channels 0-1 also an instrument; false otherwise.
  [[nodiscard]] bool PlugInput(int channel, InputType type);
  void SetDigitalInputLock(bool locked);
  void SetDigitalInputAsynchronous(bool asynchronous);

  void AddCommandFault(const CommandFault& fault);
  void ClearCommandFaults();
  // A cleared status word (byte 203 zero) tells the host the word carries nothing.
  void SetStatusWordValid(bool valid);
  // Delivers this status word instead of the unit's own (empty: the unit's own again).
  void SetStatusWord(std::optional<std::array<uint8_t, 4>> word);
  // Pins one reading's raw value in every block (empty: the signal again). The value sits
  // where the firmware puts that reading: bytes 2-3 of its slot, or bytes 0-1 for readings
  // 22-49 of firmware before 1.3.
  [[nodiscard]] bool SetReading(int reading, std::optional<uint16_t> value);
  // A constant test level for one signal source (empty: back to the generated signal).
  [[nodiscard]] bool SetTestSignal(SignalSource source, int index, std::optional<double> dbfs);

  [[nodiscard]] UnitState State() const;
  // Changes the unit's state directly, as if its own controls had (tests that walk the
  // fields of a status answer). The notification works as for any other change.
  void EditState(const std::function<void(UnitState&)>& edit);
  [[nodiscard]] std::array<uint8_t, 432> InfoRecord() const;
  // The name in the information record (cut to 39 characters), as the driver stores it
  // when the host renames the unit (SimUnitName.cpp).
  void SetName(std::string_view name);
  [[nodiscard]] std::string Name() const;
  [[nodiscard]] std::array<uint8_t, 8> Identifier() const;
  [[nodiscard]] bool NotificationArmed() const;

  // Keeping the settings (sim/SettingsWriter.h). Every change of what the unit keeps (an
  // accepted CONTROL command, the volume knob, a rename, EditState) raises a flag; the
  // first change after the flag was taken calls changed, under the unit's lock, so it
  // must only wake its writer. Empty: no one listens (the flag is still raised).
  void KeepSettings(std::function<void()> changed);
  // Whether the settings changed since the flag was last taken, and taking it.
  [[nodiscard]] bool SettingsChanged() const { return settingsChanged_.load(); }
  [[nodiscard]] bool TakeSettingsChanged() { return settingsChanged_.exchange(false); }
  // Starts from state (its settings file read onto State(), sim/SettingsFile.h) and the
  // name kept with it; raises no flag and sends no notification.
  void RestoreSettings(const UnitState& state, std::string_view name);
  [[nodiscard]] uint32_t RegisteredEvent() const;

 private:
  // Runs change under the lock; when it changed the notified state while a notification
  // was armed, queues the final response and signals the registered event.
  template <class Change>
  void ChangeState(Change&& change);
  size_t HandleFrameLocked(std::span<const uint8_t> frame, std::span<uint8_t> response);
  [[nodiscard]] std::optional<CommandFault> TakeCommandFault(std::span<const uint8_t> frame);
  uint32_t FrameRequest(std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes);
  uint32_t LevelRequest(std::span<const uint8_t> in, std::span<uint8_t> out, uint32_t* bytes);
  void SettingsChangedLocked();
  void SetNameLocked(std::string_view name);

  const uint32_t index_;
  const std::string path_;
  std::atomic<bool> present_{true};

  mutable std::mutex mutex_;
  UnitState state_;
  std::array<uint8_t, 432> info_{};
  LevelGenerator levels_;
  std::optional<std::array<uint8_t, 4>> statusWord_;  // set: delivered instead
  std::array<std::optional<uint16_t>, kReadingCount> pinnedReadings_{};
  bool notifyArmed_ = false;
  std::optional<std::array<uint8_t, 15>> pendingNotification_;
  uint32_t registeredEvent_ = 0;
  std::vector<CommandFault> commandFaults_;
  std::function<void()> settingsListener_;
  std::atomic<bool> settingsChanged_{false};
};

}  // namespace Calyxon::Sim
