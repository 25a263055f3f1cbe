#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tessvan (installing what it needs) and runs every test: that ./run.sh's build
# before this one leaves the tests in place; the unit tests, the end-to-end checks in a
# real X window and the fuzz targets; the web page's tests in headless Chromium; then the
# unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer; the licence
# check of every file (REUSE); then builds the Debian source and binary packages and
# checks them with lintian.
set -uo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test || exit 1

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)
status=0
passed=0
failed=0

# Reads CTest's closing line ("100% tests passed, 0 tests failed out of 42").
count() {
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# check NAME COMMAND...: one check that passes or fails as COMMAND does.
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $name"
    failed=$((failed + 1))
    status=1
  fi
}

# Every option is set here each time, so a configure by someone else (./run.sh, the
# README's install) cannot turn the tests off.
configure_tests() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSVAN_WERROR=ON -DTESSVAN_TESTS=ON \
    -DTESSVAN_BENCH=ON -DTESSVAN_TOOLS=ON -DTESSVAN_SLOW_CHECKS=ON -DTESSVAN_SANITIZE=OFF -DTESSVAN_FUZZ=OFF >/dev/null
}

# The README's order in one clone: ./run.sh's build step, then this command's configure,
# which must find the tests.
readme_order() {
  scripts/build.sh >/dev/null || { echo "run.sh's build step failed"; return 1; }
  [ -x build-run/tessvan ] || { echo "run.sh's build step made no build-run/tessvan"; return 1; }
  configure_tests || return 1
  local found
  found=$(cd build && ctest -N | sed -n 's/^Total Tests: //p')
  [ "${found:-0}" -gt 0 ] || { echo "after run.sh's build step the tests are not found"; return 1; }
  echo "after run.sh's build step: $found tests found"
}

echo "== the README's order: ./run.sh's build, then the tests' configure"
check "the README's order" readme_order

echo "== build"
configure_tests || exit 1
cmake --build build -j"$jobs" || exit 1

echo "== tests"
(cd build && ctest --output-on-failure -j2 --timeout 600) 2>&1 | tee build/ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build/ctest.log

echo "== the web page in headless Chromium"
# Node's test runner closes with "# pass N" and "# fail N".
count_node() {
  local p f
  p=$(grep -E '^# pass [0-9]+' "$1" | tail -n 1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$1" | tail -n 1 | awk '{print $3}')
  if [ -z "$p" ] || [ -z "$f" ]; then
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + p))
  failed=$((failed + f))
}
mkdir -p build-web
# The web build (emscripten) the site tests play; without it they are skipped.
if [ -x scripts/web.sh ]; then
  scripts/web.sh || { echo "the web build failed"; failed=$((failed + 1)); status=1; }
fi
node --test --test-reporter=tap tests/web/*.test.mjs 2>&1 | tee build-web/node-test.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count_node build-web/node-test.log

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSVAN_SANITIZE=ON -DTESSVAN_TESTS=ON -DTESSVAN_BENCH=OFF \
  -DTESSVAN_TOOLS=ON -DTESSVAN_WERROR=ON -DTESSVAN_SLOW_CHECKS=OFF -DTESSVAN_FUZZ=OFF >/dev/null || exit 1
cmake --build build-asan -j"$jobs" || exit 1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
(cd build-asan && ctest --output-on-failure -j2 --timeout 900) 2>&1 | tee build-asan/ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build-asan/ctest.log

echo "== licences (REUSE)"
# Quiet when the tree is compliant; otherwise the whole report.
reuse_lint() { reuse lint --quiet || { reuse lint; return 1; }; }
check "REUSE: a file without its copyright or licence" reuse_lint

echo "== Debian source and binary packages, lintian"
# Built out of a copy in build-deb/ with Debian's flags; bounded so a stuck tool cannot hang the run.
check "the Debian packages or lintian" timeout 1800 scripts/package.sh build-deb

# The binary package's own files, unpacked as they would be installed: the program in
# games/ finds its data and its sound module from there and starts quietly in an X display.
packaged_start() {
  local deb root=build-deb/unpacked
  deb=$(ls build-deb/tessvan_*_"$(dpkg-architecture -qDEB_HOST_ARCH)".deb) || return 1
  rm -rf "$root" && dpkg-deb -x "$deb" "$root" || return 1
  TESSVAN_E2E_DATA=$PWD/$root/usr/share/tessvan timeout 300 bash tests/e2e/quiet_start.sh "$root/usr/games/tessvan"
}
check "the packaged program's start" packaged_start

echo
echo "all: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit $status
