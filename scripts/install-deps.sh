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
#   arm64    the cross build for 64-bit ARM boards and its emulated test run (make cross-arm64):
#            Debian's cross compilers, the game's libraries for the board (multiarch) and the
#            user-mode emulator that runs the board's test executables on this machine
#   armhf    the same for 32-bit ARM boards (make cross-armhf)
#   web      the WebAssembly build (make web, make sdl-web, make check-web): Debian's emscripten
#            and binaryen, the node modules emcc loads from Debian's folder, chromium for the tests
#            in a browser and python3 for their static server (npm, which installs playwright-core
#            for them, is the machine's own)
#   windows  the 64-bit Windows build (make windows, make sdl-windows, make check-windows): the
#            mingw-w64 cross compilers of the POSIX thread model (GoogleTest needs its std::thread),
#            wine64 to run the results here, python3 for the executable's icon, and zip for the
#            portable game folder
#            Both take what scripts/build-sdl2.sh needs to build SDL2 and Ogg Vorbis from Debian's
#            source packages at the versions of libsdl2-dev, libogg-dev and libvorbis-dev
#            (dpkg-dev), and the stb headers and GoogleTest sources that their builds compile.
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
    arm64|armhf) echo qemu-user-static pkg-config cmake "crossbuild-essential-$1" \
               "libsdl2-dev:$1" "libstb-dev:$1" "libvorbis-dev:$1" "libgtest-dev:$1" \
               "libegl-mesa0:$1" "libgl1-mesa-dri:$1" ;;
    web) echo cmake pkg-config dpkg-dev libsdl2-dev libogg-dev libvorbis-dev libstb-dev googletest \
               emscripten binaryen node-acorn chromium python3 ;;
    windows) echo cmake pkg-config dpkg-dev libsdl2-dev libogg-dev libvorbis-dev libstb-dev googletest \
               g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 python3 zip ;;
    *) echo "install-deps.sh: unknown group '$1' (play, test, bench, package, arm64, armhf, web, windows)" >&2
       return 1 ;;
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

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# Other installs on the same machine may hold the package lock for a while.
APT=(apt-get -o DPkg::Lock::Timeout=600)

# A board's libraries come from its architecture, which has no package lists until it is added
# and the lists are updated below.
for group in "$@"; do
  case "$group" in
    arm64|armhf) dpkg --print-foreign-architectures | grep -qx "$group" ||
                   $SUDO dpkg --add-architecture "$group" ;;
  esac
done

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO "${APT[@]}" update
$SUDO "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
