#!/usr/bin/env bash
# Runs clang-tidy with the project's checks on the release build's compile commands: over every source of src/, or
# over the sources named.
# Usage: tools/tidy.sh [build folder] [file.cpp ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
shift || true
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first"; exit 2; }
if [ $# -gt 0 ]; then
  printf '%s\0' "$@"
else
  git ls-files -z 'src/*.cpp'
fi | xargs -0 -n 4 -P "$(nproc)" clang-tidy-19 -p "$build" --quiet 2>/dev/null
