// The simulated unit driver: an in-process Calyxon::Platform::Driver with any number of simulated
// units and the driver-wide control device. It honours the real driver's request codes,
// buffer sizes and records, completes overlapped requests at once or later from its own
// thread, cancels only the calling thread's requests, reports units plugged in and
// unplugged, and can be told to fail, delay or cut short any request. Every request is
// logged unless logging is switched off. Thread-safe throughout.
//
// Lock order: the driver lock (mutex_), then the control device's, then a unit's lock;
// the callback lock is never taken with the driver lock held. Neither is held while a
// request's completion event is set, so a host woken by it can issue its next request at
// once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Driver.h"
#include "platform/InterfaceSubscriptions.h"
#include "sim/ControlDevice.h"
#include "sim/DriverThread.h"
#include "sim/Faults.h"
#include "sim/Options.h"
#include "sim/RequestLog.h"
#include "sim/SettingsWriter.h"
#include "sim/SimUnit.h"

namespace Calyxon::Sim {

class SimDriver final : public Calyxon::Platform::Driver,
                        public std::enable_shared_from_this<SimDriver> {
 public:
  [[nodiscard]] static std::shared_ptr<SimDriver> Create(const Options& options);
  ~SimDriver() override;
  SimDriver(const SimDriver&) = delete;
  SimDriver& operator=(const SimDriver&) = delete;

  // Calyxon::Platform::Driver
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> GetClassDevs(
      const Calyxon::Platform::Guid& interfaceClass, uint32_t* error) override;
  Calyxon::Platform::FileHandle Open(const std::string& path, bool overlapped,
                                     uint32_t* error) override;
  void Close(Calyxon::Platform::FileHandle file) override;
  uint32_t Ioctl(Calyxon::Platform::FileHandle file, uint32_t code, const void* in,
                 uint32_t inLength, void* out, uint32_t outLength, uint32_t* bytesReturned,
                 Calyxon::Platform::Overlapped* overlapped) override;
  uint32_t CancelIo(Calyxon::Platform::FileHandle file) override;
  uint64_t Subscribe(const Calyxon::Platform::Guid& interfaceClass,
                     Calyxon::Platform::InterfaceCallback callback) override;
  void Unsubscribe(uint64_t subscription) override;

  // Units. Indices are never reused; a unit's interface path names its index.
  uint32_t PlugUnit(const UnitSetup& setup);
  // Requests on the unit's open handles then fail with kErrorDeviceNotConnected and its
  // outstanding ones complete so; false when no such unit is present.
  bool UnplugUnit(uint32_t index);
  // A present unit (front panel, jacks, signals, command faults); null when not present.
  [[nodiscard]] std::shared_ptr<SimUnit> Unit(uint32_t index) const;
  [[nodiscard]] std::vector<uint32_t> PresentUnits() const;

  void SetDriverVersion(uint8_t major, uint8_t minor);

  // Kept settings (the persist option): the folder of the units' files (empty when off),
  // the files written so far, and a hook called on the writer's thread after each write.
  [[nodiscard]] const std::string& SettingsFolder() const { return settingsFolder_; }
  [[nodiscard]] uint64_t SettingsWrites() const;
  void SetSettingsWriteHook(std::function<void(const std::string& path)> hook);

  // The control device's driver-wide state (sim/ControlDevice.h has its test API).
  [[nodiscard]] ControlDevice& Control() { return control_; }
  void QueueDriverNotification(uint32_t kind) { control_.QueueDriverNotification(kind); }

  // Injected faults, matched in the order added.
  void AddRequestFault(const RequestFault& fault);
  void FailRequest(uint32_t code, uint32_t error, Scope scope = {}, int count = kUnlimited);
  void PendRequest(uint32_t code, uint32_t milliseconds, Scope scope = {}, int count = kUnlimited);
  void TruncateResponse(uint32_t code, uint32_t bytes, Scope scope = {}, int count = kUnlimited);
  void ClearRequestFaults();

  // Every request answered (also failed and cancelled ones), oldest first.
  [[nodiscard]] std::vector<LogEntry> TakeLog() { return log_.Take(); }
  void ClearLog() { log_.Clear(); }
  [[nodiscard]] bool OpenLogFile(const std::string& path) { return log_.OpenFile(path); }
  // Off: requests are not kept in memory (nor copied for it); a log file is still written.
  void SetLogging(bool on) { log_.SetMemoryLog(on); }

  // Handles open now, and Close calls on handles that were not open (closed twice, or
  // never opened).
  [[nodiscard]] size_t OpenHandleCount() const;
  [[nodiscard]] uint64_t StrayCloseCount() const;

  [[nodiscard]] size_t OutstandingRequests() const;

  // Command frames in flight on one handle at the same time: the most seen on any handle
  // since the last reset. A host that serialises its frames per channel keeps it at 1.
  [[nodiscard]] size_t PeakFramesInFlight() const;
  void ResetPeakFramesInFlight();

  // Trimmed answers: a CONTROL answer carries the command and its operands but not the
  // padding the request had after them, and a frame request returns only the bytes the
  // answer holds, as a driver that passes on exactly what the unit sent would.
  void SetTrimmedAnswers(bool on) { trimmedAnswers_.store(on); }

 private:
  explicit SimDriver(const Options& options);

  struct OpenFile {
    std::shared_ptr<SimUnit> unit;  // null: the control device
    bool overlapped = false;
  };
  struct PendingRequest {
    Calyxon::Platform::FileHandle file = Calyxon::Platform::kInvalidFile;
    std::thread::id thread;
    std::shared_ptr<SimUnit> unit;
    uint32_t code = 0;
    std::vector<uint8_t> input;
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    Calyxon::Platform::Overlapped* overlapped = nullptr;
    std::optional<uint32_t> truncate;
  };
  struct Outcome {
    uint32_t result = 0;
    uint32_t bytes = 0;
  };

  // Runs a request whose sizes have been checked, writes its output and logs it.
  Outcome Execute(Calyxon::Platform::FileHandle file, const std::shared_ptr<SimUnit>& unit,
                  uint32_t code, std::span<const uint8_t> input, uint8_t* out, uint32_t outLength,
                  std::optional<uint32_t> truncate);
  void Log(const std::shared_ptr<SimUnit>& unit, uint32_t code, std::span<const uint8_t> input,
           uint32_t result, std::span<const uint8_t> output);
  void CompletePending(uint64_t id);
  // Completes requests taken out of pending_ with a result and no data.
  void Abort(std::vector<PendingRequest> requests, uint32_t result);
  // Reports to the subscribers, then queues the control device's units-changed
  // notification.
  void ReportChange(Calyxon::Platform::InterfaceChange change, const std::string& path,
                    uint32_t unit);

  // A new unit; with kept settings it starts from its file (firmware 1.3 and later) and
  // the writer keeps it. Reads the file: never called with the driver lock held.
  [[nodiscard]] std::shared_ptr<SimUnit> MakeUnit(uint32_t index, const UnitSetup& setup,
                                                  const std::vector<CommandFault>& faults);

  void FrameStarted(Calyxon::Platform::FileHandle file);
  void FrameEnded(Calyxon::Platform::FileHandle file);

  mutable std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<SimUnit>> units_;  // present units by index
  uint32_t nextUnit_ = 0;
  std::map<Calyxon::Platform::FileHandle, OpenFile> files_;
  Calyxon::Platform::FileHandle nextFile_ = 0x1000;
  std::map<uint64_t, PendingRequest> pending_;
  uint64_t nextPending_ = 1;
  FaultList faults_;
  uint8_t driverMajor_;
  uint8_t driverMinor_;
  uint64_t strayCloses_ = 0;
  Calyxon::Platform::InterfaceSubscriptions subscriptions_;

  mutable std::mutex flightMutex_;
  std::map<Calyxon::Platform::FileHandle, size_t> framesInFlight_;
  size_t peakFramesInFlight_ = 0;
  std::atomic<bool> trimmedAnswers_{false};

  RequestLog log_;
  std::unique_ptr<DriverThread> thread_;
  ControlDevice control_;
  const std::string settingsFolder_;
  std::unique_ptr<SettingsWriter> writer_;  // null without kept settings
};

}  // namespace Calyxon::Sim
