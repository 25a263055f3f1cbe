#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end: the real program renders a committed recording with no X display at all,
# to an animated GIF (with its progress line) and to the final picture, which must be the
# committed one; recordings it cannot play, and names it must not write, end it with a
# message and a failure status, leaving every file as it was.
# The GIF and the picture are kept (TESSVAN_E2E_OUT, or a temporary directory that is
# printed).
# usage: render.sh PATH_TO_TESSVAN
set -euo pipefail

. "$(dirname "$0")/common.bash" render "${1:-}"

temp_dir work
recording=$src/tests/golden/replay_game_over.tvr

# No display, no sound card, and no settings telling Qt where to draw.
render() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u SDL_AUDIODRIVER \
    timeout 120 "$prog" --data "${data:-$src/data}" --replay "$1" --render "$2" "${@:3}" 2>"$work/stderr"
}

render "$recording" "$out/game.gif" || { cat "$work/stderr"; fail "rendering the GIF failed"; }
grep -q "rendering: step 183 of 183" "$work/stderr" || { cat "$work/stderr"; fail "no progress line"; }
frames=$(identify "$out/game.gif" | wc -l)
[ "$frames" -gt 183 ] || fail "the GIF has $frames frames for 183 steps and the sequences"
# The death faces hold half a second each: 50 hundredths.
identify -format '%T\n' "$out/game.gif" | grep -qx 50 || fail "no picture of the GIF is held for a death face's 500 ms"

render "$recording" "$out/final.png" || { cat "$work/stderr"; fail "rendering the PNG failed"; }
differing=$(compare -metric AE "$out/final.png" "$src/tests/golden/replay_game_over_final.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "the final picture differs from the committed one in $differing pixels"

# The same course in English: only the closing texts differ. --lang overrides a Chinese
# locale, an English locale alone gives English, and an unknown --lang says so in one
# line and shows the game's own texts.
masked() { convert "$1" -fill black -draw "rectangle 80,120 589,184" "$2"; }
LC_ALL= LANGUAGE= LANG=zh_CN.UTF-8 render "$recording" "$out/final_en.png" --lang en ||
  { cat "$work/stderr"; fail "rendering in English failed"; }
LC_ALL= LANGUAGE= LANG=en_US.UTF-8 render "$recording" "$work/final_locale.png" ||
  { cat "$work/stderr"; fail "rendering under an English locale failed"; }
LC_ALL= LANGUAGE= LANG=en_US.UTF-8 render "$recording" "$work/final_xx.png" --lang xx ||
  { cat "$work/stderr"; fail "an unknown --lang made the program fail"; }
[ "$(grep -c 'no translation' "$work/stderr")" = 1 ] || { cat "$work/stderr"; fail "no one-line message for --lang xx"; }
[ "$(compare -metric AE "$work/final_xx.png" "$src/tests/golden/replay_game_over_final.png" null: 2>&1 || true)" = 0 ] ||
  fail "--lang xx does not show the game's own texts"
english=$(compare -metric AE "$out/final_en.png" "$src/tests/golden/replay_game_over_final.png" null: 2>&1 || true)
[ "$english" != 0 ] || fail "--lang en shows the Chinese texts"
[ "$(compare -metric AE "$work/final_locale.png" "$out/final_en.png" null: 2>&1 || true)" = 0 ] ||
  fail "LANG=en_US.UTF-8 does not show the English texts"
masked "$out/final_en.png" "$work/en_masked.png"
masked "$src/tests/golden/replay_game_over_final.png" "$work/zh_masked.png"
[ "$(compare -metric AE "$work/en_masked.png" "$work/zh_masked.png" null: 2>&1 || true)" = 0 ] ||
  fail "in English the picture differs outside the closing texts"

# The GIF's last frame is the same picture, in the GIF's 256 colours.
convert "$out/game.gif" -coalesce "$work/frame-%04d.png"
last=$(ls "$work"/frame-*.png | tail -n 1)
rmse=$(compare -metric RMSE "$last" "$out/final.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
python3 -c "import sys; sys.exit(0 if float('$rmse') < 0.03 else 1)" ||
  fail "the GIF's last frame is far from the final picture (RMSE $rmse)"

refused() {
  local what=$1 file=$2 says=$3 status=0
  render "$file" "$work/refused.png" || status=$?
  [ "$status" -eq 1 ] || fail "$what: status $status, not 1"
  grep -q "$says" "$work/stderr" || { cat "$work/stderr"; fail "$what: the message does not say \"$says\""; }
  [ ! -e "$work/refused.png" ] || fail "$what: a picture was written"
}
head -c 60 "$recording" >"$work/cut.tvr"
refused "a truncated recording" "$work/cut.tvr" "truncated"
refused "a missing recording" "$work/absent.tvr" "cannot be opened"
mkdir -p "$work/data"
cp -r "$src/data/backmap" "$src/data/level" "$work/data/"
printf '#' | dd of="$work/data/level/2.lev" bs=1 seek=100 conv=notrunc status=none
data=$work/data refused "other level files" "$recording" "level 2 (level/2.lev) differs"
mkfifo "$work/fifo"
refused "a FIFO with no writer" "$work/fifo" "a FIFO, not a regular file"

# The recording being played is never written over, under any of its names.
# (A recording needs no .tvr ending, and a picture's name must end in .gif or .png.)
cp "$recording" "$work/self.gif"
ln "$work/self.gif" "$work/self-too.png"
for target in "$work/self.gif" "$work/self-too.png"; do
  status=0
  render "$work/self.gif" "$target" || status=$?
  [ "$status" -eq 1 ] || fail "rendering onto the recording it plays: status $status, not 1"
  grep -q "the file this run reads" "$work/stderr" || { cat "$work/stderr"; fail "no refusal of $target"; }
  cmp -s "$recording" "$work/self.gif" || fail "rendering onto $target changed the recording"
done

# A name is the bytes it was given, UTF-8 or not; nothing else is left in the folder.
mkdir "$work/names"
render "$recording" "$work/names/out"$'\xff'".png" || { cat "$work/stderr"; fail "rendering to a non-UTF-8 name failed"; }
[ "$(ls "$work/names")" = "out"$'\xff'".png" ] || fail "the PNG was written as $(ls "$work/names")"

# Options: -h is --help; an unknown one is refused in one line with status 2.
"$prog" -h | grep -q '^usage: ' || fail "-h printed no usage"
status=0
"$prog" -x 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] || fail "-x: status $status, not 2"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q 'unknown option -x' "$work/stderr" || { cat "$work/stderr"; fail "-x: no one-line refusal"; }

# A recording never replaces a special file: refused at the start, the FIFO left a FIFO.
status=0
env -u DISPLAY "$prog" --record "$work/fifo" 2>"$work/stderr" || status=$?
[ "$status" -eq 2 ] || fail "--record onto a FIFO: status $status, not 2"
grep -q "a FIFO, not a regular file" "$work/stderr" || { cat "$work/stderr"; fail "--record onto a FIFO: no refusal"; }
[ -p "$work/fifo" ] || fail "--record replaced the FIFO"
echo "PASS"
