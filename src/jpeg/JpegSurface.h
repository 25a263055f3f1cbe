// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a JPEG picture into a new off-screen surface, stretched to the surface's size.
#pragma once

#include "platform/win/ddraw.h"

// A new surface of nWidth x nHeight pixels holding the whole picture of the file
// (named the Windows way, "backmap\\1.jpg"), or null when the picture cannot be read
// (the user has been told why) or the surface cannot be made. The caller owns it.
LPDIRECTDRAWSURFACE LoadJpegSurface(LPDIRECTDRAW pDD, const char* pszFileName, int nWidth, int nHeight);
