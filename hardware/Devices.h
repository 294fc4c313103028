// Devices: the process-wide directory of attached units — the ordered list (a unit's
// position is its unit index everywhere), the selection that the view and automation
// work on, the control channel to the driver, the driver-wide settings (sample rate,
// buffer size, latency), clock synchronisation and the program settings file.
//
// Lock order: a worker's thread lock, then the directory lock (recursive), then a unit's
// own lock, then a channel's lock. Events are sent while the directory lock is held, so
// listeners must not block.
//
// A rescan releases every unit. When the directory's worker does that (the driver
// reported changed units), the user-interface thread may be working on a unit it took
// with GetSelectedUnit a moment before; so units released on the worker are closed but
// kept (every operation on them fails cleanly) until the next release on another
// thread, or Close, frees them. Code that wants a unit to stay open for a sequence of
// operations holds a UnitLease, which keeps the directory lock while it lives.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hardware/Device.h"
#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "hardware/Handle.h"
#include "hardware/SyncManager.h"
#include "hardware/UnitHost.h"

namespace Calyxon::Hardware {

inline constexpr int kMaxUnits = 64;

// A unit together with the directory lock that keeps it alive; empty when there is none.
class UnitLease {
 public:
  UnitLease() = default;
  UnitLease(std::unique_lock<std::recursive_mutex> lock, Device* unit)
      : lock_(std::move(lock)), unit_(unit) {}
  explicit operator bool() const { return unit_ != nullptr; }
  Device* operator->() const { return unit_; }
  Device& operator*() const { return *unit_; }
  [[nodiscard]] Device* Get() const { return unit_; }

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  Device* unit_ = nullptr;
};

class Devices : public EventThread, public EventSource, public UnitHost {
 public:
  // The single directory, made on first use and destroyed at process exit.
  static Devices& Instance();
  ~Devices() override;

  // The list and the selection.
  [[nodiscard]] int UnitCount() const { return static_cast<int>(unitCount_.load()); }
  [[nodiscard]] Device* GetUnit(int index);
  [[nodiscard]] Device* GetSelectedUnit();
  [[nodiscard]] UnitLease LeaseUnit(int index);
  [[nodiscard]] UnitLease LeaseSelectedUnit();
  [[nodiscard]] int SelectedIndex();
  bool SelectUnit(int index);
  // Whether a unit is the selected one. Reads the selection without the directory lock,
  // so a unit may ask while it holds its own lock (the lock order forbids taking the
  // directory lock then).
  [[nodiscard]] bool IsSelected(const Device* unit) const override {
    return unit != nullptr && selected_.load() == unit;
  }

  // Discovery and release. Every finished rescan, on any thread and whatever its result,
  // advances the rescan generation by one.
  [[nodiscard]] bool Rescan();
  [[nodiscard]] uint64_t RescanGeneration() const;
  // Waits until the generation has passed `seen`; false when the time ran out first.
  // Must not be called while holding the directory lock (the rescan needs it).
  [[nodiscard]] bool WaitForRescan(uint64_t seen, std::chrono::milliseconds timeout) const;
  void ReleaseUnits();
  // Fetches and handles the notifications still queued, writes the settings file,
  // releases every unit and closes the control channel.
  void Close();
  [[nodiscard]] bool IsControlChannelOpen();

  // The control channel. A request is bounded in time as a unit channel's are; one past
  // its bound fails with kErrTimeout in *error.
  [[nodiscard]] bool OpenControlChannel();
  [[nodiscard]] bool ControlRequest(uint32_t code, const void* in, uint32_t inLength, void* out,
                                    uint32_t outLength, uint32_t* error = nullptr);
  [[nodiscard]] bool StoreUnitInfo(const std::array<uint8_t, kUnitInfoSize>& info) override;

  // The headphone source every unit of the directory shares; back to the headphone mix
  // when the directory closes.
  [[nodiscard]] HeadphoneSource& Headphone() override { return headphone_; }
  // Writes the calibration table to the selected unit; false without one or when the
  // unit refuses a block.
  [[nodiscard]] bool WriteCalibration(const CalibrationTable& table);

  // Driver-wide settings.
  [[nodiscard]] uint32_t GetSampleRate();
  [[nodiscard]] uint32_t GetAvailableSampleRates(std::vector<uint32_t>& rates);
  [[nodiscard]] bool SetSampleRate(uint32_t rate);
  // The current buffer size and latency; 0 when the driver's record cannot be read
  // (*error, when given, then gets the request's result).
  [[nodiscard]] uint32_t GetBufferSize(uint32_t* error = nullptr);
  [[nodiscard]] bool SetBufferSize(uint32_t& value);
  [[nodiscard]] uint32_t GetLatency(uint32_t* error = nullptr);
  [[nodiscard]] bool SetLatency(uint32_t& value);

  // Clock synchronisation. Applies the mode with the unit as master and sets every unit's
  // sync-role and master-flag items from the driver's state; false when the mode asked
  // for is not the one in force (the items then show what the driver holds instead).
  [[nodiscard]] bool ApplySync(uint32_t mode, int master);
  [[nodiscard]] SyncManager& Sync() { return sync_; }
  // The key that names a unit in synchronisation requests (0 for an unknown index).
  [[nodiscard]] uint32_t UnitKey(int index);

  // The program settings file and the front-panel meter default.
  [[nodiscard]] bool LoadSettings();
  void SaveSettings();
  [[nodiscard]] bool SetFrontPanelMeterDefault(int value);
  [[nodiscard]] int FrontPanelMeterDefault();

  // The directory lock, for callers that work on the list across several calls.
  [[nodiscard]] std::recursive_mutex& Lock() { return lock_; }

 protected:
  bool Process() override;  // ProcessNotifications

 private:
  Devices();
  [[nodiscard]] bool RescanLocked();
  // Close without the drain: for a control channel that failed its version check.
  void CloseUndrained();
  void PushFrontPanelMeterDefault();

  std::recursive_mutex lock_;
  SyncManager sync_{*this};
  Handle controlChannel_;
  int32_t selectedIndex_ = -1;
  std::atomic<const Device*> selected_{nullptr};  // the unit at selectedIndex_
  std::vector<std::unique_ptr<Device>> units_;
  std::vector<std::unique_ptr<Device>> retired_;  // released on the worker, not yet freed
  std::atomic<size_t> unitCount_{0};
  int8_t frontPanelMeterDefault_ = 0;
  HeadphoneSource headphone_;
  // The rescan generation, with its own lock so that waiting never needs the directory's.
  mutable std::mutex generationLock_;
  mutable std::condition_variable generationChanged_;
  uint64_t rescanGeneration_ = 0;
};

// The settings file named by a command-line text: the program path with every ".exe"
// replaced by ".xml"; empty when there is no path.
[[nodiscard]] std::string SettingsFilePathFromCommandLine(std::string_view commandLine);
// The settings file on this system: the rule applied to the program file in the
// configuration folder; a path without ".exe" gets ".xml" appended, so the rule never
// names the program itself.
[[nodiscard]] std::string SettingsFilePath();

}  // namespace Calyxon::Hardware
