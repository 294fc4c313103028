#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer + libFuzzer), replays the seed
# corpus, then fuzzes each target for a bounded time: ./scripts/fuzz.sh [seconds per target]
# Skipped (with a note) when clang is not installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, skipping the fuzz run" >&2
  exit 0
fi
build=$top/build-fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCALYXON_FUZZ=ON -DCALYXON_SANITIZE=address -DCALYXON_BENCH=OFF >/dev/null
cmake --build "$build" --target HapiXmlFuzz LoadConfigFuzz HelpNameFuzz HelpArchiveFuzz DriverAnswerFuzz
# target:seed folder
for pair in HapiXmlFuzz:corpus LoadConfigFuzz:corpus HelpNameFuzz:corpus-help \
  HelpArchiveFuzz:corpus-help DriverAnswerFuzz:corpus-driver; do
  target=${pair%%:*}
  corpus=$top/tests/fuzz/${pair#*:}
  work=$(mktemp -d)
  cp "$corpus"/* "$work"/
  echo "== $target: replay"
  # Scratch files belong under $TMPDIR and are gone when the target ends: the replay runs
  # with a TMPDIR of its own that must be empty afterwards, and /tmp must not grow.
  scratch=$(mktemp -d)
  before=$(ls -A /tmp | grep -c '^calyxon-fuzz' || true)
  TMPDIR=$scratch "$build/tests/fuzz/$target" -runs=0 "$corpus"
  after=$(ls -A /tmp | grep -c '^calyxon-fuzz' || true)
  if [ -n "$(ls -A "$scratch")" ] || [ "$after" -gt "$before" ]; then
    echo "fuzz: $target left scratch files behind:" >&2
    ls -A "$scratch" >&2
    ls -d /tmp/calyxon-fuzz* >&2 || true
    exit 1
  fi
  rmdir "$scratch"
  echo "== $target: fuzz ${seconds}s"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
