#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The instruction budgets, counted by callgrind on bench/budgets/budgets.cpp and checked: fails
# when one is exceeded. Instruction counts do not depend on the machine's speed or its load.
#   bench/budgets.sh [build dir]
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A frame of play at window size 3 on the software renderer: what a 1.2 GHz in-order core can
# spend on everything at 60 Hz is about 20 million.
FRAME_BUDGET=12000000
# The worst tick and the audio callback each under 1 % of a frame.
TICK_BUDGET=$((FRAME_BUDGET / 100))
AUDIO_BUDGET=$((FRAME_BUDGET / 100))
# Entering any state (its media loaded, its first frame drawn) within a tenth of a second of a
# 1 GHz in-order core, so that every screen change feels instant on a small board. Entering play
# took 1.64 thousand million while its music was decoded whole at load.
ENTER_BUDGET=100000000
# Start-up to the first present at half of what it took while the title music was decoded whole
# at start-up (1.04 thousand million counted so).
STARTUP_BUDGET=519000000

SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$build/bench/brewquake_budgets" >"$out/stdout" 2>"$out/valgrind.log" || {
    cat "$out/valgrind.log" >&2
    echo "budgets: FAILED: the counted run did not finish" >&2
    exit 1
}

# Every dump names its measurement in its "desc: Trigger: Client Request: NAME" line.
declare -A worst sum count
for f in "$out"/cg.*.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$f")
    [ -n "$name" ] && [ -n "$total" ] || continue
    count[$name]=$((${count[$name]:-0} + 1))
    sum[$name]=$((${sum[$name]:-0} + total))
    [ "$total" -gt "${worst[$name]:-0}" ] && worst[$name]=$total
done

status=0
check() {  # name, what, budget
    local name=$1 what=$2 budget=$3
    if [ -z "${count[$name]:-}" ]; then
        echo "budgets: FAILED: no count of $what"
        status=1
        return
    fi
    local mean=$((sum[$name] / count[$name]))
    local verdict="within"
    [ "${worst[$name]}" -le "$budget" ] || { verdict="OVER"; status=1; }
    printf '%-58s worst %11d  mean %11d  budget %11d  %s\n' "$what (${count[$name]}x)" "${worst[$name]}" "$mean" "$budget" "$verdict"
}
echo "instruction budgets (callgrind):"
check frame "busiest play frame, window size 3, software renderer" "$FRAME_BUDGET"
check tick "tick of the rules on the busiest field" "$TICK_BUDGET"
check audio "audio callback, play music and five sounds" "$AUDIO_BUDGET"
check startup "start-up to the first present of the logo" "$STARTUP_BUDGET"
for state in logo intro title instructions playing game_over; do
    check "enter_$state" "entering the $state state (media, first frame)" "$ENTER_BUDGET"
done
# The decoder thread's work, beside the game: shown, not budgeted.
if [ -n "${count[decode]:-}" ]; then printf '%-58s %17d\n' "decoding a second of the play music ahead (decoder thread)" "${worst[decode]}"; fi
[ "$status" -eq 0 ] || echo "budgets: FAILED: a budget is exceeded"
exit "$status"
