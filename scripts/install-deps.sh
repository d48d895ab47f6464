#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Brewquake needs for a purpose, if any is missing:
#   install-deps.sh [GROUP]...   (no group: play)
# Groups:
#   play     building and playing the game (make play, and a release build without tests)
#   test     the unit, end-to-end, sanitizer and fuzz tests (make build, make test); Mesa's EGL
#            and llvmpipe draw the accelerated renderer's test frame without a GPU
#   bench    the benchmarks and their profiles (make bench)
#   package  building and checking the Debian package (make package-test)
# A new purpose gets a group of its own below.
set -euo pipefail

packages_of() {
  case "$1" in
    play) echo build-essential cmake pkg-config git libsdl2-dev libstb-dev libvorbis-dev ;;
    test) echo libgtest-dev clang libclang-rt-14-dev \
               xvfb xdotool x11-utils imagemagick sox python3 desktop-file-utils appstream \
               libegl-mesa0 libgl1-mesa-dri ;;
    bench) echo libbenchmark-dev valgrind time python3 xvfb ;;
    package) echo debhelper devscripts lintian fakeroot desktop-file-utils appstream xvfb x11-utils python3 ;;
    *) echo "install-deps.sh: unknown group '$1' (play, test, bench, package)" >&2; return 1 ;;
  esac
}

[ $# -eq 0 ] && set -- play
wanted=()
for group in "$@"; do
  list=$(packages_of "$group")
  read -r -a more <<<"$list"
  wanted+=("${more[@]}")
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
