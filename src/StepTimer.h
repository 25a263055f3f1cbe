// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The step timer: its identifier and the step interval of each speed of the settings.
#pragma once

#include "platform/win/win.h"

// The one window timer of the view; every tick is a step of the game.
constexpr UINT_PTR kStepTimerID = 1;

// Milliseconds per step, indexed by the settings' speed buttons (slowest first).
constexpr int kSpeedCount = 4;
constexpr int kStepIntervals[kSpeedCount] = {250, 200, 150, 100};
// The speed a new view starts with.
constexpr int kDefaultStepInterval = kStepIntervals[2];
