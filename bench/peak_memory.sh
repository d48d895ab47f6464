#!/usr/bin/env bash
# Peak resident memory of one whole run of the real game on the headless drivers, measured by
# /usr/bin/time -v. Left alone, the game goes logo, intro, title, demo (the playing state with all
# its media), instructions, title, logo... ; after the given seconds the preloaded library posts a
# window close and the game shuts down normally, saving its data files.
#   bench/peak_memory.sh [build dir] [seconds]
set -euo pipefail
build=${1:-build-bench}
seconds=${2:-90}
exe="$build/game/bin/brewquake"
shim="$(cd "$build/bench" && pwd)/libbrewquake_first_present.so"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
/usr/bin/time -v -o "$log" env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    LD_PRELOAD="$shim" BREWQUAKE_BENCH_RUN_MS=$((seconds * 1000)) "$exe" >/dev/null
kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
status=$(awk -F': ' '/Exit status/ {print $2}' "$log")
echo "peak resident memory of a ${seconds} s run: $((kb / 1024)) MB (${kb} kB), exit status ${status}; budget 64 MB"
