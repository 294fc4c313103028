#!/usr/bin/env bash
# Builds the project and starts the control panel on the simulated driver:
#   ./scripts/run.sh [panel arguments]
# CALYXON_DRIVER chooses the simulator setup (default: one simulated unit that keeps its
# settings between starts, in <config>/sim/, <config> as the panel finds its own folder,
# usually ~/.config/calyxon). The bring-up tool calyxon-diag is built too
# (build/tools/diag/calyxon-diag).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${CALYXON_BUILD_DIR:-$top/build}  # another build folder: CALYXON_BUILD_DIR
"$top/scripts/bootstrap.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target calyxon-panel calyxon-diag >/dev/null
export CALYXON_DRIVER=${CALYXON_DRIVER:-sim:persist=1}
panel=$build/app/calyxon-panel
# "-exit", "-hide" and the registration switches need no window; the panel itself does.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to show the control panel on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run.sh: start it from a desktop session, or try the units without a window:" >&2
  echo "  $build/tools/diag/calyxon-diag units" >&2
  exit 1
fi
# Automation and the single instance live on the session bus; a desktop session has one.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
  exec dbus-run-session -- "$panel" "$@"
fi
exec "$panel" "$@"
