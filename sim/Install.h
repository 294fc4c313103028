// Installing the simulated driver as the process's driver from the environment:
// CALYXON_DRIVER ("sim" or "sim:<options>") and CALYXON_SIM_LOG (a request log file).
#pragma once

#include <memory>

namespace Calyxon::Sim {

class SimDriver;

// False, with nothing installed, when CALYXON_DRIVER is unset or empty, not for the
// simulator, or carries a bad option (then with a one-line error on stderr).
[[nodiscard]] bool InstallFromEnvironment();
// The same, also handing out the installed driver (null when none was installed).
[[nodiscard]] bool InstallFromEnvironment(std::shared_ptr<SimDriver>* installed);

}  // namespace Calyxon::Sim
