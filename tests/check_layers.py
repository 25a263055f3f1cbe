#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every source under src/ includes only what lies below it.

The layers, from the ground up (a file may include files of its own folder and of any
lower layer):
  0  the Windows types: platform/win/win.h, winuser.h, pixels.h
  1  platform/backend/   the seam a window system's backend implements
  2  platform/port/     this port's own services: options, files, the sound module ...
  3  platform/replay/, platform/win/   recording and pictures; the Windows services the
                        game calls
  4  platform/afx/       the application framework
  5  platform/hooks/     the umbrella of every test hook
  6  platform/qt/, platform/sdl/, platform/web/   the backends
  7  the game and its shell: src/, src/MCI/, src/jpeg/, src/res/
Besides: a Qt header only in platform/qt/, an SDL header only in platform/sdl/; no
backend's folder from outside the backends; the test hooks' umbrella from no source at
all (it is for tests and benchmarks); another folder's *_internal.h from no one but a
backend.

usage: check_layers.py [SOURCE_ROOT]   (exit status 1 with one line per fault)
"""
import os
import re
import sys

TYPES = {"platform/win/win.h", "platform/win/winuser.h", "platform/win/pixels.h"}
FOLDER_LAYER = {
    "platform/backend": 1,
    "platform/port": 2,
    "platform/replay": 3,
    "platform/win": 3,
    "platform/afx": 4,
    "platform/hooks": 5,
    "platform/qt": 6,
    "platform/sdl": 6,
    "platform/web": 6,
}
BACKENDS = {"platform/qt", "platform/sdl", "platform/web"}
GAME_LAYER = 7
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT = re.compile(r"^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|qpa/.*|private/q.*)$")
SDL = re.compile(r"^SDL2?/|^SDL[_.A-Za-z]*\.h$")


def folder_of(path):
    return os.path.dirname(path)


def layer_of(path):
    if path in TYPES:
        return 0
    folder = folder_of(path)
    if folder in FOLDER_LAYER:
        return FOLDER_LAYER[folder]
    if folder.startswith("platform"):
        return None  # a platform folder the table does not know
    return GAME_LAYER


def check(root):
    faults = []
    for dirpath, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            path = os.path.relpath(full, root).replace(os.sep, "/")
            folder = folder_of(path)
            layer = layer_of(path)
            if layer is None:
                faults.append(f"src/{path}: a folder with no layer; add it to {__file__}")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                where = f"src/{path}:{number}"
                kind, target = m.groups()
                if kind == "<":
                    if QT.match(target) and folder != "platform/qt":
                        faults.append(f"{where}: Qt header <{target}> outside platform/qt/")
                    if SDL.match(target) and folder != "platform/sdl":
                        faults.append(f"{where}: SDL header <{target}> outside platform/sdl/")
                    continue
                if not target.startswith("platform/"):
                    continue  # the game's own headers: one layer
                target_folder = folder_of(target)
                if target_folder in BACKENDS and folder not in BACKENDS:
                    faults.append(f"{where}: {target} belongs to a backend")
                    continue
                if target == "platform/hooks/test_hooks.h":
                    faults.append(f"{where}: the test hooks' umbrella is for tests; include the service's own *_hooks.h")
                    continue
                if target.endswith("_internal.h") and target_folder != folder and folder not in BACKENDS:
                    faults.append(f"{where}: {target} is internal to {target_folder}/")
                    continue
                if target_folder == folder:
                    continue
                target_layer = layer_of(target)
                if target_layer is None or target_layer >= layer:
                    faults.append(f"{where}: includes {target}, which is not below it")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
