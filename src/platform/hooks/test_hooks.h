// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every hook of the platform for tests and benchmarks, in one include: answers in place
// of modal boxes and dialogs, fault injection, logs, and views of what the window system
// shows. Each service declares its own in a header beside it, which its sources include;
// this one is for tests only. The program itself never calls them.
#pragma once

#include "platform/afx/afx_hooks.h"
#include "platform/port/gamepad_hooks.h"
#include "platform/port/sound_loader_hooks.h"
#include "platform/win/ddraw_hooks.h"
#include "platform/win/gdi_hooks.h"
#include "platform/win/mmsystem_hooks.h"
