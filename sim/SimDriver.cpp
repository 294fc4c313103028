// The simulated driver's devices: units present and plugged, the control device, open
// handles, interface enumeration and arrival/removal reports.
#include "sim/SimDriver.h"

#include <algorithm>
#include <cctype>

#include "platform/WinError.h"
#include "sim/DriverCodes.h"
#include "sim/SettingsFile.h"

namespace Calyxon::Sim {

namespace {

// Keeps the present units, the open handles and the outstanding requests in maps under the driver
// lock. Open ties a handle to a unit, or to the control device when the path is that one's. Close
// and UnplugUnit take the affected requests out of the pending map under the lock and complete
// them only after releasing it. Plugging and unplugging end with a report posted to the driver
// thread, which tells the subscribers first and the control device after them.
bool SamePath(const std::string& a, const std::string& b) {
  // Device paths compare without regard to case, as the system's object names do.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ControlDevicePath() {
  return "\\\\.\\" + Calyxon::Platform::GuidRegistryText(kUnitInterfaceClass);
}

// The index keeps paths distinct: unit 3 gives \\?\sim#calyxon#3# followed by the class GUID.
// Indices are not reused, so a path kept from an unplugged unit does not open a later one.
std::string UnitInterfacePath(uint32_t unitIndex) {
  return "\\\\?\\sim#calyxon#" + std::to_string(unitIndex) + "#" +
         Calyxon::Platform::GuidRegistryText(kUnitInterfaceClass);
}

std::shared_ptr<SimDriver> SimDriver::Create(const Options& options) {
  // make_shared cannot reach the private constructor. Shared ownership is required because
  // ReportChange relies on weak_from_this.
  return std::shared_ptr<SimDriver>(new SimDriver(options));
}

SimDriver::SimDriver(const Options& options)
    : driverMajor_(options.driverMajor),
      driverMinor_(options.driverMinor),
      thread_(std::make_unique<DriverThread>()),
      control_(options.control),
      settingsFolder_(!options.persist                ? std::string()
                      : options.persistFolder.empty() ? DefaultSettingsFolder()
                                                      : options.persistFolder) {
  if (options.persist) writer_ = std::make_unique<SettingsWriter>();
  for (uint32_t i = 0; i < options.units; ++i) {
    std::shared_ptr<SimUnit> unit = MakeUnit(nextUnit_, options.SetupOf(i), options.commandFaults);
    control_.AddUnit(unit);
    units_.emplace(nextUnit_++, std::move(unit));
  }
  for (const RequestFault& fault : options.requestFaults) faults_.Add(fault);
}

std::shared_ptr<SimUnit> SimDriver::MakeUnit(uint32_t index, const UnitSetup& setup,
                                             const std::vector<CommandFault>& faults) {
  auto unit = std::make_shared<SimUnit>(index, setup);
  for (const CommandFault& fault : faults) unit->AddCommandFault(fault);
  // Older firmware keeps nothing: such a unit starts from its defaults, and the panel's
  // own file restores it.
  if (!writer_ || !setup.firmware.KeepsSettings()) return unit;
  const std::string path = SettingsPath(settingsFolder_, unit->Identifier());
  UnitState state = unit->State();
  std::string name;
  const bool loaded = LoadSettingsFile(path, &state, &name) == SettingsLoad::kLoaded;
  if (loaded) unit->RestoreSettings(state, name);
  writer_->Watch(unit, path, loaded);
  return unit;
}

uint64_t SimDriver::SettingsWrites() const { return writer_ ? writer_->Writes() : 0; }

void SimDriver::SetSettingsWriteHook(std::function<void(const std::string& path)> hook) {
  if (writer_) writer_->SetWriteHook(std::move(hook));
}

SimDriver::~SimDriver() {
  writer_.reset();  // every unit's last change is on disk
  thread_.reset();  // no completion or report runs past this point
  std::vector<PendingRequest> outstanding;
  for (auto& [id, request] : pending_) outstanding.push_back(std::move(request));
  pending_.clear();
  // A host still waiting must not hang on a driver that went away.
  Abort(std::move(outstanding), Calyxon::Platform::kErrorOperationAborted);
}

std::unique_ptr<Calyxon::Platform::DeviceInfoSet> SimDriver::GetClassDevs(
    const Calyxon::Platform::Guid& interfaceClass, uint32_t* error) {
  if (error != nullptr) *error = Calyxon::Platform::kErrorSuccess;
  std::vector<std::string> paths;
  // Another class yields an empty list, still with success. The set is given only paths, so one of
  // them may name a unit unplugged since, for which Open reports file not found.
  if (interfaceClass == kUnitInterfaceClass) {
    std::lock_guard lock(mutex_);
    for (const auto& [index, unit] : units_) paths.push_back(unit->Path());
  }
  return std::make_unique<Calyxon::Platform::DeviceInfoSet>(interfaceClass, std::move(paths));
}

Calyxon::Platform::FileHandle SimDriver::Open(const std::string& path, bool overlapped,
                                              uint32_t* error) {
  std::lock_guard lock(mutex_);
  OpenFile file{nullptr, overlapped};
  // file.unit stays null for the control device, which is how Close tells the two kinds of handle
  // apart.
  if (!SamePath(path, ControlDevicePath())) {
    auto it = std::find_if(units_.begin(), units_.end(),
                           [&](const auto& entry) { return SamePath(entry.second->Path(), path); });
    if (it == units_.end()) {
      if (error != nullptr) *error = Calyxon::Platform::kErrorFileNotFound;
      return Calyxon::Platform::kInvalidFile;
    }
    file.unit = it->second;
  }
  const Calyxon::Platform::FileHandle handle = nextFile_;
  // Values run 0x1000, 0x1004 and so on without reuse, so closing a handle twice counts as a stray
  // close and does not hit a newer handle.
  nextFile_ += 4;
  files_.emplace(handle, std::move(file));
  if (error != nullptr) *error = Calyxon::Platform::kErrorSuccess;
  return handle;
}

void SimDriver::Close(Calyxon::Platform::FileHandle file) {
  std::vector<PendingRequest> outstanding;
  {
    std::lock_guard lock(mutex_);
    auto open = files_.find(file);
    if (open == files_.end()) {
      ++strayCloses_;
      return;
    }
    if (!open->second.unit) control_.HandleClosed(file);
    files_.erase(open);
    // Closing a handle cancels everything still outstanding on it, whoever issued it.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.file == file) {
        outstanding.push_back(std::move(it->second));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
  Abort(std::move(outstanding), Calyxon::Platform::kErrorOperationAborted);
}

uint32_t SimDriver::PlugUnit(const UnitSetup& setup) {
  uint32_t index = 0;
  {
    std::lock_guard lock(mutex_);
    index = nextUnit_++;
  }
  std::shared_ptr<SimUnit> unit = MakeUnit(index, setup, {});
  const std::string path = unit->Path();
  {
    std::lock_guard lock(mutex_);
    control_.AddUnit(unit);
    units_.emplace(index, std::move(unit));
  }
  ReportChange(Calyxon::Platform::InterfaceChange::Arrival, path, index);
  return index;
}

bool SimDriver::UnplugUnit(uint32_t index) {
  std::vector<PendingRequest> outstanding;
  std::string path;
  {
    std::lock_guard lock(mutex_);
    auto it = units_.find(index);
    if (it == units_.end()) return false;
    it->second->MarkUnplugged();
    path = it->second->Path();
    for (auto p = pending_.begin(); p != pending_.end();) {
      if (p->second.unit == it->second) {
        outstanding.push_back(std::move(p->second));
        p = pending_.erase(p);
      } else {
        ++p;
      }
    }
    units_.erase(it);
    control_.RemoveUnit(index);
  }
  Abort(std::move(outstanding), Calyxon::Platform::kErrorDeviceNotConnected);
  // Unlocked: waits for the writer, which takes the unit's lock.
  if (writer_) writer_->Forget(index);
  ReportChange(Calyxon::Platform::InterfaceChange::Removal, path, index);
  return true;
}

std::shared_ptr<SimUnit> SimDriver::Unit(uint32_t index) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(index);
  // The returned pointer keeps the unit object alive even if it is unplugged meanwhile.
  return it == units_.end() ? nullptr : it->second;
}

std::vector<uint32_t> SimDriver::PresentUnits() const {
  std::lock_guard lock(mutex_);
  std::vector<uint32_t> indices;
  for (const auto& [index, unit] : units_) indices.push_back(index);
  return indices;
}

void SimDriver::SetDriverVersion(uint8_t major, uint8_t minor) {
  std::lock_guard lock(mutex_);
  driverMajor_ = major;
  driverMinor_ = minor;
}

void SimDriver::AddRequestFault(const RequestFault& fault) {
  std::lock_guard lock(mutex_);
  faults_.Add(fault);
}

void SimDriver::FailRequest(uint32_t code, uint32_t error, Scope scope, int count) {
  // The third field's meaning goes with the kind: an error code here, milliseconds in PendRequest,
  // bytes in TruncateResponse.
  AddRequestFault({RequestFault::Kind::Fail, code, error, scope, count});
}

void SimDriver::PendRequest(uint32_t code, uint32_t milliseconds, Scope scope, int count) {
  AddRequestFault({RequestFault::Kind::Pend, code, milliseconds, scope, count});
}

void SimDriver::TruncateResponse(uint32_t code, uint32_t bytes, Scope scope, int count) {
  AddRequestFault({RequestFault::Kind::Truncate, code, bytes, scope, count});
}

void SimDriver::ClearRequestFaults() {
  std::lock_guard lock(mutex_);
  faults_.Clear();
}

size_t SimDriver::OutstandingRequests() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

size_t SimDriver::OpenHandleCount() const {
  std::lock_guard lock(mutex_);
  return files_.size();
}

uint64_t SimDriver::StrayCloseCount() const {
  std::lock_guard lock(mutex_);
  return strayCloses_;
}

uint64_t SimDriver::Subscribe(const Calyxon::Platform::Guid& interfaceClass,
                              Calyxon::Platform::InterfaceCallback callback) {
  // Done without the driver lock, which must not be held when the callback lock is taken.
  return subscriptions_.Subscribe(interfaceClass, std::move(callback));
}

void SimDriver::Unsubscribe(uint64_t subscription) { subscriptions_.Unsubscribe(subscription); }

void SimDriver::ReportChange(Calyxon::Platform::InterfaceChange change, const std::string& path,
                             uint32_t unit) {
  // A weak reference, so a queued report does not keep the driver alive; it is dropped when lock()
  // returns null.
  std::weak_ptr<SimDriver> weak = weak_from_this();
  // The path is captured by value because the caller's string may be gone by the time the driver
  // thread runs this.
  thread_->Post([weak, change, path, unit] {
    const std::shared_ptr<SimDriver> self = weak.lock();
    if (!self) return;
    self->subscriptions_.Report(kUnitInterfaceClass, change, path);
    // The interface report comes first, as the system delivers it before the driver's
    // own notification reaches a host that listens to both.
    self->control_.QueueDriverNotification(kNotifyUnitsChanged, unit);
  });
}

}  // namespace Calyxon::Sim
