// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A chain of folders below the current directory, deeper than a path may be long.
#pragma once

#include "platform/win/win.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A chain of folders below the current directory, deeper than any path may be long:
// made, entered and removed one folder at a time, since no single path names its
// bottom. The current directory is the bottom while it lives.
class DeepFolder {
public:
    explicit DeepFolder(size_t minLength) : m_top(open(".", O_RDONLY | O_DIRECTORY))
    {
        m_length = GetCurrentDirectoryString().size();
        while (m_length <= minLength && mkdir(kName, 0700) == 0 && chdir(kName) == 0) {
            m_depth++;
            m_length += 1 + std::strlen(kName);
        }
    }
    ~DeepFolder()
    {
        std::error_code error;
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(".", error))
            std::filesystem::remove_all(entry.path().filename(), error);
        for (; m_depth > 0; m_depth--)
            if (chdir("..") != 0 || rmdir(kName) != 0)
                break;
        if (m_top >= 0) {
            (void)!fchdir(m_top);
            close(m_top);
        }
    }
    size_t Length() const { return m_length; }

private:
    static constexpr const char* kName = "a-folder-name-of-fifty-characters-to-go-down-by-01";
    int m_top;
    int m_depth = 0;
    size_t m_length = 0;
};

