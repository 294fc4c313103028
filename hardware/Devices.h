// Devices: the process-wide directory of attached units — the ordered list (a unit's
// position is its unit index everywhere), the selection that the view and automation
// work on, the control channel to the driver and the driver-wide settings.
//
// Lock order: a worker's thread lock, then the directory lock (recursive), then a unit's
// own lock, then a channel's lock. Events are sent while the directory lock is held, so
// listeners must not block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hardware/Device.h"
#include "hardware/EventSource.h"
#include "hardware/EventThread.h"
#include "hardware/Handle.h"

namespace Calyxon::Hardware {

inline constexpr int kMaxUnits = 64;

class Devices : public EventThread, public EventSource {
 public:
  // The single directory, made on first use and destroyed at process exit.
  static Devices& Instance();
  ~Devices() override;

  // Number of units in the list; read without the lock (user-interface thread only).
  [[nodiscard]] int UnitCount() const { return static_cast<int>(unitCount_.load()); }
  [[nodiscard]] Device* GetUnit(int index);
  [[nodiscard]] Device* GetSelectedUnit();
  [[nodiscard]] int SelectedIndex();
  // Selects a unit and announces a new selection with WM_APP_UNIT_SELECTED.
  bool SelectUnit(int index);
  // Whether a unit is the selected one. Reads the selection without the directory lock,
  // so a unit may ask while it holds its own lock (the lock order forbids taking the
  // directory lock then).
  [[nodiscard]] bool IsSelected(const Device* unit) const { return unit != nullptr && selected_.load() == unit; }

  // Rebuilds the unit list from the driver's present interfaces.
  [[nodiscard]] bool Rescan();
  // Clears the selection and releases every unit.
  void ReleaseUnits();
  // Releases every unit and closes the control channel.
  void Close();

  // The directory lock, for callers that work on a unit across several calls.
  [[nodiscard]] std::recursive_mutex& Lock() { return lock_; }

 protected:
  bool Process() override;

 private:
  Devices();

  std::recursive_mutex lock_;
  // TODO(unit directory): the clock synchronisation records and mode join here.
  Handle controlChannel_;
  int32_t selectedIndex_ = -1;
  std::atomic<const Device*> selected_{nullptr};  // the unit at selectedIndex_
  std::vector<std::unique_ptr<Device>> units_;
  std::atomic<size_t> unitCount_{0};
  int8_t frontPanelMeterDefault_ = 0;
};

}  // namespace Calyxon::Hardware
