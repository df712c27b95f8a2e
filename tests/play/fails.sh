#!/usr/bin/env bash
# Usage: fails.sh GAME SCRIPT. Passes if the script fails as its line "# fails: TEXT" says: with exit code 1 and TEXT in
# what the game prints to stderr.
set -uo pipefail
game=$1 script=$2
expected=$(sed -n 's/^# fails: //p' "$script")
[ -n "$expected" ] || { echo "$script has no line '# fails: TEXT'"; exit 2; }
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
"$(dirname "$0")/play.sh" "$game" "$script" 2>"$errors"
code=$?
cat "$errors" >&2
[ "$code" -eq 1 ] || { echo "expected exit code 1, not $code"; exit 1; }
grep -qF -- "$expected" "$errors" || { echo "expected the game to say: $expected"; exit 1; }
