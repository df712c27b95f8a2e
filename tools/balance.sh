#!/usr/bin/env bash
# Reruns the balance measurement: the greedy bot on every Normal map and a sample of Hard,
# with a fixed seed, and prints a markdown table of win rate and turns per map.
# Usage: tools/balance.sh [sim binary] [runs] [seed]
set -euo pipefail
sim=${1:-build/release/bin/vellmoor-sim}
runs=${2:-200}
seed=${3:-1}
hard_maps=${HARD_MAPS:-"1 4 8 15 27 39 51 63 75"}

measure() {
    local difficulty=$1 map=$2 out
    # The simulator exits with 1 when a run logged an engine error; the figures still stand, so count the errors.
    out=$("$sim" --map "$map" --difficulty "$difficulty" --policy greedy --runs "$runs" --seed "$seed" 2>&1) || true
    local win turns errors
    win=$(awk '/^win rate/ {print $3}' <<<"$out")
    turns=$(awk '/^turns a run/ {print $4}' <<<"$out")
    errors=$(awk '/error reports$/ {print $1}' <<<"$out")
    echo "| $difficulty | $map | $win % | $turns | ${errors:-0} |"
}

echo "| Difficulty | Map | Win rate | Turns a run | Engine errors |"
echo "|---|---|---|---|---|"
for map in $(seq 1 75); do measure Normal "$map"; done
for map in $hard_maps; do measure Hard "$map"; done
