// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The replay's picture file: frames merged to the GIF's hundredths of a second, and the
// progress line.
#include "ReplayRender.h"

#include "Board.h"
#include "platform/port/options.h"
#include "platform/port/pixel_scale.h"

#include <algorithm>

namespace {

// Viewers stretch shorter delays to a tenth of a second, so pictures shown for less
// than this are merged into the next one.
const uint64_t kMinFrameMs = 20;
// The last picture stays a while before the animation starts over.
const int kFinalHoldCs = 300;

} // namespace

CReplayRenderer::CReplayRenderer(const std::string& strPath, FILE* pProgress, int nZoom)
    : m_strPath(strPath), m_bPng(RenderKindOf(strPath) == RenderKind::Png), m_nZoom(std::max(nZoom, 1)),
      m_pProgress(pProgress)
{
    m_pending.assign((size_t)kBoardWidth * kBoardHeight, 0);
}

const uint32_t* CReplayRenderer::Zoomed(const uint32_t* pPixels)
{
    if (m_nZoom == 1)
        return pPixels;
    const int w = kBoardWidth * m_nZoom;
    m_zoomed.resize((size_t)w * kBoardHeight * m_nZoom);
    platform::ScaleUpNearest(pPixels, kBoardWidth, kBoardWidth, kBoardHeight, m_nZoom, m_zoomed.data(), w);
    for (uint32_t& p : m_zoomed)
        p &= 0x00FFFFFFu;
    return m_zoomed.data();
}

bool CReplayRenderer::Begin(std::string& error)
{
    if (m_bOpen)
        return true;
    if (!m_strError.empty()) {
        error = m_strError;
        return false;
    }
    const bool bOpened = m_bPng ? m_png.Open(m_strPath, m_strError)
                                : m_gif.Open(m_strPath, kBoardWidth * m_nZoom, kBoardHeight * m_nZoom, m_strError);
    if (!bOpened) {
        error = m_strError;
        return false;
    }
    m_bOpen = true;
    return true;
}

void CReplayRenderer::Flush(uint64_t nUntilMs)
{
    if (!m_bHavePending || m_bPng || !m_strError.empty())
        return;
    std::string error;
    if (!Begin(error))
        return;
    // Delays in whole hundredths measured from the start, so rounding never adds up.
    const int nDelayCs = (int)((nUntilMs - m_nStartMs) / 10 - (m_nPendingMs - m_nStartMs) / 10);
    if (m_gif.AddFrame(Zoomed(m_pending.data()), nDelayCs, m_strError))
        m_nFrames++;
}

void CReplayRenderer::OnPresent(const uint32_t* pPixels, uint64_t nTimeMs)
{
    if (!m_bHavePending) {
        m_nStartMs = m_nPendingMs = nTimeMs;
    } else if (nTimeMs - m_nPendingMs >= kMinFrameMs) {
        Flush(nTimeMs);
        m_nPendingMs = nTimeMs;
    }
    std::copy(pPixels, pPixels + m_pending.size(), m_pending.begin());
    m_bHavePending = true;
    m_nLastMs = nTimeMs;
}

void CReplayRenderer::OnStep(uint32_t nStep, uint32_t nSteps, const uint32_t*)
{
    if (m_pProgress && (nStep % 50 == 0 || nStep == nSteps)) {
        fprintf(m_pProgress, "\rrendering: step %u of %u", nStep, nSteps);
        if (nStep == nSteps)
            fputc('\n', m_pProgress);
        fflush(m_pProgress);
    }
}

bool CReplayRenderer::Finish(std::string& error)
{
    m_nDurationMs = m_nLastMs - m_nStartMs;
    if (!m_bHavePending) {
        error = "the replay showed no picture";
        return false;
    }
    if (m_bPng) {
        if (!Begin(error))
            return false;
        return platform::WritePng(m_png, Zoomed(m_pending.data()), kBoardWidth * m_nZoom, kBoardHeight * m_nZoom,
                                  error);
    }
    Flush(m_nPendingMs + kFinalHoldCs * 10);
    if (m_strError.empty())
        m_gif.Close(m_strError);
    if (!m_strError.empty()) {
        error = m_strError;
        return false;
    }
    return true;
}
