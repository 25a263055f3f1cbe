// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Off-screen surfaces for tests and benchmarks, described as the game describes its own.
#pragma once

#include "platform/win/ddraw.h"

inline HRESULT CreateOffscreen(IDirectDraw* dd, int width, int height, IDirectDrawSurface** surface)
{
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    *surface = nullptr;
    return dd->CreateSurface(&desc, surface, nullptr);
}
