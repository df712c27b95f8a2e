#!/usr/bin/env bash
# Remakes the README's pictures in docs/screenshots from a release build: plays docs/screenshots/tour.play headless.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/release/build.ninja ] || cmake --preset release >/dev/null
cmake --build --preset release --target vellmoor >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd docs/screenshots
read -ra args <<<"$(sed -n 's/^# args: //p' tour.play)"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ../../build/release/bin/vellmoor --headless --data-dir "$data" \
  --script tour.play "${args[@]}" | sed -n 's/^screenshot //p'
