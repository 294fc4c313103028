// CALYXON_DRIVER and CALYXON_SIM_LOG.
#include "sim/Install.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sim/SimDriver.h"

namespace Calyxon::Sim {

// Turns CALYXON_DRIVER into a SimDriver: the text is parsed into options, the driver is created,
// its log opened if asked for, and only then is it installed. Errors in the text return before
// anything is created.
bool InstallFromEnvironment() { return InstallFromEnvironment(nullptr); }

bool InstallFromEnvironment(std::shared_ptr<SimDriver>* installed) {
  // Cleared first so that the early returns leave the caller with null, not an older driver.
  if (installed != nullptr) installed->reset();
  const char* variable = std::getenv("CALYXON_DRIVER");
  if (variable == nullptr || *variable == '\0') return false;
  const std::string_view text(variable);
  constexpr std::string_view kSim = "sim";
  Options options;
  if (text != kSim) {
    if (!text.starts_with("sim:")) {
      std::fprintf(stderr, "CALYXON_DRIVER=%s: unknown driver (expected sim or sim:<options>)\n",
                   variable);
      return false;
    }
    std::string error;
    // Skips the four characters of "sim:", so "sim:" alone passes an empty option text to
    // ParseOptions.
    if (!ParseOptions(text.substr(kSim.size() + 1), &options, &error)) {
      std::fprintf(stderr, "CALYXON_DRIVER: %s\n", error.c_str());
      return false;
    }
  }
  std::shared_ptr<SimDriver> driver = SimDriver::Create(options);
  const char* logPath = std::getenv("CALYXON_SIM_LOG");
  if (logPath != nullptr && *logPath != '\0' && !driver->OpenLogFile(logPath)) {
    // The log is an aid, not the driver: run on without it.
    std::fprintf(stderr, "CALYXON_SIM_LOG=%s: cannot open the file for appending\n", logPath);
  }
  Calyxon::Platform::InstallDriver(driver);
  // The move comes last because InstallDriver still needs the pointer above.
  if (installed != nullptr) *installed = std::move(driver);
  return true;
}

}  // namespace Calyxon::Sim
