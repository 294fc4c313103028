// calyxon-ctl snapshot ...: the panel's named snapshots (com.veltrane.Calyxon.Snapshots),
// one call per command: list, save NAME, recall NAME, rename OLD NEW, delete NAME.
#pragma once

#include <string>
#include <vector>

namespace Calyxon::Ctl {

// Runs "snapshot <command> <arguments...>" (words without the leading "snapshot"); prints
// the answer (list: one name a line) and returns the exit status: 0 done, 1 the panel
// refused (its sentence on standard error) or could not be reached, 2 usage.
[[nodiscard]] int RunSnapshotCommand(const std::vector<std::string>& words);

}  // namespace Calyxon::Ctl
