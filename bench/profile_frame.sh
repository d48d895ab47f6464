#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where the time of one drawn frame of play goes: the frame benchmark under callgrind, then the
# instructions spent in the game's own code (source/) against the whole frame.
#   bench/profile_frame.sh [build dir]
set -euo pipefail
build=${1:-build-bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" --toggle-collect='*drawPlayFrame*' \
    "$build/bench/brewquake_bench" --benchmark_filter='BM_PlayFrame/messages:1' >/dev/null 2>"$out/valgrind.log"
callgrind_annotate --inclusive=no --threshold=100 --auto=no "$out/cg.out" >"$out/self.txt" 2>/dev/null
total=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' "$out/self.txt")
# Self cost of every function whose file lies in the game's source/ directory.
own=$(awk '/(^| |\/)source\/[a-z_0-9]+\.(cpp|h):/ {gsub(",", "", $1); sum += $1} END {print sum + 0}' "$out/self.txt")
echo "frame profile (callgrind, 300 busiest frames with every message, drawPlayFrame only): $total instructions in all, $own in the game's own code ($(awk -v a="$own" -v b="$total" 'BEGIN {printf "%.2f", 100 * a / b}') %)"
echo "largest self costs:"
grep -E '^ *[0-9,]+ +\( *[0-9.]+%\) ' "$out/self.txt" | grep -v 'PROGRAM TOTALS' | awk 'NR <= 5'
echo "largest self costs in the game's own code:"
grep -E '(^| |/)source/([a-z]+/)?[a-z_0-9]+\.(cpp|h):' "$out/self.txt" | awk 'NR <= 8'
