// The commands of calyxon-diag. A Diag session opens every unit once and then runs
// commands against the same opened units, so that a sequence read from standard input
// sees the state the earlier commands left (the simulated units live in the process).
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "hardware/BcoCtrl.h"

namespace Calyxon::Diag {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a unit or the driver failed
inline constexpr int kExitUsage = 2;

inline constexpr const char* kUsage =
    "usage: calyxon-diag units | frame <unit> <hex bytes...> | - (commands from stdin)";

class Diag {
 public:
  Diag(std::ostream& out, std::ostream& err);
  ~Diag();

  // Opens every unit interface the driver offers.
  void OpenUnits();
  // Runs one command (its words); returns the exit status of that command.
  int Run(const std::vector<std::string>& words);
  // Runs commands one per line; blank lines and lines starting with '#' are skipped.
  // kExitFailure when any command failed, kExitUsage when any was malformed.
  int RunScript(std::istream& in);

 private:
  struct Unit {
    std::unique_ptr<Hardware::CBcoCtrl> channel;
    uint32_t openResult = 0;
  };

  int Units();
  int Frame(const std::vector<std::string>& words);
  // The open channel of a unit index text, or null after printing why.
  Hardware::CBcoCtrl* UnitChannel(const std::string& text, int* status);
  int Usage();

  std::ostream& out_;
  std::ostream& err_;
  std::vector<Unit> units_;
};

// Splits a line into words separated by blanks.
[[nodiscard]] std::vector<std::string> SplitWords(const std::string& line);
// Parses hex bytes: "01", "0x1A", "ff"; false on anything else.
[[nodiscard]] bool ParseHexBytes(const std::vector<std::string>& words, size_t first,
                                 std::vector<uint8_t>* bytes);

}  // namespace Calyxon::Diag
