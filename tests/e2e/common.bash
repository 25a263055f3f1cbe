# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts: the program under test, the source tree, where the
# screenshots go, a runner file removed on exit, a private state folder, and the X display.
# The runner, which runs inside the display, sources in_display.bash for its waits.
# usage: . common.bash NAME PATH_TO_TESSVAN
# (Not named .sh: the test list runs every .sh script here as a check.)
e2e_name=$1
prog=$(realpath "${2:?usage: $e2e_name.sh PATH_TO_TESSVAN}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=${TESSVAN_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
out=${TESSVAN_E2E_OUT:-$(mktemp -d "/tmp/tessvan-$e2e_name.XXXXXX")}
mkdir -p "$out"
echo "screenshots in $out"
runner=$(mktemp "/tmp/tessvan-$e2e_name-run.XXXXXX")
# Games the checks play are saved as the last game: keep them out of the runner's home.
e2e_state=$(mktemp -d "/tmp/tessvan-$e2e_name-state.XXXXXX")
mkdir -p "$e2e_state/home"
export XDG_STATE_HOME=$e2e_state/state XDG_DATA_HOME=$e2e_state/data HOME=$e2e_state/home
e2e_removed=("$runner" "$e2e_state")
trap 'rm -rf "${e2e_removed[@]}"' EXIT

# temp_dir VAR: a fresh folder, removed on exit, its path in VAR.
temp_dir() {
  local dir
  dir=$(mktemp -d "/tmp/tessvan-$e2e_name-$1.XXXXXX")
  e2e_removed+=("$dir")
  printf -v "$1" '%s' "$dir"
}

fail() { echo "FAIL: $*"; exit 1; }

# in_x WIDTHxHEIGHT COMMAND...: runs COMMAND in a display of its own.
in_x() {
  local size=$1; shift
  xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$@"
}
