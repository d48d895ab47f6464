#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a program of the Windows build under wine: the emulator through which ctest and the test
# discovery start the test executables (cmake/toolchain-windows.cmake).
#   wine-run.sh WINEPREFIX DLL_DIRS PROGRAM [ARG]...
# DLL_DIRS is a colon-separated list of the folders of the DLLs the program loads. The scratch
# prefix is made on first use. A wineserver kept alive for a minute after its last program saves
# each test the server's start: a test takes well under 1 s instead of about 3 s, for which a
# server started by the test itself lingers holding ctest's pipe.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: wine-run.sh WINEPREFIX DLL_DIRS PROGRAM [ARG]..." >&2; exit 2; }
export WINEPREFIX=$1
dll_dirs=$2
shift 2
# Debian's wine64 puts its loader and server beside each other, off PATH.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
# No Mono or Gecko installer dialog in the new prefix.
export WINEDLLOVERRIDES='mscoree,mshtml='
WINEPATH=
IFS=: read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do WINEPATH+="${WINEPATH:+;}Z:${dir//\//\\}"; done
export WINEPATH

# The server, and the prefix's services that the first program of a new server starts, outlive
# this script: they must not hold the caller's output (nor the lock) open. So a new server gets
# its first program here, which also makes the prefix when there is none.
mkdir -p "$WINEPREFIX"
{
  flock 9
  # Exits at once with status 2 when a server already runs for this prefix.
  if "$wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$WINEPREFIX.lock"
exec "$wine" "$@"
