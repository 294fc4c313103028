#!/usr/bin/env bash
# Builds the Debian package as a distribution would: ./scripts/package.sh [build folder]
# A build of its own for /usr with the distribution's hardening flags (dpkg-buildflags),
# without tests or benchmarks, reproducible: the time of the last commit stands for every
# file's time, and no folder's path is written into the programs, so two builds of one
# commit in any two folders give the same bytes. Prints the package's path.
# CALYXON_PACKAGE_MAINTAINER names the package's maintainer ("Name <address>").
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build-package}")
"$top/scripts/bootstrap.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null || true)
fi
if [ -z "$SOURCE_DATE_EPOCH" ]; then
  echo "package: not a git checkout; set SOURCE_DATE_EPOCH to the sources' time" >&2
  exit 1
fi
export SOURCE_DATE_EPOCH

# The distribution's flags, with every hardening feature; the folders' paths are mapped
# by the build itself (CALYXON_REPRODUCIBLE), whatever folder this runs in.
eval "$(cd "$top" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
maintainer=()
if [ -n "${CALYXON_PACKAGE_MAINTAINER:-}" ]; then
  maintainer=(-DCALYXON_PACKAGE_MAINTAINER="$CALYXON_PACKAGE_MAINTAINER")
fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DCALYXON_TESTS=OFF -DCALYXON_BENCH=OFF -DCALYXON_REPRODUCIBLE=ON \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_STRIP="$top/cmake/strip-for-package.sh" \
  "${maintainer[@]}" >/dev/null
cmake --build "$build" >&2  # stdout is for the package's path
# Files are staged with the build's umask; a package's modes do not depend on the user's.
(umask 022 && cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
ls "$build"/package/*.deb
