// calyxon-diag: the driver-wide settings (sample rate, buffer, latency), clock
// synchronisation, renaming, the front-panel meter default and simulated hot-plug.
#include <chrono>
#include <ostream>

#include "hardware/UnitName.h"
#include "sim/SimDriver.h"
#include "tools/diag/DiagCommands.h"

namespace Calyxon::Diag {

using namespace Calyxon::Hardware;

namespace {

// How long plug and unplug wait for the directory's worker to rescan.
constexpr auto kRescanWait = std::chrono::seconds(3);

// Reads "major.minor" as two whole numbers from 0 to 255, not as a decimal: "2.10" is major 2,
// minor 10. "1.2.3" fails because "2.3" is no integer, and "2." because the minor part is empty.
// The target is written only on success.
bool ParseFirmware(const std::string& text, Calyxon::Sim::FirmwareVersion* firmware) {
  const size_t dot = text.find('.');
  int major = 0, minor = 0;
  if (dot == std::string::npos || !ParseNumber(text.substr(0, dot), &major) ||
      !ParseNumber(text.substr(dot + 1), &minor) || major < 0 || major > 255 || minor < 0 ||
      minor > 255) {
    return false;
  }
  firmware->major = static_cast<uint8_t>(major);
  firmware->minor = static_cast<uint8_t>(minor);
  return true;
}

}  // namespace

int Diag::Rates(const std::vector<std::string>& w) {
  Devices& devices = Devices::Instance();
  if (w[0] == "rate") {
    int rate = 0;
    // Zero and negative rates stop here, before the cast to unsigned would turn -1 into a huge
    // rate.
    if (w.size() != 2 || !ParseNumber(w[1], &rate) || rate <= 0) return Usage();
    return Result(devices.SetSampleRate(static_cast<uint32_t>(rate)));
  }
  if (w.size() != 1) return Usage();
  std::vector<uint32_t> rates;
  const uint32_t current = devices.GetAvailableSampleRates(rates);
  // A current rate of 0 stands for failure, so the list is not printed then.
  if (current == 0) {
    out_ << "error no control channel\n";
    return kExitFailure;
  }
  out_ << "current " << current << "\n";
  for (uint32_t rate : rates) out_ << rate << "\n";
  return kExitOk;
}

int Diag::BufferOrLatency(const std::vector<std::string>& w) {
  Devices& devices = Devices::Instance();
  const bool buffer = w[0] == "buffer";
  if (w.size() == 1) {
    uint32_t error = 0;
    const uint32_t value = buffer ? devices.GetBufferSize(&error) : devices.GetLatency(&error);
    // The error decides, not the value, so a value of 0 without an error is printed as a normal
    // answer.
    if (error != 0) return Failed(error);
    out_ << value << "\n";
    PrintSource();
    return kExitOk;
  }
  int value = 0;
  if (w.size() != 2 || !ParseNumber(w[1], &value) || value < 0) return Usage();
  uint32_t v = static_cast<uint32_t>(value);
  const bool ok = buffer ? devices.SetBufferSize(v) : devices.SetLatency(v);
  if (!ok) {
    // A driver that cannot even be read any more (the audio server gone) says why.
    uint32_t error = 0;
    (void)(buffer ? devices.GetBufferSize(&error) : devices.GetLatency(&error));
    // Without a read error the driver still answers and has merely turned the value down.
    if (error != 0) return Failed(error);
    out_ << "refused\n";
    return kExitFailure;
  }
  out_ << v << "\n";
  PrintSource();
  return kExitOk;
}

void Diag::PrintSource() {
  // Calling an empty std::function throws, so a session without a source is treated like one that
  // names no server.
  const std::string source = source_ ? source_() : std::string();
  if (!source.empty()) out_ << "server " << source << "\n";
}

int Diag::PrintSync(bool read) {
  Devices& devices = Devices::Instance();
  std::lock_guard lock(devices.Lock());
  SyncManager& sync = devices.Sync();
  uint32_t error = 0;
  // With no units the driver is not asked and error stays 0; the mode line is then the whole
  // output.
  if (read && devices.UnitCount() != 0) (void)sync.ReadState(&error);
  if (error != 0) return Failed(error);
  out_ << "mode " << sync.CurrentMode() << "\n";
  for (int i = 0; i < devices.UnitCount(); ++i) {
    Device* unit = devices.GetUnit(i);
    out_ << i << " role " << sync.RoleOf(i) << " master "
         << (unit != nullptr ? unit->GetUnitItem(UnitItem::kClockMaster) : 0) << " source "
         << sync.CurrentSource(i) << "\n";
  }
  return kExitOk;
}

int Diag::Sync(const std::vector<std::string>& w) {
  // Without arguments the state is read from the driver first; after a change, PrintSync(false)
  // shows what the manager holds.
  if (w.size() == 1) return PrintSync(true);
  int mode = 0, unit = 0;
  if (w.size() != 3 || !ParseNumber(w[1], &mode) || !ParseNumber(w[2], &unit) || mode < 0)
    return Usage();
  // Called before PrintSync takes the directory lock, so this method holds no lock during the
  // change. The state is printed after a refusal too, and the exit status comes from ok alone.
  const bool ok = Devices::Instance().ApplySync(static_cast<uint32_t>(mode), unit);
  if (!ok) out_ << "refused\n";
  (void)PrintSync(false);
  return ok ? kExitOk : kExitFailure;
}

int Diag::Rename(const std::vector<std::string>& w) {
  if (w.size() < 3) return Usage();
  std::string name = w[2];
  // The remaining words form the name, joined by single blanks: "rename 0 Studio A" gives "Studio
  // A". In a script, several blanks in a row shrink to one, because SplitWords has dropped them.
  for (size_t i = 3; i < w.size(); ++i) name += " " + w[i];
  int status = kExitOk;
  UnitLease unit = Lease(w[1], &status);
  if (!unit) return status;
  // The name is UTF-8; the unit's record holds its 8-bit form, or nothing.
  const Hardware::UnitNameCheck check = Hardware::CheckUnitName(name);
  // The lease comes first, so a bad unit index is reported before a bad name.
  if (!check.Ok()) {
    out_ << "refused " << check.refusal << "\n";
    return kExitFailure;
  }
  return Result(unit->Rename(name));
}

int Diag::FpMeters(const std::vector<std::string>& w) {
  Devices& devices = Devices::Instance();
  if (w.size() == 1) {
    out_ << devices.FrontPanelMeterDefault() << "\n";
    return kExitOk;
  }
  int value = 0;
  if (w.size() != 2 || !ParseNumber(w[1], &value) || (value != 0 && value != 1)) return Usage();
  (void)devices.SetFrontPanelMeterDefault(value);  // false only when it was already so
  // Read back from the directory rather than echoed from the argument.
  out_ << devices.FrontPanelMeterDefault() << "\n";
  return kExitOk;
}

int Diag::Plug(const std::vector<std::string>& w) {
  if (!simulator_) {
    out_ << "error plug and unplug need the simulated driver\n";
    return kExitFailure;
  }
  Devices& devices = Devices::Instance();
  // With a control channel open the driver reports the change and the directory's worker
  // rescans; without one (no unit at start) nobody does, so the tool rescans itself.
  const bool workerRescans = devices.IsRunning();
  // Taken before the plug or unplug: a rescan that finished before a later reading would already
  // be counted, and the wait below would miss it.
  const uint64_t seen = devices.RescanGeneration();
  if (w[0] == "plug") {
    Calyxon::Sim::UnitSetup setup;
    // A malformed version returns before the simulator is touched. Without one, the setup keeps
    // its default firmware.
    if (w.size() > 2 || (w.size() == 2 && !ParseFirmware(w[1], &setup.firmware))) return Usage();
    (void)simulator_->PlugUnit(setup);
  } else {
    int index = 0;
    if (w.size() != 2 || !ParseNumber(w[1], &index) || index < 0) return Usage();
    // A false answer means nothing was removed, so the method returns without waiting for a rescan
    // that would not come.
    if (!simulator_->UnplugUnit(static_cast<uint32_t>(index))) {
      out_ << "error no unit " << index << "\n";
      return kExitFailure;
    }
  }
  if (!workerRescans) {
    (void)devices.Rescan();
  } else if (!devices.WaitForRescan(seen, kRescanWait)) {
    // The simulator has already changed at this point; the failure only says that the directory
    // did not follow within kRescanWait.
    out_ << "error the directory did not rescan\n";
    return kExitFailure;
  }
  // Reached after a rescan, so the count includes the change if the directory could open the unit.
  out_ << "units " << devices.UnitCount() << "\n";
  return kExitOk;
}

}  // namespace Calyxon::Diag
