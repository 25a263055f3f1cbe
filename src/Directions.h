// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The direction codes of the head, and the order of the head sheet's rows.
#pragma once

// A head of direction d moves one cell per step that way; row d - 1 of its head sheet
// faces that way.
constexpr int kDirLeft = 1;
constexpr int kDirUp = 2;
constexpr int kDirRight = 3;
constexpr int kDirDown = 4;
