#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the player's record. Games ended by SIGTERM, SIGINT and SIGHUP are saved
# and kept, and the program ends with status 0; --scores prints them; --replay best,
# last and N, and relative paths from another folder; --render refuses endings other
# than .gif and .png (status 2, nothing written); the --games window's three buttons,
# driven in a real window (Show in folder opens the kept games folder, Save as GIF/PNG
# writes the file named in its dialog, Play opens a replay window).
# usage: kept_games.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" kept_games "${1:-}"

temp_dir work
games=$XDG_DATA_HOME/tessvan/games
mkdir -p "$work/bin" "$work/elsewhere"
# What the desktop would open a folder with: noted, not opened.
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$@" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"

empty=$("$prog" --scores)
grep -q "No games kept yet" <<<"$empty" || fail "--scores with nothing kept: $empty"

cat >"$runner" <<EOF
#!/usr/bin/env bash
set -uo pipefail
. "$here/in_display.bash"
cd "$src/data"
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb PATH="$work/bin:\$PATH"

n=0
for sig in TERM INT HUP; do
  "$prog" &
  pid=\$!
  find_window win '^Tessvan 1\.0a\$' "the program ended before showing its window" "no game window"
  sleep 1
  xdotool key --window "\$win" ctrl+n
  sleep 2 # a dozen steps
  kill -\$sig \$pid
  wait_end 15 "SIG\$sig did not end the program"
  [ \$status -eq 0 ] || fail "SIG\$sig: the program ended with status \$status"
  n=\$((n + 1))
  kept=\$(ls "$games" | wc -l)
  [ "\$kept" -eq \$n ] || fail "SIG\$sig: \$kept games kept, not \$n"
done
[ -s "$XDG_STATE_HOME/tessvan/last.tvr" ] || fail "the last game was not saved as last.tvr"

# The kept games window.
"$prog" --games &
pid=\$!
find_window win 'Best scores and replays' "the games window did not come" "no games window"
sleep 1
import -window root "$out/games.png"
xdotool windowactivate --sync "\$win" 2>/dev/null || xdotool windowfocus --sync "\$win"
xdotool key --window "\$win" alt+f
for _ in \$(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
grep -qF "$games" "$work/opened" || fail "Show in folder did not open the kept games folder"

xdotool key --window "\$win" alt+g
find_window dialog 'Save as GIF or PNG' "the games window ended" "no save dialog"
sleep 0.5
xdotool key --window "\$dialog" ctrl+a
xdotool type --window "\$dialog" --delay 20 "$work/shared.png"
xdotool key --window "\$dialog" Return
for _ in \$(seq 300); do [ -s "$work/shared.png" ] && break; sleep 0.1; done
[ "\$(identify -format %wx%h "$work/shared.png" 2>/dev/null)" = 590x310 ] || fail "Save as did not write the PNG"
import -window root "$out/games-saved.png"

xdotool windowfocus --sync "\$win" 2>/dev/null || true
xdotool key --window "\$win" alt+p
games_pid=\$pid
replay_pid=
for _ in \$(seq 100); do
  replay_pid=\$(pgrep -n -f -- "--replay $games/" || true)
  [ -n "\$replay_pid" ] && break
  sleep 0.1
done
[ -n "\$replay_pid" ] || fail "Play started no replay"
pid=\$replay_pid
find_window replay '^Tessvan 1\.0a\$' "the replay ended before showing its window" "no replay window"
kill -TERM \$pid
wait_end 15 "the replay did not end on SIGTERM" 2>/dev/null || true
pid=\$games_pid
kill -TERM \$pid
wait \$pid
echo "PASS (window)"
EOF
in_x 1024x768 bash "$runner" | tee "$work/log"
grep -q "PASS (window)" "$work/log" || fail "the checks in the display failed"

cd "$work/elsewhere"
table=$("$prog" --scores)
echo "$table"
[ "$(grep -cE '^ +[0-9]+ +[0-9]+ +1 ' <<<"$table")" -eq 3 ] || fail "--scores does not list the three games"

# Kept games by name, files by a path relative to this folder, renders written here.
data=(--data "$src/data")
"$prog" "${data[@]}" --replay best --render best.png 2>/dev/null || fail "--replay best"
"$prog" "${data[@]}" --replay last --render last.gif 2>/dev/null || fail "--replay last"
"$prog" "${data[@]}" --replay 3 --render third.png 2>/dev/null || fail "--replay 3"
[ -s best.png ] && [ -s last.gif ] && [ -s third.png ] || fail "the renders are not in the current folder"
status=0
"$prog" "${data[@]}" --replay 4 --render fourth.png 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "no game 4" "$work/err" || fail "--replay 4 of three: status $status"
mkdir -p rel
cp "$(ls "$games"/*.tvr | head -n 1)" rel/game.tvr
"$prog" "${data[@]}" --replay rel/game.tvr --render rel/zoomed.png --zoom 2 2>/dev/null || fail "a relative path"
[ "$(identify -format %wx%h rel/zoomed.png)" = 1180x620 ] || fail "--zoom 2 did not make a 1180x620 picture"

for bad in out.mp4 out; do
  status=0
  "$prog" "${data[@]}" --replay rel/game.tvr --render "$bad" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "--render $bad: status $status, not 2"
  grep -q ".gif" "$work/err" || fail "--render $bad: the message does not say what is made"
  [ ! -e "$bad" ] || fail "--render $bad wrote a file"
done
echo "PASS"
