// The view's menu commands: New Game, End Game and the settings dialog.
#include "TessvanView.h"

#include "OptionDlg.h"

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
    SetTimer(1, m_nTimerInterval, NULL);
}

void CTessvanView::OnGameEnd()
{
    KillTimer(1);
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
    switch (m_nTimerInterval) {
    case 250: dlg.m_nDifficulty = 0; break;
    case 200: dlg.m_nDifficulty = 1; break;
    case 150: dlg.m_nDifficulty = 2; break;
    case 100: dlg.m_nDifficulty = 3; break;
    }
    dlg.DoModal(); // Cancel leaves both members as set above, so nothing changes

    m_nSnakeColor = dlg.m_nColor;
    switch (dlg.m_nDifficulty) {
    case 0: m_nTimerInterval = 250; break;
    case 1: m_nTimerInterval = 200; break;
    case 2: m_nTimerInterval = 150; break;
    case 3: m_nTimerInterval = 100; break;
    }
}

void CTessvanView::OnUpdateGameSettings(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_bPlaying == 0);
}
