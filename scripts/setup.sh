#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tessvan needs, when missing: to build and play it, with
# --test also to test it and to build and check its package, and the web page's npm
# packages (package-lock.json, with npm ci) for its tests in Chromium; with --web what
# the web build needs (emscripten, and Debian's source of the JPEG library through a
# deb-src entry added for it).
# usage: scripts/setup.sh [--test | --web]
set -euo pipefail

# Building and playing.
PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev qt6-l10n-tools
  libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  libjpeg-dev libgif-dev
  fonts-wqy-microhei
)

# Testing: unit tests and benchmarks, the sanitizer and fuzzer compiler, the X server and
# tools the end-to-end checks drive, and the package's tools and validators.
TEST_PACKAGES=(
  python3
  googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick sox openbox
  dpkg-dev debhelper lintian desktop-file-utils appstream man-db reuse
  chromium nodejs
)

# The web build: the compiler, the tools that unpack a source package, and the page's
# browser and server for its tests.
WEB_PACKAGES=(
  emscripten dpkg-dev ccache python3
)
WEB=0

case "${1:-}" in
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  --web) PACKAGES=("${WEB_PACKAGES[@]}"); WEB=1 ;;
  "") ;;
  *) echo "usage: $0 [--test | --web]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
fi

# Source packages are fetched only for the web build: a deb-src entry of the system's
# own suites, added once.
if [ "$WEB" = 1 ] && ! apt-get source --print-uris libjpeg-turbo >/dev/null 2>&1; then
  SRC_LIST=/etc/apt/sources.list.d/tessvan-deb-src.sources
  echo "Adding Debian source packages ($SRC_LIST) for the web build"
  . /etc/os-release
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$VERSION_CODENAME" "$VERSION_CODENAME" | $SUDO tee "$SRC_LIST" >/dev/null
  $SUDO apt-get update -qq
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Debian's npm, unless the installed Node.js brings its own.
if [ "${1:-}" = --test ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# The page's npm packages, exactly as locked, when the lock file changed since the last
# install.
npm_packages() {
  [ "${1:-}" = --test ] || return 0
  local root
  root=$(cd "$(dirname "$0")/.." && pwd)
  if ! cmp -s "$root/package-lock.json" "$root/node_modules/.package-lock.json.installed"; then
    (cd "$root" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    cp "$root/package-lock.json" "$root/node_modules/.package-lock.json.installed"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  npm_packages "${1:-}"
  exit $?
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
  echo "These packages are missing and I am not root (and there is no sudo): ${missing[*]}" >&2
  exit 1
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_packages "${1:-}"
