#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak resident memory of one whole run of the real game on the headless drivers, measured by
# /usr/bin/time -v and checked against its budget (fails over it). Left alone, the game goes logo,
# intro, title, demo (the playing state with all its media), instructions, title, logo... ; after
# the given seconds the preloaded library posts a window close and the game shuts down normally,
# saving its data files.
#   bench/peak_memory.sh [build dir] [seconds]
set -euo pipefail
build=${1:-build-bench}
seconds=${2:-130}
exe="$build/game/bin/brewquake"
shim="$(cd "$build/bench" && pwd)/libbrewquake_first_present.so"
log=$(mktemp)
music=$(mktemp)
trap 'rm -f "$log" "$music"' EXIT
/usr/bin/time -v -o "$log" env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    LD_PRELOAD="$shim" BREWQUAKE_BENCH_RUN_MS=$((seconds * 1000)) BREWQUAKE_BENCH_MUSIC_LOG="$music" "$exe" >/dev/null
kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
status=$(awk -F': ' '/Exit status/ {print $2}' "$log")
# Each state with music shows when its track was decoded.
tracks=$(awk '{n = split($2, p, "/"); printf "%s%s at %.1f s", (NR > 1 ? ", " : ""), p[n], $1 / 1000}' "$music")
echo "tracks decoded during the run: $tracks"
# The budget: what a small board with 512 MB, shared with its desktop and the graphics, can spare
# for the game.
budget_kb=$((64 * 1024))
verdict=within
[ "$kb" -le "$budget_kb" ] || verdict=OVER
echo "peak resident memory of a ${seconds} s run: $((kb / 1024)) MB (${kb} kB), exit status ${status}; budget 64 MB, $verdict"
[ "$verdict" = within ] && [ "$status" = 0 ] || { echo "peak_memory: FAILED" >&2; exit 1; }
