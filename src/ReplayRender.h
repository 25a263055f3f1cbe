// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Turns a replay rendered without a screen into a picture file: an animated GIF of
// every presented picture at its time on the virtual clock, or a PNG of the last one.
#pragma once

#include "Replay.h"
#include "platform/replay/picture_output.h"

#include <cstdio>
#include <string>
#include <vector>

class CReplayRenderer : public CReplaySink {
public:
    // A name ending in ".png" (any case) makes a PNG, ".gif" a GIF (the options refuse
    // any other); every picture is enlarged nZoom times, each board pixel a square.
    explicit CReplayRenderer(const std::string& strPath, FILE* pProgress = NULL, int nZoom = 1);

    // Checks the picture file's name and opens it; done by the first picture otherwise.
    // Nothing appears at the name before Finish succeeds.
    bool Begin(std::string& error);
    void OnPresent(const uint32_t* pPixels, uint64_t nTimeMs) override;
    void OnStep(uint32_t nStep, uint32_t nSteps, const uint32_t* pPixels) override;
    // Writes what is still pending and closes the file.
    bool Finish(std::string& error);

    int m_nFrames = 0; // GIF frames written
    uint64_t m_nDurationMs = 0; // virtual time from the first picture to the last

private:
    void Flush(uint64_t nUntilMs);
    const uint32_t* Zoomed(const uint32_t* pPixels);

    std::string m_strPath;
    bool m_bPng = false;
    int m_nZoom = 1;
    std::vector<uint32_t> m_zoomed;
    FILE* m_pProgress;
    platform::GifWriter m_gif;
    platform::FileWriter m_png;
    bool m_bOpen = false;
    std::string m_strError;
    std::vector<uint32_t> m_pending; // the picture shown since m_nPendingMs
    bool m_bHavePending = false;
    uint64_t m_nStartMs = 0;
    uint64_t m_nPendingMs = 0;
    uint64_t m_nLastMs = 0;
};
