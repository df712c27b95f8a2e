#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game: try --help.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
(
  cd "$root"
  tools/setup.sh
  [ -f build/release/build.ninja ] || cmake --preset release
  cmake --build --preset release --target vellmoor
)
exec "$root/build/release/bin/vellmoor" "$@"
