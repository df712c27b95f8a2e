#!/usr/bin/env bash
# Runs clang-tidy with the project's checks over every source of src/, on the release build's compile commands.
# Usage: tools/tidy.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first"; exit 2; }
git ls-files -z 'src/*.cpp' | xargs -0 -n 4 -P "$(nproc)" clang-tidy-19 -p "$build" --quiet 2>/dev/null
