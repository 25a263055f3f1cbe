# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the runner scripts the end-to-end checks run inside their X display: waiting
# for the program's windows and for its end. The program's process id is in $pid.
# (Not named .sh: the test list runs every .sh script here as a check.)

fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }

# find_window VAR NAME_REGEX ENDED NONE [SEARCH_OPTION...]: the first window whose name
# matches, into VAR, waiting up to 15 s; fails saying ENDED if the program ends first and
# NONE if no such window comes.
find_window() {
  local var=$1 regex=$2 ended=$3 none=$4 found=
  shift 4
  for _ in $(seq 150); do
    found=$(xdotool search "$@" --name "$regex" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$ended"
    sleep 0.1
  done
  [ -n "$found" ] || fail "$none"
  printf -v "$var" '%s' "$found"
}

# answer_until_end WINDOW KEY SECONDS: sends KEY to WINDOW (a message box) until the
# program ends, for up to SECONDS: a key sent before the box takes input is lost.
answer_until_end() {
  for _ in $(seq $(($3 * 2))); do
    xdotool key --window "$1" "$2" 2>/dev/null
    for _ in $(seq 5); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  done
}

# wait_end SECONDS STILL_RUNNING: waits for the program's end, its exit status into
# $status; fails saying STILL_RUNNING if it has not ended in time.
wait_end() {
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$2"
  wait "$pid"
  status=$?
}
