// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A test fixture owning a DirectDraw object and every surface a test makes from it,
// all released when the test ends.
#pragma once

#include "platform/win/ddraw.h"
#include "platform/hooks/test_hooks.h"
#include "support/Surfaces.h"

#include <gtest/gtest.h>

#include <vector>

class SurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::test::EnsureApplication(); }
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK); }
    void TearDown() override
    {
        for (IDirectDrawSurface* surface : m_surfaces)
            surface->Release();
        m_surfaces.clear();
        if (m_dd)
            m_dd->Release();
        m_dd = nullptr;
    }
    // An off-screen surface released with the fixture; null (and a failure) if refused.
    IDirectDrawSurface* Offscreen(int width, int height)
    {
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(CreateOffscreen(m_dd, width, height, &surface), DD_OK);
        if (surface)
            m_surfaces.push_back(surface);
        return surface;
    }

    IDirectDraw* m_dd = nullptr;
    std::vector<IDirectDrawSurface*> m_surfaces;
};
