#!/bin/sh
# Runs the view benchmark on Qt's offscreen platform and under an Xvfb server of its own.
# Usage: bench/view-bench.sh <build folder> [switches] [metering seconds]
set -eu
build=${1:-build}
shift || true
bench="$build/bench/view_bench"
echo "== offscreen"
QT_QPA_PLATFORM=offscreen "$bench" "$@"
echo "== Xvfb"
exec 3>&1
tmp=$(mktemp -d)
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$tmp/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
# Xvfb writes the display number once it accepts clients.
while [ ! -s "$tmp/display" ]; do
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(cat "$tmp/display")" QT_QPA_PLATFORM=xcb "$bench" "$@"
