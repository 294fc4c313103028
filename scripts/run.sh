#!/usr/bin/env bash
# Builds the project and runs it on the simulated driver: ./scripts/run.sh [arguments]
# Until the control panel window lands, this runs the diagnostic tool; without
# arguments it lists the simulated units. CALYXON_DRIVER chooses the simulator setup.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
"$top/scripts/bootstrap.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target calyxon-diag >/dev/null
export CALYXON_DRIVER=${CALYXON_DRIVER:-sim}
if [ $# -eq 0 ]; then set -- units; fi
exec "$build/tools/diag/calyxon-diag" "$@"
