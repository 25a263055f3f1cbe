// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of the game controllers for tests.
#pragma once

namespace platform::test {

// Handles the controllers' pending events now, as the polling timer would.
void PollGamepads();
// How many controllers are open.
int OpenGamepadCount();

} // namespace platform::test
