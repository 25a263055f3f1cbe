#!/usr/bin/env bash
# End-to-end: the real program from data/ in an X display: the start screen, a new game
# steered with the arrow keys, End Game, and Exit from the menu; screenshots are kept
# (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: play.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" play "${1:-}"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
cd "$src/data"
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" &
pid=\$!
python3 "$here/play_check.py" "$out"
check=\$?
for _ in \$(seq 50); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then
  echo "FAIL: the program did not end from its menu"; kill \$pid; exit 1
fi
wait \$pid
status=\$?
[ \$check -eq 0 ] || exit 1
[ \$status -eq 0 ] || { echo "FAIL: the program ended with status \$status"; exit 1; }
echo "PASS"
EOF
in_x 1024x768 bash "$runner"
