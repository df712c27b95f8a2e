#!/usr/bin/env bash
# Usage: play.sh GAME SCRIPT [game options]. Plays a script headless on a data folder that is thrown away afterwards.
# A line "# args: ..." in the script replaces the default seed and date.
set -euo pipefail
game=$1 script=$2
shift 2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
read -ra args <<<"$(sed -n 's/^# args: //p' "$script")"
[ ${#args[@]} -gt 0 ] || args=(--seed 1 --now 2027-03-10T09:00:00Z)
"$game" --headless --data-dir "$folder" --script "$script" "${args[@]}" "$@"
