// calyxon-ctl sim ...: the simulator's demo controls, served by a panel that runs on the
// simulated driver (com.veltrane.Calyxon.Simulator). Each command is one call.
#pragma once

#include <string>
#include <vector>

namespace Calyxon::Ctl {

// Runs "sim <command> <arguments...>" (words without the leading "sim"); prints the
// answer and returns the exit status: 0 done, 1 refused or not reachable, 2 usage.
[[nodiscard]] int RunSimCommand(const std::vector<std::string>& words);

}  // namespace Calyxon::Ctl
