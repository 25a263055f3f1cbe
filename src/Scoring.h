// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the balls a player eats are worth: every thirtieth gives a life, every tenth
// finishes the level.
#pragma once

constexpr int kBallsPerLife = 30;
constexpr int kBallsPerLevel = 10;
