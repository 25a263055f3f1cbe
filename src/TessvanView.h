// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The view: owns the whole game, its drawing surfaces and the music player.
#pragma once

#include "MCI/Midi.h"
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"

#include <vector>

class CTessvanDoc;

// A rectangle by its four edges, as the drawing code names them.
inline void SetRectLTRB(RECT* pRect, LONG left, LONG top, LONG right, LONG bottom)
{
    pRect->left = left;
    pRect->top = top;
    pRect->right = right;
    pRect->bottom = bottom;
}

// The description of an off-screen surface of the given size, as the view asks for its
// board, back buffer and sprite sheets.
void OffscreenDesc(DDSURFACEDESC* pDesc, DWORD dwWidth, DWORD dwHeight);

// One segment of the creature.
struct SnakeNode {
    int nDirection;   // head only: a code of Directions.h
    POINT ptTarget;   // the cell this segment moves to in the step being made
    POINT ptPos;      // the cell centre it occupies now
    POINT ptPrev;     // the cell it held before the last step
    SnakeNode* pNext; // towards the tail
    int nColor;       // a colour index of Colours.h

    // Nodes come from a pool of their own (TessvanViewState.cpp), handed out in the order
    // they are asked for: a creature built head first and grown at its tail then lies in
    // memory in its list's order, and a frame walks it at the memory's pace instead of
    // waiting on each next node.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
};

// One wall cell of the current level.
struct WallNode {
    POINT ptPos;
    WallNode* pNext;
};

class CTessvanView : public CView {
protected:
    CTessvanView();
    DECLARE_DYNCREATE(CTessvanView)

public:
    CTessvanDoc* GetDocument();

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    ~CTessvanView() override;

    // --- the game (kept public so the tests can drive and inspect it) ---
    CMidi m_midi;
    int m_nWallTile;
    int m_nHeadFrame;
    int m_nLifeBar;
    int m_nLevelBar;
    int m_nTimerInterval;
    int m_nSnakeColor;
    int m_nLevel;
    WallNode* m_pWalls;
    BOOL m_bStartScreen;
    int m_nLives;
    int m_nEaten;
    BOOL m_bPlaying;
    BOOL m_bFoodPlaced;
    BOOL m_bPaused;
    BOOL m_bTurnAllowed;

    // --- the display ---
    LPDIRECTDRAW m_pDD;
    LPDIRECTDRAWSURFACE m_pPrimary;
    LPDIRECTDRAWSURFACE m_pBack;
    LPDIRECTDRAWSURFACE m_pBackup;
    LPDIRECTDRAWSURFACE m_pBall[4];
    LPDIRECTDRAWCLIPPER m_pClipper;
    LPDIRECTDRAWSURFACE m_pBackground;
    LPDIRECTDRAWSURFACE m_pLifeBarSprite;
    LPDIRECTDRAWSURFACE m_pLevelBarSprite;
    LPDIRECTDRAWSURFACE m_pLifeIcon;
    LPDIRECTDRAWSURFACE m_pComets;
    LPDIRECTDRAWSURFACE m_pBallRows;
    LPDIRECTDRAWSURFACE m_pArrows;
    LPDIRECTDRAWSURFACE m_pHeadSheet[4];
    LPDIRECTDRAWSURFACE m_pFaceSheet;
    LPDIRECTDRAWSURFACE m_pBigHeads;
    LPDIRECTDRAWSURFACE m_pWallTile[6];
    // The body's balls of a frame, kept so that drawing them allocates nothing.
    std::vector<SPRITEBLT> m_bodyBalls;

    SnakeNode* m_pHead;
    SnakeNode* m_pTail;
    POINT m_ptFood;
    int m_nFoodKind;

    // display (TessvanViewDisplay.cpp)
    void InitDisplay();
    void LoadSpriteSurface(LPDIRECTDRAW pDD, LPDIRECTDRAWSURFACE* ppSurface, UINT nIDBitmap);
    void DDBmapToSurf(LPDIRECTDRAWSURFACE pSurface, HBITMAP hBitmap);
    void Present();
    void ReleaseDisplay();

    // game state (TessvanViewState.cpp)
    void ResetGame();
    void CreateSnake();
    void FreeSnake();

    // board (TessvanViewBoard.cpp)
    void BuildBoard();
    void LoadLevel(int nLevel);
    void AddWall(int x, int y);
    void FreeWalls();

    // frame (TessvanViewFrame.cpp)
    void ComposeFrame();

    // sequences (TessvanViewSequences.cpp, TessvanViewTransition.cpp)
    void LevelPassed();
    void GameOver();
    void PlayTransition();

    // message handlers
    void OnTimer(UINT_PTR nIDEvent);                      // TessvanViewStep.cpp
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags); // TessvanViewKeyboard.cpp
    void OnPaint();                                        // TessvanViewFrame.cpp
    void OnFileNew();                                      // TessvanViewCommands.cpp
    void OnGameEnd();
    void OnGameSettings();
    void OnUpdateGameSettings(CCmdUI* pCmdUI);
    LRESULT OnMciNotify(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
