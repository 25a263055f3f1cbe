#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the real program from data/ in an X display: the start screen, a new game
# steered with the arrow keys, End Game, and Exit from the menu; screenshots are kept
# (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: play.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" play "${1:-}"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
. "$here/in_display.bash"
cd "$src/data"
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" &
pid=\$!
python3 "$here/play_check.py" "$out"
check=\$?
wait_end 10 "the program did not end from its menu"
[ \$check -eq 0 ] || exit 1
[ \$status -eq 0 ] || fail "the program ended with status \$status"
echo "PASS"
EOF
in_x 1024x768 bash "$runner"
