#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz harness for a bounded time, all at once, each from its seed corpus: the files
# fuzz_make_seeds writes, the game's own built media of that kind and the inputs of fuzz/known. A crash, leak, sanitizer
# report, timeout or memory blow-up fails the run; its input is kept under <build>/artifacts.
# Usage: fuzz/run.sh <fuzz build dir> <seconds per harness>
set -uo pipefail
build=$(realpath "$1")
seconds=$2
here=$(dirname "$(realpath "$0")")
bin=$build/fuzz
media=$build/game/media
work=$build/fuzz-run
# The known reports inside the decoders, listed with their inputs in the suppression files.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:suppressions=$here/ubsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:-print_suppressions=0}:suppressions=$here/../tests/lsan.supp"
# Every run starts from the seeds alone: a corpus kept from earlier runs would grow until replaying
# it took the whole time.
rm -rf "$work/seeds" "$work/logs" "$work/corpus"
mkdir -p "$work/seeds" "$work/logs" "$build/artifacts"
"$bin/fuzz_make_seeds" "$work/seeds" || exit 1

# harness, seed kind, media folder whose files are seeds too, dictionary
harnesses=(
  "fuzz_wav wav sound wav.dict"
  "fuzz_ogg ogg music ogg.dict"
  "fuzz_png png gfx png.dict"
)
[ -x "$bin/fuzz_data_files" ] && harnesses+=("fuzz_data_files data - -")
# The shipped attract demo, behind the byte that picks demo.bin.
[ -f "$here/../data/demo.bin" ] && { printf '\001'; cat "$here/../data/demo.bin"; } >"$work/seeds/data/shipped_demo.bin"

pids=()
for h in "${harnesses[@]}"; do
  read -r name kind mediakind dict <<<"$h"
  corpus=$work/corpus/$name
  mkdir -p "$corpus" "$work/seeds/$kind"
  [ "$mediakind" != "-" ] && [ -d "$media/$mediakind" ] && cp -f "$media/$mediakind"/* "$work/seeds/$kind/" 2>/dev/null
  # Inputs that once crashed or exhausted a harness are run again first.
  [ -d "$here/known/$kind" ] && cp -f "$here/known/$kind"/* "$work/seeds/$kind/"
  opts=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$name-")
  [ "$dict" != "-" ] && opts+=(-dict="$here/$dict")
  "$bin/$name" "${opts[@]}" "$corpus" "$work/seeds/$kind" >"$work/logs/$name.log" 2>&1 &
  pids+=($!)
done

status=0
printf '%-18s %12s %8s %8s %s\n' harness executions seconds corpus result
for i in "${!harnesses[@]}"; do
  read -r name _ <<<"${harnesses[$i]}"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  log=$work/logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  units=$(ls "$work/corpus/$name" | wc -l)
  printf '%-18s %12s %8s %8s %s\n' "$name" "${runs:-?}" "${time:-?}" "$units" "$result"
  if [ "$result" = FAILED ]; then
    grep -E "ERROR|SUMMARY|==[0-9]+==|artifact|Test unit" "$log" | head -30
    echo "(full log: $log)"
  fi
done
exit $status
