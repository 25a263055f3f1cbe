// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the program the way closing its window does: the
// handler only writes a byte to a pipe, and the window's event loop reads it and closes
// the main window, so the game being played is saved and the sound stops as usual.
#pragma once

namespace platform {

// Installs the handlers (once). A signal that comes before the event loop runs waits
// in the pipe until it does.
void EndOnSignals();

// Called by the framework once the application object exists: the event loop starts
// watching the pipe. Nothing if EndOnSignals was not called.
void WatchEndSignals();

// The signal that asked the program to end, or 0.
int EndSignalReceived();

} // namespace platform
