#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the real program's window in an X display: its title, its place centred
# on a 1024 x 768 screen, a size the window manager may not change, no minimise or
# maximise function, a picture on the screen, and a clean end (status 0) when the
# window manager's close button asks it to close; then a start with a file that cannot
# be opened, and one with a damaged recording to play, which end with a message and a
# failure status. Screenshots are kept
# (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: window.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" window "${1:-}"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
. "$here/in_display.bash"
cd "$src/data"
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" &
pid=\$!

find_window win '^Tessvan 1\.0a\$' "the program ended before showing its window" "no window titled 'Tessvan 1.0a'"
sleep 1 # the first paint

# Place and size. Without a window manager the window has no decorations, so its
# own top-left corner is where the frame was placed: ((1024-602)/2, (768-360)/2).
eval "\$(xdotool getwindowgeometry --shell "\$win")"
echo "window at \$X,\$Y size \${WIDTH}x\${HEIGHT}"
[ "\$X" -eq 211 ] && [ "\$Y" -eq 204 ] || fail "window at \$X,\$Y, not 211,204"
# The board (590 x 310) in a 2-pixel sunken edge, under a one-line menu bar.
[ "\$WIDTH" -eq 594 ] || fail "width \$WIDTH, not 594"
[ "\$HEIGHT" -gt 324 ] && [ "\$HEIGHT" -lt 354 ] || fail "height \$HEIGHT: no room for a menu bar over 314"

# What the window manager is told: smallest = largest size, and no minimise or
# maximise function (Motif hints: 8 minimise, 16 maximise, 32 close).
hints=\$(xprop -id "\$win" WM_NORMAL_HINTS)
grep -q "minimum size: \$WIDTH by \$HEIGHT" <<<"\$hints" || fail "minimum size not fixed: \$hints"
grep -q "maximum size: \$WIDTH by \$HEIGHT" <<<"\$hints" || fail "maximum size not fixed: \$hints"
motif=\$(xprop -id "\$win" _MOTIF_WM_HINTS | sed -E 's/.*= *//')
functions=\$(cut -d, -f2 <<<"\$motif" | tr -d ' ')
echo "motif hints: \$motif"
[ -n "\$functions" ] || fail "no Motif hints"
(( (functions & 8) == 0 )) || fail "the window offers minimise"
(( (functions & 16) == 0 )) || fail "the window offers maximise"
(( (functions & 32) != 0 )) || fail "the window offers no close"

# The picture: the board of level 1 with its panel, not a blank window.
import -window root "$out/window.png"
colours=\$(convert "$out/window.png" -crop "\${WIDTH}x\${HEIGHT}+\${X}+\${Y}" +repage -format %k info:)
echo "colours in the window: \$colours"
[ "\$colours" -gt 200 ] || fail "the window looks blank (\$colours colours)"

# The close button of a window manager: WM_DELETE_WINDOW.
python3 - "\$win" <<'PY' || fail "could not send WM_DELETE_WINDOW"
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
win = int(sys.argv[1])
ev = ClientMessage()
ev.type = 33  # ClientMessage
ev.window = win
ev.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.format = 32
ev.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
ok = x.XSendEvent(d, win, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
sys.exit(0 if ok else 1)
PY

wait_end 10 "the program did not end when its window was closed"
[ \$status -eq 0 ] || fail "the program ended with status \$status"

# A file on the command line that cannot be opened: the framework says so in a box
# captioned with the application's title, and once it is answered the program ends
# with a failure status and no window.
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" /nonexistent/game.tsv &
pid=\$!
find_window box '^Tessvan\$' "the program ended without a message" "no message box for the missing file" --onlyvisible
xdotool search --name '^Tessvan 1\.0a\$' >/dev/null 2>&1 && fail "the main window came up anyway"
import -window root "$out/missing-file.png"
answer_until_end "\$box" Return 30
wait_end 0 "the program did not end after the message"
[ \$status -ne 0 ] || fail "a start that failed ended with status 0"

# A damaged recording to play in the window is refused in a box as well, not only on
# stderr where a desktop user sees nothing.
head -c 60 "$src/tests/golden/replay_game_over.tvr" >"$e2e_state/cut.tvr"
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" --replay "$e2e_state/cut.tvr" &
pid=\$!
find_window box '^Tessvan\$' "the program ended without a message" "no message box for the damaged recording" --onlyvisible
import -window root "$out/damaged-recording.png"
answer_until_end "\$box" Return 30
wait_end 0 "the program did not end after the message"
[ \$status -eq 1 ] || fail "a refused recording ended with status \$status, not 1"
echo "PASS"
EOF
in_x 1024x768 bash "$runner"
