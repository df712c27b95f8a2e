#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests with no display.
# Usage: ./test.sh [release|dev|asan] [ctest options]
set -euo pipefail
cd "$(dirname "$0")"
preset=release
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  preset=$1
  shift
fi
tools/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --test-dir "build/$preset" --parallel "$(nproc)" --output-on-failure --no-tests=error "$@"
