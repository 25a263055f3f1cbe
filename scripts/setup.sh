#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tessvan needs, when missing: to build and play it, and
# with --test also to test it and to build and check its package, and the web page's
# npm packages (package-lock.json, with npm ci) for its tests in Chromium.
# usage: scripts/setup.sh [--test]
set -euo pipefail

# Building and playing.
PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libsdl2-mixer-dev timgm6mb-soundfont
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

case "${1:-}" in
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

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
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "These packages are missing and I am not root (and there is no sudo): ${missing[*]}" >&2
    exit 1
  fi
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
npm_packages "${1:-}"
