#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (build-deb/tessvan_<version>_<arch>.deb) with Debian's build
# flags, the program in /usr/games and its sound module in /usr/lib/<multiarch>/tessvan,
# then checks it with lintian: errors fail.
# usage: scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DTESSVAN_TESTS=OFF -DTESSVAN_BENCH=OFF \
  -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
  "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tessvan tessvan_sound
rm -f "$build"/tessvan_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tessvan_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Depends
# Whatever lintian still says is printed; only errors fail.
lintian --fail-on error --info --pedantic "$deb"
