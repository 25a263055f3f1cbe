#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a translation file lacks a text the program shows, leaves one unfinished, or
# still holds one the program no longer shows: lupdate brings a copy up to date with the
# program's list of texts, and nothing may then be unfinished, vanished or obsolete.
# usage: tests/check_translations.sh TESSVAN_TEXTS LUPDATE FILE.ts
set -euo pipefail
texts_tool=$1 lupdate=$2 ts=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$texts_tool" > "$work/texts.cpp"
cp "$ts" "$work/copy.ts"
"$lupdate" -silent -locations none -source-language zh_CN "$work/texts.cpp" -ts "$work/copy.ts" >"$work/lupdate.log" 2>&1 ||
  { cat "$work/lupdate.log"; exit 1; }

# Each message with what its translation is marked as, and its source text.
bad=$(python3 - "$work/copy.ts" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for context in root.iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        source = message.findtext('source') or ''
        tr = message.find('translation')
        kind = tr.get('type') if tr is not None else 'missing'
        text = (tr.text or '') if tr is not None else ''
        if kind in ('unfinished', 'vanished', 'obsolete', 'missing') or not text.strip():
            print(f'{kind or "empty"}: [{name}] {source!r}')
        elif source.count('%3d') != text.count('%3d') + text.count('%d'):
            print(f'numbers differ: [{name}] {source!r} -> {text!r}')
PY
)
if [ -n "$bad" ]; then
  echo "$(basename "$ts"): entries to fix (cmake --build build --target update_translations, then translate):"
  echo "$bad"
  exit 1
fi
echo "$(basename "$ts"): every shown text is translated, none is stale"
