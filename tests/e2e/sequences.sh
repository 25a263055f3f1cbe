#!/usr/bin/env bash
# End-to-end: the real program in an X display plays an open first level to its end, shows
# the completion text and the wipe, then loses a life in level 2; screenshots of each are
# kept (TESSVAN_E2E_OUT, or a temporary directory that is printed).
# usage: sequences.sh PATH_TO_TESSVAN
set -euo pipefail

prog=$(realpath "${1:?usage: sequences.sh PATH_TO_TESSVAN}")
here=$(cd "$(dirname "$0")" && pwd)
src=${TESSVAN_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
out=${TESSVAN_E2E_OUT:-$(mktemp -d /tmp/tessvan-sequences.XXXXXX)}
game=$(mktemp -d /tmp/tessvan-sequences-game.XXXXXX)
trap 'rm -rf "$game"' EXIT

# The game's directory: the picture, an open level 1 and the shipped level 2. No sounds
# or music: the sequences run the same without them.
mkdir -p "$game/level" "$game/backmap"
cp "$src/data/backmap/1.jpg" "$game/backmap/"
cp "$src/data/level/2.lev" "$game/level/"
python3 - "$game/level/1.lev" <<'EOF'
import sys
# Every byte open: 48 plus the running offset 7..55.
open(sys.argv[1], "wb").write(bytes(48 + 7 + i % 49 for i in range(1305)))
EOF

cat >"$game/run.sh" <<EOF
#!/usr/bin/env bash
set -uo pipefail
cd "$game"
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$prog" &
pid=\$!
python3 "$here/sequences_pilot.py" "$game" "$out"
pilot=\$?
for _ in \$(seq 50); do kill -0 \$pid 2>/dev/null || break; sleep 0.2; done
if kill -0 \$pid 2>/dev/null; then
  echo "FAIL: the program did not end from its menu"; kill \$pid; exit 1
fi
wait \$pid
status=\$?
[ \$pilot -eq 0 ] || exit 1
[ \$status -eq 0 ] || { echo "FAIL: the program ended with status \$status"; exit 1; }
echo "PASS"
EOF
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$game/run.sh"
