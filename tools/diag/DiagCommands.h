// The commands of calyxon-diag. A Diag session opens the unit directory once and then runs
// commands against the directory's units as they are at each command, so that a sequence
// read from standard input sees the state the earlier commands left (the simulated units
// live in the process) and the units plugged in or removed since.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "hardware/BcoCtrl.h"
#include "hardware/Devices.h"

namespace Calyxon::Sim {
class SimDriver;
}

namespace Calyxon::Diag {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a unit or the driver failed
inline constexpr int kExitUsage = 2;

inline constexpr const char* kUsage =
    "usage: calyxon-diag units | frame <unit> <hex...> | get <unit> "
    "unit|digital|channel|mix|element ... | "
    "set <unit> ... | meters <unit> | save|load <unit> <file> | rates | rate <Hz> | buffer [us] | "
    "latency [us] | sync [<mode> <unit>] | rename <unit> <name> | fpmeters [0|1] | plug [M.m] | "
    "unplug <index> | - (commands from stdin)";

class Diag {
 public:
  // simulator: the installed simulated driver, for plug and unplug (may be null).
  Diag(std::ostream& out, std::ostream& err,
       std::shared_ptr<Calyxon::Sim::SimDriver> simulator = nullptr);
  ~Diag();

  // Opens the directory on every unit interface the driver offers.
  void OpenUnits();
  // Runs one command (its words); returns the exit status of that command.
  int Run(const std::vector<std::string>& words);
  // Where the driver's streaming buffer comes from (the FireWire driver's audio server);
  // printed after a buffer or latency value when it names one.
  void SetValueSource(std::function<std::string()> source) { source_ = std::move(source); }
  // Runs commands one per line; blank lines and lines starting with '#' are skipped.
  // kExitFailure when any command failed, kExitUsage when any was malformed.
  int RunScript(std::istream& in);

 private:
  int Units();
  int Frame(const std::vector<std::string>& words);
  // Item access on the directory's units (DiagItems.cpp).
  int Get(const std::vector<std::string>& words);
  int Set(const std::vector<std::string>& words);
  int Meters(const std::vector<std::string>& words);
  int SaveLoad(const std::vector<std::string>& words);
  // The directory's driver-wide settings and hot-plug (DiagDirectory.cpp).
  int Rates(const std::vector<std::string>& words);
  int BufferOrLatency(const std::vector<std::string>& words);
  int Sync(const std::vector<std::string>& words);
  int Rename(const std::vector<std::string>& words);
  int FpMeters(const std::vector<std::string>& words);
  int Plug(const std::vector<std::string>& words);
  // Prints the sync state (read from the driver first when read is set).
  int PrintSync(bool read);
  // Prints "error 0x<result>" and returns kExitFailure.
  int Failed(uint32_t result);
  // "server <name>" when the value came from an audio server.
  void PrintSource();
  // The directory's unit of an index text, or an empty lease after printing why.
  Hardware::UnitLease Lease(const std::string& text, int* status);
  int Result(bool accepted);
  int Usage();

  std::ostream& out_;
  std::ostream& err_;
  std::shared_ptr<Calyxon::Sim::SimDriver> simulator_;
  std::function<std::string()> source_;
};

// A decimal integer, negative allowed; false on anything else.
[[nodiscard]] bool ParseNumber(const std::string& text, int* value);

// Splits a line into words separated by blanks.
[[nodiscard]] std::vector<std::string> SplitWords(const std::string& line);
// Parses hex bytes: "01", "0x1A", "ff"; false on anything else.
[[nodiscard]] bool ParseHexBytes(const std::vector<std::string>& words, size_t first,
                                 std::vector<uint8_t>* bytes);

}  // namespace Calyxon::Diag
