// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Files in the browser: the game's data is packed with the program and read from the
// packed folder like any other files.
#include "platform/web/web_internal.h"

#include <cstdio>

namespace web {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (path.empty())
        return false;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    uint8_t buffer[16384];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

} // namespace web
