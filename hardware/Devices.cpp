// The unit list, the selection, discovery and release.
#include "hardware/Devices.h"

#include "hardware/DriverCodes.h"
#include "hardware/Events.h"

namespace Calyxon::Hardware {

Devices& Devices::Instance() {
  static Devices devices;
  return devices;
}

Devices::Devices() = default;

Devices::~Devices() {
  Close();
  // The worker calls Process on this object: stop it before the members go.
  Stop();
}

Device* Devices::GetUnit(int index) {
  std::lock_guard lock(lock_);
  if (index < 0 || index >= static_cast<int>(units_.size())) return nullptr;
  return units_[static_cast<size_t>(index)].get();
}

Device* Devices::GetSelectedUnit() {
  std::lock_guard lock(lock_);
  return GetUnit(selectedIndex_);
}

UnitLease Devices::LeaseUnit(int index) {
  std::unique_lock lock(lock_);
  Device* unit = GetUnit(index);
  if (unit == nullptr) return {};
  return UnitLease(std::move(lock), unit);
}

UnitLease Devices::LeaseSelectedUnit() {
  std::unique_lock lock(lock_);
  return LeaseUnit(selectedIndex_);
}

int Devices::SelectedIndex() {
  std::lock_guard lock(lock_);
  return selectedIndex_;
}

bool Devices::SelectUnit(int index) {
  std::lock_guard lock(lock_);
  if (index < 0 || index >= static_cast<int>(units_.size())) return false;
  if (index == selectedIndex_) return true;
  if (Device* previous = GetUnit(selectedIndex_); previous != nullptr) {
    previous->RemoveAllListeners();
  }
  selectedIndex_ = index;
  selected_.store(units_[static_cast<size_t>(index)].get());
  SendEvent(WM_APP_UNIT_SELECTED, 0, 0);
  return true;
}

uint32_t Devices::UnitKey(int index) {
  std::lock_guard lock(lock_);
  Device* unit = GetUnit(index);
  return unit != nullptr ? unit->UnitKey() : 0;
}

bool Devices::Rescan() {
  std::lock_guard lock(lock_);
  const bool ok = RescanLocked();
  {
    std::lock_guard generation(generationLock_);
    ++rescanGeneration_;
  }
  generationChanged_.notify_all();
  return ok;
}

uint64_t Devices::RescanGeneration() const {
  std::lock_guard lock(generationLock_);
  return rescanGeneration_;
}

bool Devices::WaitForRescan(uint64_t seen, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(generationLock_);
  return generationChanged_.wait_for(lock, timeout, [&] { return rescanGeneration_ > seen; });
}

bool Devices::RescanLocked() {
  ReleaseUnits();

  uint32_t error = 0;
  std::unique_ptr<Calyxon::Platform::DeviceInfoSet> set =
      Calyxon::Platform::CurrentDriver()->GetClassDevs(kUnitInterfaceClass, &error);
  if (!set) return false;

  for (int index = 0; index < kMaxUnits; ++index) {
    auto unit = std::make_unique<Device>(this);
    if (!unit->Open(set.get(), static_cast<uint32_t>(index))) break;
    units_.push_back(std::move(unit));
    unitCount_.store(units_.size());
  }
  set.reset();
  if (units_.empty()) return true;

  if (!OpenControlChannel()) return false;
  if (!sync_.RefreshSync()) return false;
  (void)LoadSettings();
  PushFrontPanelMeterDefault();
  const int master = sync_.MasterIndex();
  return master < 0 ? ApplySync(kSyncLocal, 0) : ApplySync(sync_.RoleOf(master), master);
}

void Devices::ReleaseUnits() {
  std::lock_guard lock(lock_);
  selectedIndex_ = -1;
  selected_.store(nullptr);
  const bool onWorker = IsWorkerThread();
  // Off the worker no other thread holds a unit it took from the list (units' own
  // workers never do), so the units released earlier on the worker can go now.
  if (!onWorker) retired_.clear();
  while (!units_.empty()) {
    std::unique_ptr<Device> unit = std::move(units_.front());
    units_.erase(units_.begin());
    unitCount_.store(units_.size());
    (void)unit->SaveUnitFile();  // a failed save only loses that file
    unit->Close();
    if (onWorker) retired_.push_back(std::move(unit));
  }
}

void Devices::Close() {
  std::lock_guard lock(lock_);
  // The worker may have been woken for notifications it never got the lock to fetch
  // (a caller that takes the lock back to back keeps it waiting): whoever closes the
  // channel fetches them first, in order, so none is lost with the channel. On the
  // worker itself the drain that runs already fetches them.
  if (controlChannel_.IsValid() && !IsWorkerThread()) (void)Process();
  CloseUndrained();
}

void Devices::CloseUndrained() {
  std::lock_guard lock(lock_);
  if (controlChannel_.IsValid()) SaveSettings();
  ReleaseUnits();
  if (!IsWorkerThread()) retired_.clear();
  controlChannel_.Close();
  headphone_.Reset();
}

bool Devices::IsControlChannelOpen() {
  std::lock_guard lock(lock_);
  return controlChannel_.IsValid();
}

bool Devices::ApplySync(uint32_t mode, int master) {
  std::lock_guard lock(lock_);
  const bool applied = sync_.ApplyMode(master, mode);
  // A change that failed part-way may still have changed what the driver holds (a failed
  // source change falls back to "Local" on the same master): the items follow the
  // driver's records, read back here, while the result still says the mode asked for is
  // not the one in force.
  if (!applied && !sync_.ReadState()) return false;
  const int m = sync_.MasterIndex();
  for (int i = 0; i < static_cast<int>(units_.size()); ++i) {
    Device& unit = *units_[static_cast<size_t>(i)];
    // Host-side items only: nothing is sent to the unit.
    (void)unit.SetUnitItem(UnitItem::kSyncRole, static_cast<int>(sync_.RoleOf(i)));
    (void)unit.SetUnitItem(UnitItem::kClockMaster, i == m ? 1 : 0);
  }
  return applied;
}

}  // namespace Calyxon::Hardware
