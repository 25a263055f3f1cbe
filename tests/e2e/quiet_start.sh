#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: what the real program writes to stderr, line by line, for a table of starts.
# A normal start in a desktop session says nothing; a start without any sound device says
# only that it plays silent (nothing from ALSA or the other sound libraries, whose drivers
# SDL tries in turn), whether SDL is told to use ALSA or left to try them all; and
# rendering a replay without a screen or a session writes its progress line and the
# closing line only. Every start is ended from the game's menu and must end with status 0.
# The data folder is the source tree's, or TESSVAN_E2E_DATA (an installed one).
# usage: quiet_start.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" quiet_start "${1:-}"
data=${TESSVAN_E2E_DATA:-$src/data}

temp_dir work
# A desktop session has a runtime folder of its own; the checks' environment may not.
mkdir -m 700 "$work/runtime"
# Sound servers and cards that are not there: the library is tried and finds nothing.
none="PULSE_SERVER=unix:$work/no-pulse PIPEWIRE_REMOTE=$work/no-pipewire ALSA_CARD=tessvan_no_card"

# name | environment (env's arguments) | what shows that the sound stack is being opened |
# stderr, lines split by ";". (SDL's disk driver announces itself: a silent device is a device.)
starts=(
  "a normal start|SDL_AUDIODRIVER=dummy|module|"
  "no sound card, ALSA asked for|SDL_AUDIODRIVER=alsa $none|said|tessvan: no sound device: playing silent"
  "no sound device, every driver tried|-u SDL_AUDIODRIVER $none|said|tessvan: no sound device: playing silent"
)

cat >"$runner" <<'RUN'
#!/usr/bin/env bash
# usage: runner PROGRAM DATA STDERR_FILE WAIT_FOR ENV_ARGS...
set -uo pipefail
. "$IN_DISPLAY"
prog=$1 data=$2 errors=$3 wait_for=$4
shift 4
cd "$data"
env "$@" QT_QPA_PLATFORM=xcb "$prog" 2>"$errors" &
pid=$!
find_window win '^Tessvan 1\.0a$' "the program ended before showing its window" "no window titled 'Tessvan 1.0a'"
# The sound stack opens on a thread of its own at the first sound, New Game's music: ask
# for it (again now and then, as a key sent before the window takes input is lost) and
# wait until the sound module is in (the program waits for that thread before it ends,
# so all it says is said by then) or the line saying there is no device.
tried() {
  case $wait_for in
    module) grep -q libtessvan-sound "/proc/$pid/maps" 2>/dev/null ;;
    said) grep -q "playing silent" "$errors" ;;
  esac
}
for n in $(seq 300); do
  [ $((n % 20)) -eq 1 ] && xdotool key --window "$win" ctrl+n
  tried && break
  sleep 0.1
done
tried || { cat "$errors"; fail "the sound stack was not opened (waited for: $wait_for)"; }
# Exit through the Game menu; a menu still opening may miss the first key, so ask again.
for _ in 1 2 3 4 5; do
  xdotool key --window "$win" alt+g
  sleep 0.5
  xdotool key x
  for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null || break
done
wait_end 5 "the program did not end from its menu"
[ "$status" -eq 0 ] || fail "the program ended with status $status"
RUN

# expect NAME FILE LINES: FILE holds exactly LINES (separated by ";"), in order.
expect() {
  local name=$1 file=$2 lines=$3 want
  want=$(tr ';' '\n' <<<"$lines")
  if [ "$(cat "$file")" != "$want" ]; then
    echo "--- $name: stderr was"
    cat "$file"
    echo "--- it should be"
    printf '%s\n' "$want"
    fail "$name: stderr is not what it should be"
  fi
}

i=0
for row in "${starts[@]}"; do
  IFS='|' read -r name environment wait_for lines <<<"$row"
  i=$((i + 1))
  echo "start $i: $name"
  # shellcheck disable=SC2086 # the environment column is a list of env's arguments
  IN_DISPLAY=$here/in_display.bash XDG_RUNTIME_DIR=$work/runtime \
    in_x 1024x768 bash "$runner" "$prog" "$data" "$work/stderr-$i" "$wait_for" $environment ||
    { cat "$work/stderr-$i"; fail "$name: the start failed"; }
  expect "$name" "$work/stderr-$i" "$lines"
done

# Rendering: no display, no sound settings, no session. The progress line is rewritten in
# place (carriage returns); then one line says what was written.
echo "start $((i + 1)): --render"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR \
  "$prog" --data "$data" --replay "$src/tests/golden/replay_game_over.tvr" --render "$work/out.png" \
  2>"$work/stderr-render" || { cat "$work/stderr-render"; fail "--render failed"; }
tr '\r' '\n' <"$work/stderr-render" | sed '/^$/d' >"$work/render-lines"
last=$(tail -n 1 "$work/render-lines")
[[ $last == "tessvan: wrote $work/out.png (183 steps, "*" s of play)" ]] ||
  { cat "$work/render-lines"; fail "--render: the last line is \"$last\""; }
other=$(head -n -1 "$work/render-lines" | grep -vE '^rendering: step [0-9]+ of 183$' || true)
[ -z "$other" ] || fail "--render wrote more than its progress: $other"
grep -qx 'rendering: step 183 of 183' "$work/render-lines" || fail "--render: no progress to the last step"
echo "PASS"
