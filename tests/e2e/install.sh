#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: `cmake --install` into a temporary prefix, moved as a whole elsewhere;
# the installed files pass their validators and the manual page lists every option of
# --help; the program started as its desktop entry says, from a home folder, plays on
# its installed data and its installed sound module: Ctrl+N changes the picture and
# starts the music (heard through SDL's disk audio driver), and Exit from the menu ends
# it with status 0. Started with a data folder lacking only level 1 it says "Miss level file!" and
# fails. Screenshots are kept (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: install.sh PATH_TO_TESSVAN (in its build directory)
set -euo pipefail

. "$(dirname "$0")/common.bash" install "${1:-}"

build=$(dirname "$prog")
temp_dir tmp

cmake --install "$build" --prefix "$tmp/staged" >/dev/null
mv "$tmp/staged" "$tmp/moved" # an installed tree works wherever it lies
p=$tmp/moved
app=org.tessvan.tessvan
for f in bin/tessvan share/tessvan/level/1.lev share/tessvan/backmap/1.jpg share/tessvan/music/music.mid \
         share/tessvan/sound/Eat.wav share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/man/man6/tessvan.6.gz; do
  [ -f "$p/$f" ] || fail "not installed: $f"
done
# The library folder's name depends on the prefix (lib, or lib/<multiarch> under /usr).
find "$p" -path '*/tessvan/libtessvan-sound.so' | grep -q . || fail "not installed: the sound module"
for size in 16 24 32 48 64 128 256; do
  icon=$p/share/icons/hicolor/${size}x$size/apps/$app.png
  [ "$(identify -format %wx%h "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no ${size}px icon"
done

desktop-file-validate "$p/share/applications/$app.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/$app.metainfo.xml" || fail "metainfo"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$p/share/man/man6/tessvan.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "manual page: $warnings"
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$p/share/man/man6/tessvan.6.gz" 2>/dev/null)

help=$("$p/bin/tessvan" --help) || fail "--help did not end with status 0"
for option in $(grep -oE -- '--[a-z]+' <<<"$help" | sort -u); do
  grep -qF -- "$option" <<<"$manual" || fail "the manual page does not describe $option"
done
# One version: the game's title version and the build's, which the metadata and the manual repeat.
version_line=$("$p/bin/tessvan" --version)
[[ $version_line =~ ^Tessvan\ 1\.0a\ \(([0-9]+(\.[0-9]+)+)\)$ ]] || fail "--version says \"$version_line\""
version=${BASH_REMATCH[1]}
grep -qF "<release version=\"$version\"" "$p/share/metainfo/$app.metainfo.xml" ||
  fail "the metainfo has no release $version"
zcat "$p/share/man/man6/tessvan.6.gz" | grep -qF "\"Tessvan $version\"" || fail "the manual page is not of version $version"
set +e
"$p/bin/tessvan" --no-such-option 2>/dev/null
[ $? -eq 2 ] || fail "an unknown option does not end with status 2"
set -e

mkdir -p "$tmp/home"
cp -r "$p/share/tessvan" "$tmp/nolevel1" # every file but the first level
rm "$tmp/nolevel1/level/1.lev"
touch "$tmp/before"
entry=$p/share/applications/$app.desktop
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry")
# The entry's actions: the kept games window and the last game's replay.
grep -qx 'Actions=Scores;ReplayLast;' "$entry" || fail "the desktop entry has not its two actions"
[ "$(sed -n '/^\[Desktop Action Scores\]/,/^\[/s/^Exec=//p' "$entry")" = "tessvan --games" ] ||
  fail "the scores action does not open the kept games window"
[ "$(sed -n '/^\[Desktop Action ReplayLast\]/,/^\[/s/^Exec=//p' "$entry")" = "tessvan --replay last" ] ||
  fail "the replay action does not replay the last game"
cat >"$runner" <<RUN
#!/usr/bin/env bash
set -uo pipefail
. "$here/in_display.bash"
export HOME="$tmp/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/heard.raw" QT_QPA_PLATFORM=xcb PATH="$p/bin:\$PATH"
cd "\$HOME"
$exec_line &
pid=\$!
find_window win '^Tessvan 1\.0a\$' "the installed program ended before showing its window" \\
  "no window titled 'Tessvan 1.0a'"

# The start screen, then whatever New Game shows once it differs from it.
colours=0
# Bounded waits that end at the first success: generous for a busy machine.
for _ in \$(seq 300); do
  import -window "\$win" "$out/start.png"
  colours=\$(convert "$out/start.png" -format %k info:)
  [ "\$colours" -gt 200 ] && break
  sleep 0.1
done
[ "\$colours" -gt 200 ] || fail "the start screen looks blank (\$colours colours)"
# The start screen at rest opens no audio device: the first sound (New Game's music) does.
[ ! -e "$tmp/heard.raw" ] || fail "the audio device was opened before any sound was asked for"
heard_before=0
xdotool key --window "\$win" ctrl+n
changed=0
for _ in \$(seq 300); do
  sleep 0.2
  import -window "\$win" "$out/new-game.png"
  changed=\$(compare -metric AE "$out/start.png" "$out/new-game.png" null: 2>&1 || true)
  [ "\${changed%%.*}" -gt 100 ] 2>/dev/null && break
done
[ "\${changed%%.*}" -gt 100 ] 2>/dev/null || fail "Ctrl+N did not change the picture (\$changed pixels)"
echo "New Game changed \$changed pixels"
# Sound after New Game: some byte written since then is not silence.
loud=0
for _ in \$(seq 600); do
  loud=\$(tail -c +\$((heard_before + 1)) "$tmp/heard.raw" | tr -d '\\000' | head -c 1 | wc -c)
  [ "\$loud" -gt 0 ] && break
  sleep 0.1
done
[ "\$loud" -gt 0 ] || fail "no sound after New Game"
echo "New Game is heard"

# Exit through the Game menu; a menu still opening may miss the first key, so ask again.
for _ in 1 2 3 4 5; do
  xdotool key --window "\$win" alt+g
  sleep 0.5
  xdotool key x
  for _ in \$(seq 20); do kill -0 \$pid 2>/dev/null || break; sleep 0.1; done
  kill -0 \$pid 2>/dev/null || break
done
wait_end 0 "the program did not end from its menu"
[ \$status -eq 0 ] || fail "the program ended with status \$status"

# A data folder without level 1: the game's own message, then a failure status.
"$p/bin/tessvan" --data "$tmp/nolevel1" &
pid=\$!
find_window box '^Tessvan\$' "the program ended without a message" "no message for the missing level 1" --onlyvisible
sleep 0.5 # the box's first paint, for the screenshot
import -window root "$out/miss-level.png"
answer_until_end "\$box" Return 30
wait_end 0 "the program did not end after the message"
[ \$status -ne 0 ] || fail "a missing level 1 ended with status 0"
exit 0
RUN
in_x 1024x768 bash "$runner" || exit 1

written=$(find "$p/share/tessvan" -newer "$tmp/before")
[ -z "$written" ] || fail "the game wrote into its installed data folder: $written"
echo "PASS"
