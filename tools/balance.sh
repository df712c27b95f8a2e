#!/usr/bin/env bash
# Reruns the balance measurement with the greedy bot and a fixed seed, and prints it as markdown: for every Normal map
# and a sample of Hard, the win rate of a bare hero and of the hero the bot has made on its way to the map
# (--progress), then each hero on a sample of maps, geared and (bare), and whether a whole campaign reaches map 75
# and opens Hard, for each hero.
# Usage: tools/balance.sh [sim binary] [runs] [seed]
set -euo pipefail
sim=${1:-build/release/bin/vellmoor-sim}
runs=${2:-200}
seed=${3:-1}
hard_maps=${HARD_MAPS:-"1 4 8 15 27 39 51 63 75"}
heroes=${HEROES:-"hr_knight hr_knight_holy hr_mage hr_mage_fire hr_mage_naga hr_paladin hr_assassin hr_paladin_endurance"}

# The simulator exits with 1 when a run logged an engine error; the figures still stand, so count the errors.
play() {
    "$sim" --policy greedy --runs "$runs" --seed "$seed" "$@" 2>&1 || true
}

measure() {
    local difficulty=$1 map=$2 bare geared
    bare=$(play --map "$map" --difficulty "$difficulty")
    geared=$(play --map "$map" --difficulty "$difficulty" --progress)
    awk -v d="$difficulty" -v m="$map" '
        FNR == 1 { file++ }
        /^win rate/ { win[file] = $3 }
        /^turns a run/ { turns[file] = $4 }
        /error reports$/ { errors[file] += $1 }
        /^player/ { level = $3; sub(",", "", level); power = $9; sub(",", "", power) }
        END { printf "| %s | %s | %s %% | %s %% | %s | %s | %s | %d |\n", d, m, win[1], win[2], level, power,
              turns[2], errors[1] + errors[2] }' <(echo "$bare") <(echo "$geared")
}

echo "| Difficulty | Map | Bare hero | Geared hero | Player level | Item power | Turns a run (geared) | Engine errors |"
echo "|---|---|---|---|---|---|---|---|"
for map in $(seq 1 75); do measure Normal "$map"; done
for map in $hard_maps; do measure Hard "$map"; done

echo
sample_maps=${SAMPLE_MAPS:-"1 5 10 20 30 40 50 60 70 75"}
printf "| Hero |"; for map in $sample_maps; do printf " Map %s |" "$map"; done; echo
printf "|---|"; for map in $sample_maps; do printf -- "---|"; done; echo
for hero in $heroes; do
    printf "| %s |" "$hero"
    for map in $sample_maps; do
        geared=$(play --map "$map" --hero "$hero" --progress | awk '/^win rate/ { print $3 }')
        bare=$(play --map "$map" --hero "$hero" | awk '/^win rate/ { print $3 }')
        printf " %s (%s) |" "$geared" "$bare"
    done
    echo
done

echo
echo "| Hero | Normal campaign | Runs | Hard opened |"
echo "|---|---|---|---|"
for hero in $heroes; do
    "$sim" --campaign --policy greedy --runs 50 --seed "$seed" --hero "$hero" 2>&1 | awk -v h="$hero" '
        /^campaign/ { reached = $(NF - 3); runs = $(NF - 1) }
        / opened/ { opened = $NF }
        END { printf "| %s | maps 1-%s | %s | %s |\n", h, reached, runs, opened }'
done
