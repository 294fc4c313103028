// SyncManager: keeps every attached unit on one clock. It reads the driver's sync state
// (each unit's source plugs and the one in use, the bus and host records), derives the
// mode the set of units is in, and switches every unit's source so that the set follows
// a chosen mode with one unit as master. Runs under the directory lock.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hardware/DriverCodes.h"

namespace Calyxon::Hardware {

class Devices;

// The modes of the set and the roles of one unit.
enum SyncMode : uint32_t {
  kSyncCsp = 0,
  kSyncPcDaw = 1,
  kSyncLocal = 2,
  kSyncDigitalIn = 3,
  kSyncAdat = 4,
  kSyncWordclock = 5,
  kSyncSlave = 6,
};

// The plug names units report, matched byte for byte.
inline constexpr std::string_view kPlugPcr = "PCR Compound Input";
inline constexpr std::string_view kPlugMsu = "MSU Synch Output";
inline constexpr std::string_view kPlugHardware = "Ext Hardware Sync";
inline constexpr std::string_view kPlugSpdif = "Ext SPDIF Input";
inline constexpr std::string_view kPlugWordclock = "Ext WClock Input";
inline constexpr std::string_view kPlugAdat = "Ext ADAT/S-MUX Input";

// How often a change may be read back and applied again before the manager gives up on
// a driver that never reports what it was sent (each fallback to "Local" counts too).
inline constexpr int kMaxSyncRounds = 4;

using UnitSyncRecord = std::array<uint8_t, kUnitSyncRecordSize>;

class SyncManager {
 public:
  explicit SyncManager(Devices& devices) : devices_(devices) {}

  [[nodiscard]] bool RefreshSync();
  // Reads the driver's records into the manager without deriving or applying a mode.
  // False when the bus or host record cannot be read or there is no unit; *error (when
  // given) gets the first failed request's result, a unit record's included (a unit
  // record that fails keeps its previous content).
  [[nodiscard]] bool ReadState(uint32_t* error = nullptr);
  [[nodiscard]] bool ApplyMode(int master, uint32_t mode);
  [[nodiscard]] bool SetUnitSource(int unit, std::string_view name);
  [[nodiscard]] uint32_t RoleOf(int unit) const;
  [[nodiscard]] int MasterIndex() const;

  [[nodiscard]] uint32_t CurrentMode() const { return mode_; }
  // The name of a unit's current source ("" for an unknown unit).
  [[nodiscard]] std::string_view CurrentSource(int unit) const;

 private:
  [[nodiscard]] bool Refresh(int round);
  [[nodiscard]] bool Apply(int master, uint32_t mode, int round);
  [[nodiscard]] uint32_t KeyOf(int unit) const;
  [[nodiscard]] uint32_t Word(const std::array<uint8_t, kBusSyncSize>& r, int word) const;

  Devices& devices_;
  uint32_t mode_ = kSyncCsp;
  std::vector<UnitSyncRecord> records_;
  std::array<uint8_t, kBusSyncSize> bus_{};
  std::array<uint8_t, kHostSyncSize> host_{};
};

}  // namespace Calyxon::Hardware
