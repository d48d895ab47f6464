#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Resident memory and CPU of the game at its idle title under one Xvfb (OpenGL there is Mesa's
# llvmpipe), for each game folder given, in three ways: the software renderer forced with
# SDL_RENDER_DRIVER=software, the game's own choice, and its own choice with a thread preloaded.
# Usage: bench/renderer_costs.sh SHIM GAME_FOLDER..., SHIM the library of a thread started before
# main (build/tests/libbrewquake_busy_thread.so), each GAME_FOLDER a build's game/ (copy one aside
# to compare builds). Needs Xvfb and xdotool.
set -u
shim=$1; shift
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xpid=$!
for i in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$tmp/display")
hz=$(getconf CLK_TCK)
printf "%-32s %-10s %10s %8s %5s\n" folder way "VmRSS kB" "CPU %" dri
for folder in "$@"; do
  for way in forced own preloaded; do
    rm -rf "$tmp/g" && cp -a "$folder" "$tmp/g"
    env=(SDL_AUDIODRIVER=dummy)
    case $way in
      forced) env+=(SDL_RENDER_DRIVER=software) ;;
      preloaded) env+=(LD_PRELOAD=$shim) ;;
    esac
    env -u SDL_RENDER_DRIVER "${env[@]}" "$tmp/g/bin/brewquake" >"$tmp/out" 2>&1 &
    pid=$!
    sleep 3
    wid=$(xdotool search --onlyvisible --name '^Brewquake$' | head -1)
    xdotool windowfocus --sync "$wid" key space   # the logo gives way to the title
    sleep 4
    t0=$(awk '{print $14+$15}' /proc/$pid/stat)
    sleep 5
    t1=$(awk '{print $14+$15}' /proc/$pid/stat)
    rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
    dri=$(grep -c '_dri.so' /proc/$pid/maps)
    kill -TERM $pid; wait $pid
    printf "%-32s %-10s %10s %8s %5s\n" "$folder" $way $rss $(awk -v a=$t0 -v b=$t1 -v hz=$hz 'BEGIN {printf "%.1f", (b-a)/hz/5*100}') $dri
  done
done
kill $xpid
rm -rf "$tmp"
