#!/usr/bin/env bash
# Fails when any C++ file of the tree differs from what clang-format makes of it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.inc')
clang-format --dry-run -Werror "${files[@]}"
echo "format-check: ${#files[@]} files formatted"
