#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web version into build-web/site/ (static files only: the page, its
# scripts and libraries, tessvan.js + tessvan.wasm + tessvan.data, the sound font) and
# with --serve
# serves that folder on 127.0.0.1 and prints the address.
#   scripts/web.sh [--serve [PORT]]
# Needs Debian's emscripten and the JPEG library's Debian source (scripts/setup.sh --web
# installs both); the glyphs come from the desktop build's own font code.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web
SITE=$OUT/site
SERVE=0
PORT=8022
case "${1:-}" in
  --serve) SERVE=1; PORT=${2:-$PORT} ;;
  "") ;;
  *) echo "usage: $0 [--serve [PORT]]" >&2; exit 2 ;;
esac

scripts/setup.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} # emscripten's tools, whatever node is first
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-$(command -v ccache || true)}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}
JOBS=${JOBS:-2}
mkdir -p "$OUT"

# libjpeg-turbo for WebAssembly, from Debian's source package.
JPEG=$OUT/jpeg
if [ ! -f "$JPEG/lib/libjpeg.a" ]; then
  echo "web: building libjpeg-turbo for WebAssembly"
  rm -rf "$OUT/src" && mkdir -p "$OUT/src"
  (cd "$OUT/src" && apt-get source --download-only libjpeg-turbo >/dev/null &&
     dpkg-source -x --no-check libjpeg-turbo_*.dsc libjpeg-turbo >/dev/null)
  # Without SIMD (no WebAssembly code in it) and with the size of size_t given, as
  # emscripten's compile checks cannot tell it.
  emcmake cmake -S "$OUT/src/libjpeg-turbo" -B "$OUT/src/jpeg-build" -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE >/dev/null
  emmake make -C "$OUT/src/jpeg-build" -j"$JOBS" jpeg-static >/dev/null
  mkdir -p "$JPEG/include" "$JPEG/lib"
  cp "$OUT/src/libjpeg-turbo"/{jpeglib.h,jmorecfg.h,jerror.h} "$OUT/src/jpeg-build/jconfig.h" "$JPEG/include/"
  cp "$OUT/src/jpeg-build/libjpeg.a" "$JPEG/lib/"
  cp "$OUT/src/libjpeg-turbo/LICENSE.md" "$JPEG/LICENSE.md"
fi

# The glyphs, rasterised by the desktop's text code.
scripts/setup.sh
# build/ is configured once here if nobody has: configuring it again would disturb a test
# run going on in it.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DTESSVAN_WERROR=ON >/dev/null
cmake --build build -j"$JOBS" --target glyph_atlas >/dev/null
QT_QPA_PLATFORM=offscreen build/glyph_atlas "$OUT/glyphs.bin"

# The program.
emcmake cmake -S . -B "$OUT/wasm" -DCMAKE_BUILD_TYPE=Release -DTESSVAN_WEB_JPEG_DIR="$JPEG" \
  -DTESSVAN_WEB_ATLAS="$OUT/glyphs.bin" >/dev/null
cmake --build "$OUT/wasm" -j"$JOBS" --target tessvan

# The site: the page's own files, libraries, sound font and icon (web/site.sh), and the
# program.
rm -rf "$SITE" && mkdir -p "$SITE"
web/site.sh "$SITE"
cp "$OUT/wasm"/tessvan.{js,wasm,data} "$SITE/"
echo "web: built $SITE"

if [ "$SERVE" = 1 ]; then
  echo "web: serving on http://127.0.0.1:$PORT/"
  exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$SITE"
fi
