#!/usr/bin/env bash
# Usage: bench_scripts.sh GAME BENCH_PLAY_DIR. Plays the benchmark's scripts once, in the order ./bench.sh plays them,
# and checks that each still prints the figure the benchmark reads, so the benchmark cannot rot unseen.
set -euo pipefail
game=$1 dir=$2
data=$(mktemp -d) fight=$(mktemp -d)
trap 'rm -rf "$data" "$fight"' EXIT
options=(--window 540x960 --seed 1 --now 2027-03-10T09:00:00Z)
expect() { grep -q "^$2" <<<"$1" || { echo "$3 printed no '$2'"; echo "$1"; exit 1; }; }
"$game" --data-dir "$data" "${options[@]}" --script "$dir/first_start.play" >/dev/null
out=$("$game" --data-dir "$data" "${options[@]}" --script "$dir/returning_start.play")
expect "$out" "elapsed interactive: " returning_start
expect "$out" "frames castle: " returning_start
out=$("$game" --data-dir "$data" "${options[@]}" --script "$dir/shop.play")
expect "$out" "frames shop: " shop
expect "$out" "frames shop_scroll: " shop
out=$("$game" --data-dir "$fight" "${options[@]}" --script "$dir/fight.play")
expect "$out" "frames fight: " fight
expect "$out" "frames cast: " fight
