// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Off-screen surfaces for tests and benchmarks, described as the game describes its own.
#pragma once

#include "TessvanView.h"
#include "platform/win/ddraw.h"

inline HRESULT CreateOffscreen(IDirectDraw* dd, int width, int height, IDirectDrawSurface** surface)
{
    DDSURFACEDESC desc;
    OffscreenDesc(&desc, (DWORD)width, (DWORD)height);
    *surface = nullptr;
    return dd->CreateSurface(&desc, surface, nullptr);
}
