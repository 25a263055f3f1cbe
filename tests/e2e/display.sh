#!/usr/bin/env bash
# End-to-end: how the real window shows the board on a 1920 x 1080 X screen under a
# window manager: --zoom 2 with every board pixel a 2 x 2 square, F11, Esc and Alt+Enter
# in and out of fullscreen (factor 3, centred on black, no menu bar, the game going on),
# and a desktop scaled by 1.5 showing the board at 2. Screenshots are kept
# (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: display.sh PATH_TO_TESSVAN
set -euo pipefail

prog=$(realpath "${1:?usage: display.sh PATH_TO_TESSVAN}")
here=$(cd "$(dirname "$0")" && pwd)
src=${TESSVAN_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
out=${TESSVAN_E2E_OUT:-$(mktemp -d /tmp/tessvan-display.XXXXXX)}
mkdir -p "$out/zoom" "$out/scaled"
echo "screenshots in $out"
runner=$(mktemp /tmp/tessvan-display-run.XXXXXX)
trap 'rm -f "$runner"' EXIT

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
cd "$src/data"
# Fullscreen is the window manager's to grant, as on a desktop.
start_wm() {
  openbox >/dev/null 2>&1 &
  wm=\$!
  for _ in \$(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
}
start_wm

run() { # OUT_DIR CHECK_ARGS... -- PROGRAM_ENV_AND_ARGS...
  local dir=\$1; shift
  local args=()
  while [ "\$1" != "--" ]; do args+=("\$1"); shift; done
  shift
  env SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "\$@" &
  local pid=\$!
  python3 "$here/display_check.py" "\$dir" "\${args[@]}"
  local check=\$?
  kill \$pid 2>/dev/null
  wait \$pid 2>/dev/null
  return \$check
}

# Up to three tries, each with a fresh window manager, when the window never came up
# (status 3): the window manager, still starting, sometimes never takes the window on.
again() {
  local status
  for _ in 1 2 3; do
    run "\$@"
    status=\$?
    [ \$status -eq 3 ] || return \$status
    echo "the window did not come up; starting the window manager and the program again"
    kill \$wm 2>/dev/null; wait \$wm 2>/dev/null
    start_wm
  done
  return \$status
}
again "$out/zoom" 2 fullscreen -- "$prog" --zoom 2 || { kill \$wm; exit 1; }
again "$out/scaled" 2 -- QT_SCALE_FACTOR=1.5 "$prog" || { kill \$wm; exit 1; }
kill \$wm
echo "PASS"
EOF
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$runner"
