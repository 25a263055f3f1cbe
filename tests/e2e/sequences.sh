#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the real program in an X display replays a committed game (level 1 passed,
# the completion text, the wipe, a life lost in level 2) and a watcher sees each on the
# screen; Esc ends the program. Run idle and again beside two busy processes: a replay
# fixes the game's course, so the result must not change with the machine's load.
# Screenshots are kept (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: sequences.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" sequences "${1:-}"

recording=$src/tests/golden/replay_sequences.tvr
# The picture the window must end on: the program's own render of the recording, whose
# last picture is what the window shows when the game ends (the bare board after End Game).
final=$out/expected-final.png
mkdir -p "$out"
"$prog" --data "$src/data" --replay "$recording" --render "$final" 2>/dev/null ||
  fail "the recording could not be rendered"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
. "$here/in_display.bash"
shots=\$1
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_STATE_HOME="\$shots/state" \\
  "$prog" --data "$src/data" --zoom 1 --replay "$recording" &
pid=\$!
python3 "$here/sequences_replay.py" "$final" "\$shots"
watcher=\$?
wait_end 10 "the replay did not end"
[ \$watcher -eq 0 ] || exit 1
[ \$status -eq 0 ] || fail "the program ended with status \$status"
[ ! -e "\$shots/state/tessvan/last.tvr" ] || fail "a replay was saved as the last game"
echo "PASS"
EOF

run() {
  in_x 1024x768 bash "$runner" "$out/$1"
}

echo "== idle"
run idle
echo "== beside two busy processes"
yes >/dev/null &
hog1=$!
yes >/dev/null &
hog2=$!
status=0
run busy || status=$?
kill "$hog1" "$hog2"
wait "$hog1" "$hog2" 2>/dev/null || true
exit "$status"
