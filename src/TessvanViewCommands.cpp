// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view's menu commands: New Game, End Game and the settings dialog.
#include "TessvanView.h"

#include "OptionDlg.h"
#include "StepTimer.h"

void CTessvanView::OnFileNew()
{
    // Without a display there is no board to play on; its failure was reported at start.
    if (m_pBack == NULL || m_pBackup == NULL)
        return;
    ResetGame();
    CreateSnake();
    m_bPlaying = 1;
    BuildBoard();
    m_midi.PlayFile(GetSafeHwnd(), "music\\music.mid"); // a game without music still runs
    SetTimer(kStepTimerID, m_nTimerInterval, NULL);
}

void CTessvanView::OnGameEnd()
{
    KillTimer(kStepTimerID);
    FreeSnake();
    FreeWalls();
    m_bPlaying = 0;
    if (m_pBack == NULL || m_pBackup == NULL)
        return;
    m_pBack->Blt(NULL, m_pBackup, NULL, DDBLT_WAIT, NULL);
    Present();
}

void CTessvanView::OnGameSettings()
{
    COptionDlg dlg;
    dlg.m_nColor = m_nSnakeColor;
    for (int i = 0; i < kSpeedCount; i++)
        if (m_nTimerInterval == kStepIntervals[i])
            dlg.m_nDifficulty = i;
    dlg.DoModal(); // Cancel leaves both members as set above, so nothing changes

    m_nSnakeColor = dlg.m_nColor;
    if (dlg.m_nDifficulty >= 0 && dlg.m_nDifficulty < kSpeedCount)
        m_nTimerInterval = kStepIntervals[dlg.m_nDifficulty];
}

void CTessvanView::OnUpdateGameSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bPlaying == 0);
}
