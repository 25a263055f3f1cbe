#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the page's files (its script bundled), its npm libraries and the sound font into a site folder
# (see stage.mjs); scripts/web.sh calls it.
#   web/site.sh SITE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 SITE_DIR" >&2; exit 2; }
if [ ! -d "$here/../node_modules/spessasynth_lib" ] || [ ! -d "$here/../node_modules/esbuild" ]; then
  (cd "$here/.." && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$here/stage.mjs" "$1"
