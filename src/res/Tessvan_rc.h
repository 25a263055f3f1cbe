// The program's resource table (menu, accelerators, dialogs, strings, bitmaps, icon).
#pragma once

struct AFX_RESOURCES;
const AFX_RESOURCES* TessvanResources();
