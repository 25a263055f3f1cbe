#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits until the window manager of the X display handles events, and fails when it
does not within TIMEOUT seconds (60 when not given).

A window manager has the root window's redirect and its _NET_SUPPORTING_WM_CHECK
property set before it handles anything: openbox, for one, sets them early in its start
and takes what arrives meanwhile into its queue, where a program's request to map its
window can then wait until some later event wakes it. So the check property is not
enough: this asks the manager for the frame extents of a window of its own
(_NET_REQUEST_FRAME_EXTENTS, asked again every half second) and waits for the answer,
which only a manager that handles events gives.

usage: wm_ready.py [TIMEOUT]
"""
import ctypes
import sys
import time

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                 ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def has_property(display, window, atom):
    actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
    items, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x.XGetWindowProperty(display, window, atom, 0, 4, 0, 0, ctypes.byref(actual_type), ctypes.byref(actual_format),
                         ctypes.byref(items), ctypes.byref(after), ctypes.byref(data))
    if data:
        x.XFree(data)
    return items.value == 4


def main():
    timeout = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    display = x.XOpenDisplay(None)
    if not display:
        print("FAIL: cannot open the X display", flush=True)
        return 1
    root = x.XDefaultRootWindow(display)
    probe = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    extents = x.XInternAtom(display, b"_NET_FRAME_EXTENTS", 0)
    request = ClientMessage()
    request.type = 33  # ClientMessage
    request.window = probe
    request.message_type = x.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
    request.format = 32
    deadline = time.time() + timeout
    answered = False
    while not answered and time.time() < deadline:
        x.XSendEvent(display, root, 0, SUBSTRUCTURE_NOTIFY | SUBSTRUCTURE_REDIRECT, ctypes.byref(request))
        x.XSync(display, 0)
        for _ in range(5):
            time.sleep(0.1)
            if has_property(display, probe, extents):
                answered = True
                break
    x.XDestroyWindow(display, probe)
    x.XCloseDisplay(display)
    if not answered:
        print("FAIL: no window manager answered within %g s" % timeout, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
