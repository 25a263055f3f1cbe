// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resource table (menu, accelerators, dialogs, strings, bitmaps, icon).
#pragma once

struct AFX_RESOURCES;
const AFX_RESOURCES* TessvanResources();
