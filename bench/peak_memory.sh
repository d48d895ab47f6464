#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak resident memory of the real game on the headless drivers, measured by /usr/bin/time -v and
# checked against its budgets (fails over one). Two runs:
#   - the whole run: left alone, the game goes logo, intro, title, demo (the playing state with all
#     its media), instructions, title, logo... for the given seconds;
#   - the idle title: a key skips the logo at 3 s, and the game waits at the title until 10 s,
#     before its idle time hands over to the demo.
# At the end of each the preloaded library posts a window close and the game shuts down normally,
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

# The budgets: what a board of 512 MB, shared with its desktop and the graphics, should give a
# small game that streams its music.
WHOLE_RUN_BUDGET_KB=$((24 * 1024))
IDLE_TITLE_BUDGET_KB=$((20 * 1024))

status=0
measure() {  # what, run ms, key ms (empty: no key), budget in kB
    local what=$1 run_ms=$2 key_ms=$3 budget_kb=$4
    : >"$music"
    /usr/bin/time -v -o "$log" env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
        LD_PRELOAD="$shim" BREWQUAKE_BENCH_RUN_MS="$run_ms" ${key_ms:+BREWQUAKE_BENCH_KEY_MS=$key_ms} \
        BREWQUAKE_BENCH_MUSIC_LOG="$music" "$exe" >/dev/null
    local kb exit_status tracks verdict=within
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
    exit_status=$(awk -F': ' '/Exit status/ {print $2}' "$log")
    # Each state with music shows when its track was opened.
    tracks=$(awk '{n = split($2, p, "/"); printf "%s%s at %.1f s", (NR > 1 ? ", " : ""), p[n], $1 / 1000}' "$music")
    [ "$kb" -le "$budget_kb" ] || verdict=OVER
    echo "peak resident memory, $what: $((kb / 1024)) MB (${kb} kB), exit status ${exit_status}; budget $((budget_kb / 1024)) MB, $verdict"
    echo "    tracks opened: $tracks"
    [ "$verdict" = within ] && [ "$exit_status" = 0 ] || status=1
}
measure "idle title" 10000 3000 "$IDLE_TITLE_BUDGET_KB"
measure "whole run of ${seconds} s" $((seconds * 1000)) "" "$WHOLE_RUN_BUDGET_KB"
[ "$status" -eq 0 ] || { echo "peak_memory: FAILED" >&2; exit 1; }
