#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the arm64 and armhf cross builds and their emulated test runs need, if any is
# missing: Debian's cross compilers, the game's libraries for the target architecture (multiarch)
# and the user-mode emulator that runs the target's test executables on this machine.
# Usage: scripts/install-cross-deps.sh arm64|armhf [...]
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 arm64|armhf [...]" >&2; exit 2; }

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Other installs on the same machine may hold the package lock for a while.
APT=(apt-get -o DPkg::Lock::Timeout=600)

PACKAGES=(qemu-user-static pkg-config cmake)
for arch in "$@"; do
  case "$arch" in
    arm64|armhf) ;;
    *) echo "unknown architecture: $arch (arm64 or armhf)" >&2; exit 2 ;;
  esac
  PACKAGES+=(
    "crossbuild-essential-$arch"
    "libsdl2-dev:$arch" "libstb-dev:$arch" "libvorbis-dev:$arch" "libgtest-dev:$arch"
    "libegl-mesa0:$arch" "libgl1-mesa-dri:$arch"
  )
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

for arch in "$@"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || $SUDO dpkg --add-architecture "$arch"
done

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A newly added architecture has no package lists until the next update.
$SUDO "${APT[@]}" update
$SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
