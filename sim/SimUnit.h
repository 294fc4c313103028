// One simulated unit as the driver sees it: its identity and information record, its
// firmware and settings, its change notification (armed NOTIFY, pending final response,
// registered wake event), its front panel and jacks, and the faults it is told to show.
// Thread-safe: every operation takes the unit's lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/Faults.h"
#include "sim/Firmware.h"
#include "sim/Levels.h"
#include "sim/UnitState.h"

namespace sim {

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

// Command-fault keys for the two frames that are not vendor commands.
inline constexpr uint16_t kNotifyFrameKey = 0x100;
inline constexpr uint16_t kSignalSourceKey = 0x101;

// Makes the unit refuse, garble or cut short its answer to a command.
struct CommandFault {
  uint16_t command = 0;          // vendor command byte, kNotifyFrameKey or kSignalSourceKey
  std::optional<uint8_t> ctype;  // only frames of this command type; any when empty
  // Answer this code without acting on the frame; empty: act and answer as usual.
  std::optional<uint8_t> response = uint8_t{0x0A};
  bool garble = false;               // scramble every response byte from byte 3 on
  std::optional<uint32_t> truncate;  // cut the response to this many bytes
  int count = kUnlimited;

  // Answer code without acting (REJECTED unless told otherwise).
  [[nodiscard]] static CommandFault Refuse(uint16_t command, uint8_t code = 0x0A);
  // Act as usual, then scramble the answer from byte 3 on.
  [[nodiscard]] static CommandFault Garble(uint16_t command);
  // Act as usual, then cut the answer to bytes.
  [[nodiscard]] static CommandFault Truncate(uint16_t command, uint32_t bytes);
  [[nodiscard]] CommandFault OnlyFor(uint8_t frameCtype) const;
  [[nodiscard]] CommandFault Times(int frames) const;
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
  // A constant test level for one signal source (empty: back to the generated signal).
  [[nodiscard]] bool SetTestSignal(SignalSource source, int index, std::optional<double> dbfs);

  [[nodiscard]] UnitState State() const;
  [[nodiscard]] std::array<uint8_t, 432> InfoRecord() const;
  [[nodiscard]] bool NotificationArmed() const;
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

  const uint32_t index_;
  const std::string path_;
  std::atomic<bool> present_{true};

  mutable std::mutex mutex_;
  UnitState state_;
  std::array<uint8_t, 432> info_{};
  LevelGenerator levels_;
  bool statusWordValid_ = true;
  bool notifyArmed_ = false;
  std::optional<std::array<uint8_t, 15>> pendingNotification_;
  uint32_t registeredEvent_ = 0;
  std::vector<CommandFault> commandFaults_;
};

}  // namespace sim
