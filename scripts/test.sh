#!/usr/bin/env bash
# Builds everything and runs every test: ./scripts/test.sh [build folder]
# Installs the Debian packages it needs first (scripts/bootstrap.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
"$top/scripts/bootstrap.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCALYXON_WERROR="${CALYXON_WERROR:-OFF}" ${CALYXON_CMAKE_ARGS:-}
# CALYXON_BUILD_TARGET builds one target instead of everything (the sanitizer runs).
cmake --build "$build" ${CALYXON_BUILD_TARGET:+--target "$CALYXON_BUILD_TARGET"}
# GUI tests paint on Qt's offscreen platform; nothing here needs a display.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ${CALYXON_CTEST_ARGS:-}
