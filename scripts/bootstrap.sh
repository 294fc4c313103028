#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# As root it runs apt-get itself; otherwise it uses sudo when sudo works without a
# terminal prompt, and else prints the one command to run and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libminizip-dev zlib1g-dev libudev-dev libfontconfig-dev
  libpipewire-0.3-dev libjack-jackd2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dbus-daemon dbus-bin xvfb xauth fonts-dejavu-core fonts-liberation
  systemd libglib2.0-bin python3-dbus python3-gi libdbus-1-dev python3-xlib
  openbox python3-pyatspi python3-pil at-spi2-core man-db dpkg-dev file
  pipewire pipewire-bin jackd2
  weston qt6-wayland
  lintian appstream desktop-file-utils
)
# Sanitizer and fuzzer runs need clang's runtime; they are optional for a user build.
if [ "${CALYXON_BOOTSTRAP_CI:-0}" = 1 ]; then
  packages+=(clang libclang-rt-dev clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "bootstrap: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${cmd[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo -n env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo -n env DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "bootstrap: some packages are missing. Run this once as root, then try again:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
