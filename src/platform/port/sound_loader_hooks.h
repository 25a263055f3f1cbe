// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of the sound module's loader for tests.
#pragma once

namespace platform::test {

// Makes SoundModule() open the module at `path` instead (null: the usual places again);
// what it answered before is forgotten.
void UseSoundModuleAt(const char* path);
// Whether SoundModule() has opened the module (without waiting for an open under way).
bool SoundModuleOpened();

} // namespace platform::test
