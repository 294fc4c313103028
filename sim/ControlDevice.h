// The driver-wide state behind the control device: the notification queue and the wake
// event it signals, the sample rate, the streaming buffer size and latency, streaming on
// or off, renaming a unit through its information record, and the clock synchronisation
// of the units (each unit's sync plugs and current source, the bus and host records).
// The test API reads and changes all of it behind the host's back.
//
// Thread-safe. Lock order: the driver's lock, then this object's, then a unit's. The wake
// event is signalled with no lock held, so the host's worker can fetch at once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Driver.h"
#include "sim/ControlCodes.h"
#include "sim/ControlSetup.h"

namespace Calyxon::Sim {

class SimUnit;

// One write of a buffer-size or latency record, as it reached the driver.
struct ControlWrite {
  uint32_t code = 0;
  std::array<uint32_t, 4> words{};
  uint32_t result = 0;  // what the driver answered
  friend bool operator==(const ControlWrite&, const ControlWrite&) = default;
};

struct StreamingState {
  bool streaming = true;  // a driver with units streams until told to stop
  uint32_t stops = 0;     // stop requests answered
  uint32_t starts = 0;    // start requests answered
};

// One sync plug entry: the id the host hands back, and the plug's name.
struct SyncEntry {
  std::array<uint32_t, 2> id{};
  std::string name;
  friend bool operator==(const SyncEntry&, const SyncEntry&) = default;
};

struct UnitSync {
  uint32_t key = 0;
  SyncEntry current;  // all zero when the unit offers no plug
  std::vector<SyncEntry> plugs;
  // Reported instead of the number of plugs (a record that lies about its entries).
  std::optional<int32_t> countOverride;
};

inline constexpr uint32_t kBusSyncDriverWord = 0xB05C0001;
inline constexpr uint32_t kHostSyncDriverWord = 0x905C0001;

struct BusSyncConfig {
  uint32_t word0 = kBusSyncDriverWord;
  uint32_t unitMaster = 0;
  uint32_t masterKey = 0;  // the first unit's key until written
  friend bool operator==(const BusSyncConfig&, const BusSyncConfig&) = default;
};

struct HostSyncConfig {
  uint32_t word0 = kHostSyncDriverWord;
  uint32_t hostClock = 1;  // a freshly powered bus runs on the computer's clock
  friend bool operator==(const HostSyncConfig&, const HostSyncConfig&) = default;
};

inline constexpr size_t kMaxQueuedNotifications = 64;

class ControlDevice {
 public:
  explicit ControlDevice(ControlSetup setup);
  ControlDevice(const ControlDevice&) = delete;
  ControlDevice& operator=(const ControlDevice&) = delete;

  // kErrorSuccess when code is a control request and the lengths are its own;
  // kErrorInvalidParameter otherwise (unknown code or wrong sizes).
  [[nodiscard]] static uint32_t CheckShape(uint32_t code, uint32_t inLength, uint32_t outLength);
  // One control request whose sizes are checked, made on file.
  [[nodiscard]] uint32_t Request(Calyxon::Platform::FileHandle file, uint32_t code,
                                 std::span<const uint8_t> in, std::span<uint8_t> out,
                                 uint32_t* bytes);

  // The driver's hooks: a unit joins the bus or leaves it; a control handle was closed
  // (a wake event registered through it is forgotten).
  void AddUnit(const std::shared_ptr<SimUnit>& unit);
  void RemoveUnit(uint32_t index);
  void HandleClosed(Calyxon::Platform::FileHandle file);

  // Notifications. Queues one (oldest dropped past kMaxQueuedNotifications) and signals
  // the registered wake event. Any kind may be queued, also ones the host does not know.
  void QueueDriverNotification(uint32_t kind, uint32_t detail = 0);
  [[nodiscard]] size_t QueuedNotifications() const;
  [[nodiscard]] uint32_t RegisteredWakeEvent() const;

  // Sample rate. The list may hold more than the record's eight rates: the record then
  // carries the first eight and the whole count. Neither setter queues a notification.
  void SetSampleRates(std::vector<uint32_t> rates);
  void SetCurrentSampleRate(uint32_t rate);
  [[nodiscard]] std::vector<uint32_t> SampleRates() const;
  [[nodiscard]] uint32_t CurrentSampleRate() const;

  // Buffer size and latency, and every write of them (oldest first) since the last clear.
  void SetBufferSizeInfo(const BufferSizeInfo& info);
  [[nodiscard]] BufferSizeInfo BufferSize() const;
  [[nodiscard]] std::vector<ControlWrite> BufferSizeWrites() const;
  void SetLatencyInfo(const LatencyInfo& info);
  [[nodiscard]] LatencyInfo Latency() const;
  [[nodiscard]] std::vector<ControlWrite> LatencyWrites() const;
  void ClearWrites();

  [[nodiscard]] StreamingState Streaming() const;
  // Information records stored (renames accepted).
  [[nodiscard]] uint32_t UnitInfoStores() const;

  // Clock synchronisation.
  [[nodiscard]] BusSyncConfig BusSync() const;
  void SetBusSync(const BusSyncConfig& config);
  [[nodiscard]] HostSyncConfig HostSync() const;
  void SetHostSync(const HostSyncConfig& config);
  // Unit index's sync state; empty when the unit is not present.
  [[nodiscard]] std::optional<UnitSync> SyncOf(uint32_t unit) const;
  // Replaces the unit's plugs by plugs of these names (each 1-39 characters; any number,
  // also more than the record's sixteen) with fresh ids. A current source no longer
  // offered becomes the first plug (none when the list is empty). False for a unit not
  // present or a bad name.
  [[nodiscard]] bool SetSyncPlugs(uint32_t unit, const std::vector<std::string>& names);
  // Leaves one plug out; false when the unit is not present or does not offer it.
  [[nodiscard]] bool OmitSyncPlug(uint32_t unit, std::string_view name);
  // Makes an offered plug the unit's current source; false otherwise.
  [[nodiscard]] bool SetSyncSource(uint32_t unit, std::string_view name);
  // The entry count the unit's record reports instead of the true one (empty: the truth).
  [[nodiscard]] bool SetSyncCount(uint32_t unit, std::optional<int32_t> count);

 private:
  struct UnitEntry {
    std::shared_ptr<SimUnit> unit;
    UnitSync sync;
    uint32_t nextPlug = 1;  // plug numbers are never handed out twice
  };
  struct Notification {
    uint32_t kind;
    uint32_t serial;
    uint32_t detail;
  };

  // Queues under the lock; returns the handle value to signal (0: none).
  uint32_t QueueLocked(uint32_t kind, uint32_t detail);
  uint32_t FetchNotification(std::span<uint8_t> out, uint32_t* bytes);
  uint32_t SetSampleRateRequest(std::span<const uint8_t> in);
  uint32_t WriteBufferSize(uint32_t code, std::span<const uint8_t> in);
  uint32_t WriteLatency(uint32_t code, std::span<const uint8_t> in);
  uint32_t StoreUnitInfo(std::span<const uint8_t> in);
  // Clock synchronisation requests (ControlSync.cpp).
  uint32_t SyncRequest(uint32_t code, std::span<const uint8_t> in, std::span<uint8_t> out,
                       uint32_t* bytes);
  [[nodiscard]] UnitEntry* FindByKeyLocked(uint32_t key);
  [[nodiscard]] static SyncEntry MakeEntry(uint32_t unitIndex, uint32_t plugNumber,
                                           std::string_view name);

  const ControlSetup setup_;
  mutable std::mutex mutex_;
  std::deque<Notification> notifications_;
  uint32_t nextSerial_ = 1;
  uint32_t wakeEvent_ = 0;
  Calyxon::Platform::FileHandle wakeEventFile_ = Calyxon::Platform::kInvalidFile;
  std::vector<uint32_t> sampleRates_;
  uint32_t sampleRate_;
  BufferSizeInfo buffer_;
  LatencyInfo latency_;
  std::vector<ControlWrite> bufferWrites_;
  std::vector<ControlWrite> latencyWrites_;
  StreamingState streaming_;
  uint32_t infoStores_ = 0;
  BusSyncConfig bus_;
  bool busWritten_ = false;
  HostSyncConfig host_;
  std::map<uint32_t, UnitEntry> units_;  // present units by index
};

}  // namespace Calyxon::Sim
