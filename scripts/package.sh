#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian source and binary packages from debian/ with dpkg-buildpackage, out of
# a copy of the tree in BUILD_DIR (build-deb by default, so the tree's own build folders are
# left alone), then checks the .changes, the source and the binary packages with lintian
# --pedantic: anything it reports fails.
# usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mkdir -p "${1:-build-deb}"
out=$(cd "${1:-build-deb}" && pwd)
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
src=$out/tessvan-$version

# The tree as it is now, committed or not, without what git ignores (build folders, the
# web page's npm packages); out of git, without the usual build folders.
rm -rf "$src" "$out"/tessvan_"$version"* "$out"/tessvan-dbgsym_"$version"*
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi # not the ones deleted meanwhile
  done | tar --null -T - -cf - | tar -C "$src" -xf -
else
  excludes=(--exclude=./build --exclude='./build-*' --exclude=./node_modules --exclude=__pycache__)
  case "$out/" in "$root"/*) excludes+=(--exclude="./${out#"$root"/}") ;; esac
  tar "${excludes[@]}" -cf - . | tar -C "$src" -xf -
fi

# debhelper gives the build a home of its own: keep the compiler cache where it is.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# The package has no tests of its own to run: the test command runs them on the tree.
export DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)"
if ! (cd "$src" && dpkg-buildpackage -us -uc >"$out/build.log" 2>&1); then
  tail -n 40 "$out/build.log"
  echo "dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
rm -rf "$src"

changes=$out/tessvan_${version}_$arch.changes
deb=$out/tessvan_${version}_$arch.deb
echo "source: $out/tessvan_$version.dsc"
echo "package: $deb"
# What the program needs but does not link: the window system's plugin (an install
# without recommended packages has none otherwise) and the music's sound font.
depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
for needed in qt6-qpa-plugins timgm6mb-soundfont libsdl2-mixer-2.0-0; do
  grep -qE "(^|[ ,|])$needed([ ,]|$)" <<<"$depends" || { echo "the package does not depend on $needed" >&2; exit 1; }
done
# (Its warning against running as root is about lintian, not about the packages.)
report=$(lintian --pedantic --info "$changes" 2>&1 | grep -v '^running with root privileges is not recommended!$') || true
if [ -n "$report" ]; then
  printf '%s\n' "$report"
  echo "lintian has something to say about the packages" >&2
  exit 1
fi
echo "lintian: nothing to report"
