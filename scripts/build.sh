#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The build step of ./run.sh: the program for playing, in build-run/, a folder of its own
# (the test command keeps build/ and build-asan/), every option set each time whatever a
# previous configure chose. Installs nothing; scripts/setup.sh does.
# usage: scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DTESSVAN_TESTS=OFF -DTESSVAN_BENCH=OFF \
  -DTESSVAN_TOOLS=OFF -DTESSVAN_SANITIZE=OFF -DTESSVAN_FUZZ=OFF -DTESSVAN_WERROR=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target tessvan
