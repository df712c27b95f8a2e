#!/usr/bin/env bash
# Usage: install.sh BUILD SCRIPT. Installs the build into a fresh prefix and plays the script with the installed game,
# started from an unrelated folder, so that it can only find its data where it was installed.
set -euo pipefail
build=$1 script=$(realpath "$2")
prefix=$(mktemp -d) work=$(mktemp -d) data=$(mktemp -d)
trap 'rm -rf "$prefix" "$work" "$data"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/vellmoor share/vellmoor/data/conf/building.csv share/applications/vellmoor.desktop \
  share/icons/hicolor/256x256/apps/vellmoor.png; do
  [ -s "$prefix/$file" ] || { echo "the install lacks $file"; exit 1; }
done
grep -qx 'Exec=vellmoor' "$prefix/share/applications/vellmoor.desktop"
cd "$work"
"$prefix/bin/vellmoor" --headless --data-dir "$data" --script "$script" --seed 1 --now 2027-03-10T09:00:00Z
