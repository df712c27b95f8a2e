#!/usr/bin/env bash
# Usage: play.sh GAME SCRIPT [--lang CODE] [game options]. Plays a script headless on a data folder that is thrown away
# afterwards. A line "# args: ..." in the script replaces the default seed and date; a --window given here replaces
# the size that it names. With --lang the game runs as on a phone set to that language, such as ru; the script's
# English texts then find the same texts in that language. A game killed by its script's "kill" is started again on
# the same folder with the script that the kill left there.
#
# A line "# server" plays against a vellmoor-server of its own instead of the game's built-in one, its clock moved on
# to a Monday morning so that a rating season has just begun. Lines "# game NAME [options]" then split the script into
# launches: each part runs in a game of its own on the data folder of that name, so two names are two players and a
# name met again is the same player opening the game again. A line "# server: COMMAND" between parts runs that
# command of vellmoor-server on the server's folder, such as "advance 170", its words quoted as in a shell; a word
# @NAME in it stands for the device id of the player NAME, as in "delete --player @ann".
set -euo pipefail
game=$1 script=$2
shift 2
language=() window=() passed=()
while [ $# -gt 0 ]; do
  case $1 in
    --lang) language=(env "LC_ALL=$2"); shift 2 ;;
    --window) window=(--window "$2"); shift 2 ;;
    *) passed+=("$1"); shift ;;
  esac
done
set -- "${passed[@]}" "${window[@]}"
# The options of a line of the script, without the size that the command line replaces.
script_options() {
  local words kept=() i
  read -ra words <<<"$1"
  for ((i = 0; i < ${#words[@]}; i++)); do
    if [ ${#window[@]} -gt 0 ] && [ "${words[i]}" = --window ]; then i=$((i + 1)); else kept+=("${words[i]}"); fi
  done
  echo "${kept[*]}"
}
folder=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT
read -ra args <<<"$(script_options "$(sed -n 's/^# args: //p' "$script")")"
[ ${#args[@]} -gt 0 ] || args=(--seed 1 --now 2027-03-10T09:00:00Z)

if ! grep -qx '# server' "$script"; then
  # A script that kills the game leaves the script of the next start in the data folder; it is played on the same
  # folder, with the arguments it names, for as long as the game is killed.
  while :; do
    status=0
    "${language[@]}" "$game" --headless --data-dir "$folder" --script "$script" "${args[@]}" "$@" || status=$?
    [ "$status" -eq 137 ] && [ -f "$folder/relaunch.play" ] || exit "$status"
    script="$folder/started-again.play"
    mv "$folder/relaunch.play" "$script"
    read -ra args <<<"$(script_options "$(sed -n 's/^# args: //p' "$script")")"
  done
fi

server=$(dirname "$game")/vellmoor-server
now=$(date -u +%s)
monday=$(( now - now % 86400 - ($(date -u -d @"$now" +%u) - 1) * 86400 + 6 * 3600 ))
[ "$monday" -gt $(( now + 600 )) ] || monday=$(( monday + 7 * 86400 ))
"$server" --data-dir "$folder/server" advance "$(awk "BEGIN { print ($monday - $now) / 3600 }")" >/dev/null
: >"$folder/server.out"
"$server" --data-dir "$folder/server" --port 0 >>"$folder/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
  url=$(sed -n 's/^Listening on //p' "$folder/server.out")
  [ -z "$url" ] || break
  sleep 0.1
done
[ -n "$url" ] || { cat "$folder/server.out" >&2; echo "the server did not start" >&2; exit 1; }

# The game's own clock starts where the server's is; the server's replies keep them together.
kept=()
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[i]}" = --now ]; then i=$((i + 1)); else kept+=("${args[i]}"); fi
done
kept+=(--now "$(date -u -d @"$monday" +%FT%TZ)")

# Each part keeps its own lines and the others' become comments, so that a failure names the script's own line.
lines=$(wc -l <"$script")
steps=$(awk '/^# game /{print "game " NR; next} /^# server: /{print "server " NR}' "$script")
[ -n "$steps" ] || steps="game 0"
while read -r kind at; do
  if [ "$kind" = server ]; then
    # Words are split as the shell does, so that a quoted word, such as a letter's text, keeps its spaces.
    eval "command=($(sed -n "${at}s/^# server: //p" "$script"))"
    for ((i = 0; i < ${#command[@]}; i++)); do
      word=${command[i]}
      [[ $word == @* ]] || continue
      [ -f "$folder/${word#@}/device.id" ] || { echo "no player ${word#@} has played yet" >&2; exit 1; }
      command[i]=$(base64 -d <"$folder/${word#@}/device.id" | od -An -tx1 | tr -d ' \n')
    done
    "$server" --data-dir "$folder/server" "${command[@]}"
    continue
  fi
  read -ra header <<<"$(script_options "$(sed -n "${at}s/^# game //p" "$script")")"
  name=${header[0]:-player}
  options=("${header[@]:1}")
  end=$(awk -v from="$at" 'NR > from && (/^# game / || /^# server: /) {print NR - 1; exit}' "$script")
  part="$folder/$name-$at.play"
  awk -v from="$at" -v to="${end:-$lines}" '{ print (NR > from && NR <= to) ? $0 : "#" }' "$script" >"$part"
  mkdir -p "$folder/$name"
  cp -n "$folder/server/signing.key" "$folder/$name/signing.key"
  echo "== $name, from line $at" >&2
  "${language[@]}" "$game" --headless --data-dir "$folder/$name" --script "$part" --server "$url" "${kept[@]}" "${options[@]}" "$@"
done <<<"$steps"
