#!/usr/bin/env bash
# Measures a release build: the start of a returning player, frames in the castle, the shop and a fight on the
# software renderer, peak memory in that fight and over fifty levels, the time to save a late game, and the
# simulator's speed.
# With --build it also times a clean build and the relink after one changed source. Prints markdown for
# docs/performance.md.
# Usage: ./bench.sh [--build]
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
measure_build=false
[ "${1:-}" = "--build" ] && measure_build=true

tools/setup.sh >/dev/null
# The build targets are for eight cores, so no more are used even where there are.
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
if $measure_build; then
  rm -rf build/bench-clean
  start=$(date +%s.%N)
  cmake -S . -B build/bench-clean -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=Release -DVELLMOOR_TESTS=OFF >/dev/null
  CCACHE_DISABLE=1 cmake --build build/bench-clean --target vellmoor -- -j"$jobs" >/dev/null
  clean=$(awk "BEGIN {print $(date +%s.%N) - $start}")
  touch src/game/shell/shell.cpp
  start=$(date +%s.%N)
  cmake --build build/bench-clean --target vellmoor -- -j"$jobs" >/dev/null
  relink=$(awk "BEGIN {print $(date +%s.%N) - $start}")
  rm -rf build/bench-clean
fi
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target vellmoor vellmoor-sim rules_bench >/dev/null

game=build/release/bin/vellmoor
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# Drawn for real, on the software renderer, in a window nobody sees.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
options=(--data-dir "$data" --window 540x960 --seed 1 --now 2027-03-10T09:00:00Z)

"$game" "${options[@]}" --script bench/play/first_start.play >/dev/null 2>&1
starts=()
for _ in 1 2 3 4 5; do
  out=$("$game" "${options[@]}" --script bench/play/returning_start.play 2>/dev/null)
  starts+=("$(sed -n 's/^elapsed interactive: \([0-9.]*\) s$/\1/p' <<<"$out")")
done
castle=$(sed -n 's/^frames castle: //p' <<<"$out")
start_best=$(printf '%s\n' "${starts[@]}" | sort -n | head -1)
start_median=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)
shop_out=$("$game" "${options[@]}" --script bench/play/shop.play 2>/dev/null)
shop=$(sed -n 's/^frames shop: //p' <<<"$shop_out")
shop_scroll=$(sed -n 's/^frames shop_scroll: //p' <<<"$shop_out")

fight_data=$(mktemp -d)
fight_out=$(/usr/bin/time -f 'peak %M' "$game" --data-dir "$fight_data" --window 540x960 --seed 1 \
  --now 2027-03-10T09:00:00Z --script bench/play/fight.play 2>&1)
rm -rf "$fight_data"
fight=$(sed -n 's/^frames fight: //p' <<<"$fight_out")
cast=$(sed -n 's/^frames cast: //p' <<<"$fight_out")
peak_kb=$(sed -n 's/^peak \([0-9]*\)$/\1/p' <<<"$fight_out")

levels_data=$(mktemp -d)
levels_out=$("$game" --data-dir "$levels_data" --window 540x960 --seed 1 --now 2027-03-10T09:00:00Z \
  --script bench/play/levels.play 2>/dev/null)
rm -rf "$levels_data"
level_memory() { sed -n "s/^memory level$1: //p" <<<"$levels_out"; }
levels="$(level_memory 1) after the first, $(level_memory 25) after 25, $(level_memory 50) after 50"

save=$(build/release/bin/rules_bench --benchmark_filter=SaveLateGame --benchmark_format=csv 2>/dev/null |
  awk -F, '/SaveLateGame/ {printf "%.2f %s", $3, $5}')

start=$(date +%s.%N)
build/release/bin/vellmoor-sim --map 10 --runs 200 --seed 1 --policy greedy >/dev/null 2>&1 || true
sim_rate=$(awk "BEGIN {printf \"%.0f\", 200 / ($(date +%s.%N) - $start)}")

cat <<EOF
| What | Measured |
|---|---|
| Machine | load average $(cut -d' ' -f1 /proc/loadavg) while measuring, $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo), $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1) |
| Start to the first interactive frame, returning player | best $start_best s, median $start_median s of 5 |
| Castle frames | $castle |
| Shop frames | $shop |
| Shop frames while its offers scroll | $shop_scroll |
| Fight frames | $fight |
| Frames while a card is cast | $cast |
| Peak memory in the fight | $((peak_kb / 1024)) MB |
| Memory over 50 levels, each loaded in turn | $levels |
| Saving a late game | $save |
| Simulator, map 10, greedy bot | $sim_rate runs a second |
EOF
if $measure_build; then
  cat <<EOF
| Clean build of the game, no compiler cache, $jobs jobs | ${clean%.*} s |
| Rebuild after one changed source | ${relink%.*} s |
EOF
fi
