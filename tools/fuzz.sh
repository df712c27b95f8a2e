#!/usr/bin/env bash
# Builds the fuzzers of the fuzz preset and runs each for a while on its seeds in tests/fuzz/corpus/NAME, printing how
# many inputs it tried. A crash fails, and leaves the input that made it in build/fuzz/crashes.
# Usage: tools/fuzz.sh [seconds per fuzzer, 30 unless told]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
fuzzers=()
for source in tests/fuzz/*/*_fuzz.cpp; do
  fuzzers+=("$(basename "$source" .cpp)")
done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${fuzzers[@]}"

crashes=build/fuzz/crashes
mkdir -p "$crashes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for fuzzer in "${fuzzers[@]}"; do
  seeds=tests/fuzz/corpus/$fuzzer
  [ -d "$seeds" ] || { echo "$fuzzer has no seeds in $seeds" >&2; exit 1; }
  # New inputs go to a folder of their own, so that the seeds stay as they are kept.
  mkdir "$work/$fuzzer"
  status=0
  "build/fuzz/bin/$fuzzer" -max_total_time="$seconds" -artifact_prefix="$crashes/$fuzzer-" "$work/$fuzzer" "$seeds" \
    >"$work/$fuzzer.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 80 "$work/$fuzzer.log"
    echo "$fuzzer failed with status $status; the input is in $crashes" >&2
    exit 1
  fi
  echo "$fuzzer: $(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 inputs in \2 s/p' "$work/$fuzzer.log")"
done
