#!/usr/bin/env bash
# End-to-end: the real program in an X display replays a committed game (level 1 passed,
# the completion text, the wipe, a life lost in level 2) and a watcher sees each on the
# screen; Esc ends the program. Run idle and again beside two busy processes: a replay
# fixes the game's course, so the result must not change with the machine's load.
# Screenshots are kept (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: sequences.sh PATH_TO_TESSVAN
set -euo pipefail

prog=$(realpath "${1:?usage: sequences.sh PATH_TO_TESSVAN}")
here=$(cd "$(dirname "$0")" && pwd)
src=${TESSVAN_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
out=${TESSVAN_E2E_OUT:-$(mktemp -d /tmp/tessvan-sequences.XXXXXX)}
mkdir -p "$out"
recording=$src/tests/golden/replay_sequences.tvr
final=$src/tests/golden/replay_sequences_final.png

cat >"$out/run.sh" <<EOF
#!/usr/bin/env bash
set -uo pipefail
shots=\$1
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb XDG_STATE_HOME="\$shots/state" \\
  "$prog" --data "$src/data" --zoom 1 --replay "$recording" &
pid=\$!
python3 "$here/sequences_replay.py" "$final" "\$shots"
watcher=\$?
for _ in \$(seq 50); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then
  echo "FAIL: the replay did not end"; kill \$pid; exit 1
fi
wait \$pid
status=\$?
[ \$watcher -eq 0 ] || exit 1
[ \$status -eq 0 ] || { echo "FAIL: the program ended with status \$status"; exit 1; }
[ ! -e "\$shots/state/tessvan/last.tvr" ] || { echo "FAIL: a replay was saved as the last game"; exit 1; }
echo "PASS"
EOF

run() {
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$out/run.sh" "$out/$1"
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
echo "screenshots in $out"
exit "$status"
