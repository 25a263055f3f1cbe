// The program's resource table, registered once before the framework starts.
#include "platform/afx.h"

namespace {
// Null until AfxSetResources is called; AfxFindBitmap then finds nothing.
const AFX_RESOURCES* g_resources = nullptr;
}

void AfxSetResources(const AFX_RESOURCES* resources)
{
    g_resources = resources;
}

const AFX_RESOURCES* AfxGetResources()
{
    return g_resources;
}

// Searches in table order and returns the first bitmap with this ID whose data is non-null.
const AFX_BINARY* AfxFindBitmap(UINT nID)
{
    if (!g_resources)
        return nullptr;
    for (int i = 0; i < g_resources->bitmapCount; ++i)
        if (g_resources->bitmaps[i].nID == nID && g_resources->bitmaps[i].data)
            return &g_resources->bitmaps[i];
    return nullptr;
}
