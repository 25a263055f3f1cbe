#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in a build of
# its own and runs each in turn: first once over the inputs kept from earlier failures
# (regressions/NAME), then fuzzing from its seeds for a bounded time. A crash, a
# sanitizer report, a leak, a single allocation over 256 MiB or an input running over
# 30 s fails, and the input that did it is copied into regressions/NAME, so every
# later run replays it.
#   FUZZ_SECONDS=N   fuzz each target N seconds (default 30)
#   FUZZ_RUNS=N      stop a target after N executions, if sooner
#   FUZZ_TARGETS="midi level"   run only these
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${FUZZ_SECONDS:-30}
runs=${FUZZ_RUNS:--1}
build=${FUZZ_BUILD:-$root/build-fuzz}

# One line per target: its name (fuzz_NAME.cpp here, which the build picks up), then
# folders of the project's own files that seed it besides seeds/NAME/ and the
# dictionary NAME.dict, both optional. Adding a target is adding its line.
declare -A extra_seeds
targets=()
target() { targets+=("$1"); extra_seeds[$1]="${*:2}"; }
target readrgb   data/backmap
target midi      data/music
target level     data/level
target bitmap    src/res/bitmaps
target text
target recording

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DTESSVAN_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log"; echo "fuzz targets failed to build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tessvan-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
limits=(-rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=30)

failed=()
for name in "${targets[@]}"; do
  exe=$build/tests/fuzz/fuzz_$name
  kept=$here/regressions/$name
  artifacts=$work/$name-artifacts
  log=$work/$name.log
  mkdir -p "$artifacts" "$work/$name-corpus"
  options=("${limits[@]}" -artifact_prefix="$artifacts/")
  [ -f "$here/$name.dict" ] && options+=(-dict="$here/$name.dict")
  seeds=()
  [ -d "$here/seeds/$name" ] && seeds+=("$here/seeds/$name")
  for dir in ${extra_seeds[$name]:-}; do seeds+=("$root/$dir"); done
  [ -d "$kept" ] && seeds+=("$kept")

  status=0
  if compgen -G "$kept/*" >/dev/null; then
    "$exe" "${options[@]}" "$kept"/* >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    "$exe" "${options[@]}" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
      "$work/$name-corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    mkdir -p "$kept"
    cp -n "$artifacts"/* "$kept"/ 2>/dev/null || true
    echo "fuzz_$name failed (status $status); the input is kept in tests/fuzz/regressions/$name" >&2
    failed+=("$name")
    continue
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "fuzz_$name: no failure in ${execs:-0} executions, $cov"
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
