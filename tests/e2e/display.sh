#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: how the real window shows the board on a 1920 x 1080 X screen under a
# window manager: --zoom 2 with every board pixel a 2 x 2 square, F11, Esc and Alt+Enter
# in and out of fullscreen (factor 3, centred on black, no menu bar, the game going on),
# and a desktop scaled by 1.5 showing the board at 2. Screenshots are kept
# (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: display.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" display "${1:-}"
mkdir -p "$out/zoom" "$out/scaled"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
cd "$src/data"
# Fullscreen is the window manager's to grant, as on a desktop. The program starts once
# the manager handles events: a window mapped while it is still starting can be left
# unmanaged.
openbox >/dev/null 2>&1 &
wm=\$!
trap 'kill \$wm 2>/dev/null' EXIT
python3 "$here/wm_ready.py" || exit 1

run() { # OUT_DIR CHECK_ARGS... -- PROGRAM_ENV_AND_ARGS...
  local dir=\$1; shift
  local args=()
  while [ "\$1" != "--" ]; do args+=("\$1"); shift; done
  shift
  env SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "\$@" &
  local pid=\$!
  python3 "$here/display_check.py" "\$dir" "\${args[@]}"
  local check=\$?
  if ! kill -0 \$pid 2>/dev/null; then
    wait \$pid
    echo "FAIL: the program ended during the check with status \$?"
    return 1
  fi
  kill \$pid
  wait \$pid 2>/dev/null
  return \$check
}

run "$out/zoom" 2 fullscreen -- "$prog" --zoom 2 || exit 1
run "$out/scaled" 2 -- QT_SCALE_FACTOR=1.5 "$prog" || exit 1
echo "PASS"
EOF
in_x 1920x1080 bash "$runner"
