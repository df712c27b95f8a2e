#!/usr/bin/env bash
# Usage: command_lines.sh BIN_FOLDER. Checks what each program says at the command line: one version everywhere, and
# a sentence that names the fault for a data folder or a map that cannot be used.
set -uo pipefail
bin=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0

# Runs a program and checks its exit code and that its output holds the text.
expect() {
  local status=$1 text=$2
  shift 2
  local output code
  output=$("$@" 2>&1 </dev/null)
  code=$?
  if [ "$code" -ne "$status" ] || [[ $output != *"$text"* ]]; then
    printf 'FAILED: %s\n  wanted exit %s and "%s", got exit %s:\n%s\n' "$*" "$status" "$text" "$code" "$output"
    failures=$((failures + 1))
  fi
}

version=$("$bin/vellmoor" --version | awk '{ print $NF }')
[[ $version == v.*.*.*.* ]] || { echo "FAILED: vellmoor --version says '$version'"; failures=$((failures + 1)); }
for program in vellmoor-server vellmoor-sim vellmoor-tables vellmoor-sheet; do
  expect 0 "$program $version" "$bin/$program" --version
done

expect 0 "unless given" "$bin/vellmoor" --help
expect 2 "--data-dir: expected a folder, not an empty name" "$bin/vellmoor" --data-dir "" --headless --script none
touch "$folder/file"
echo quit >"$folder/quit.play"
expect 1 "The data folder $folder/file is a file; name a folder with --data-dir" \
  "$bin/vellmoor" --data-dir "$folder/file" --headless --script "$folder/quit.play"
expect 1 "Cannot make the data folder $folder/file/inside" \
  "$bin/vellmoor" --data-dir "$folder/file/inside" --headless --script "$folder/quit.play"
expect 1 "There is no regular map 999: the regular maps are 1 to" "$bin/vellmoor-sim" --map 999 --runs 1

[ "$failures" -eq 0 ] && echo "command lines: all as expected"
exit "$failures"
