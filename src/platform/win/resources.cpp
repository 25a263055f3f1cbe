// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's resource table, registered once before the framework starts, and the
// lookup by identifier.
#include "platform/win/resources.h"

namespace {

const AFX_RESOURCES* g_resources = nullptr;

// A bitmap entry without its bytes is no bitmap; every other entry counts as it is.
template <class Entry> bool IsUsable(const Entry&)
{
    return true;
}
bool IsUsable(const AFX_BINARY& entry)
{
    return entry.data != nullptr;
}

// The first usable entry of that identifier.
template <class Entry> const Entry* Find(const Entry* table, int count, UINT nID)
{
    for (int i = 0; table && i < count; ++i)
        if (table[i].nID == nID && IsUsable(table[i]))
            return &table[i];
    return nullptr;
}

} // namespace

void AfxSetResources(const AFX_RESOURCES* resources)
{
    g_resources = resources;
}

const AFX_RESOURCES* AfxGetResources()
{
    return g_resources;
}

const AFX_MENU* AfxFindMenu(UINT nID)
{
    return g_resources ? Find(g_resources->menus, g_resources->menuCount, nID) : nullptr;
}

const AFX_ACCEL_TABLE* AfxFindAccelerators(UINT nID)
{
    return g_resources ? Find(g_resources->accels, g_resources->accelCount, nID) : nullptr;
}

const AFX_DIALOG* AfxFindDialog(UINT nID)
{
    return g_resources ? Find(g_resources->dialogs, g_resources->dialogCount, nID) : nullptr;
}

const char* AfxFindString(UINT nID)
{
    const AFX_STRING* entry = g_resources ? Find(g_resources->strings, g_resources->stringCount, nID) : nullptr;
    return entry ? entry->text : nullptr;
}

const AFX_BINARY* AfxFindBitmap(UINT nID)
{
    return g_resources ? Find(g_resources->bitmaps, g_resources->bitmapCount, nID) : nullptr;
}
