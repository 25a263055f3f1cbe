// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry: headless window system, silent sound, the program's resources, no
// blocking boxes. The environment is set here rather than by the test runner, so a test
// run by hand sees the same, and the music cache stays in the build tree instead of the
// user's own cache.
#include "platform/afx/afx.h"
#include "platform/hooks/test_hooks.h"
#include "res/Tessvan_rc.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("XDG_CACHE_HOME", TESSVAN_TEST_CACHE_DIR, 1);
    AfxSetResources(TessvanResources());
    platform::test::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
