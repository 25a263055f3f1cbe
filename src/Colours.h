// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The colour indices of segments and balls: the order of the settings' colour buttons,
// of the ball sprites and of the rows of the head, face and big-head sheets.
#pragma once

constexpr int kColorRed = 0;
constexpr int kColorBlue = 1;
constexpr int kColorYellow = 2;
constexpr int kColorGreen = 3;
constexpr int kColorCount = 4;
