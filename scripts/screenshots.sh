#!/usr/bin/env bash
# Takes the README's pictures (docs/panel-*.png) from the real panel on the simulator, on
# an X server of its own: ./scripts/screenshots.sh [build folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
"$top/scripts/bootstrap.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target calyxon-panel calyxon-ctl >/dev/null
/usr/bin/python3 "$top/tests/e2e/screenshots.py" "$build" "$top/docs"
