#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the level tool and compiles every levels/NN.txt to data/level/N.lev.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -I"$root/src" -I"$root/tools" -o "$tmp/levelc" "$root/tools/levelc.cpp"
mkdir -p "$root/data/level"
for src in "$root"/levels/[0-9][0-9].txt; do
  n=$((10#$(basename "$src" .txt)))
  "$tmp/levelc" compile "$src" "$root/data/level/$n.lev"
  echo "$(basename "$src") -> data/level/$n.lev"
done
