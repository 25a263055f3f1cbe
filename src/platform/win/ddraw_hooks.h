// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Hooks of DirectDraw for tests: fault injection and a count of live objects.
#pragma once

#include "platform/win/ddraw.h"

namespace platform::test {

// Fault injection for tests. Each setting stays until changed.
// DirectDrawCreate fails while set.
void FailDirectDrawCreate(bool fail);
// CreateSurface call number n (1-based, counted from this call) fails; 0 switches off.
void FailSurfaceCreation(int nth);
// Makes a surface report DDERR_SURFACELOST on Blt/GetDC until Restore.
void LoseSurface(IDirectDrawSurface* surface);
// Number of DirectDraw objects (DD objects, surfaces, clippers) alive.
int LiveObjects();

} // namespace platform::test
