// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board's geometry in pixels of the board picture: its grid of cells, the play area,
// the divider column and the status panel, and the cell the snake starts on.
#pragma once

// The board picture, and the surfaces that hold it, are this size.
constexpr int kBoardWidth = 590;
constexpr int kBoardHeight = 310;

// Every position of a segment, a ball or a wall is the centre of a 10 x 10 cell.
constexpr int kCellSize = 10;
constexpr int kHalfCell = kCellSize / 2;
constexpr int kBoardCols = kBoardWidth / kCellSize;  // 59
constexpr int kBoardRows = kBoardHeight / kCellSize; // 31

// Where the head may be: board columns 1..45 and rows 1..29, inside the frame of tiles.
constexpr int kPlayLeft = 10;
constexpr int kPlayTop = 10;
constexpr int kPlayRight = 460;
constexpr int kPlayBottom = 300;
constexpr int kPlayCols = (kPlayRight - kPlayLeft) / kCellSize; // 45
constexpr int kPlayRows = (kPlayBottom - kPlayTop) / kCellSize; // 29

// The tile column between the play area and the panel.
constexpr int kDividerLeft = kPlayRight;

// The status panel right of the divider, inside the frame.
constexpr int kPanelLeft = kDividerLeft + kCellSize; // 470
constexpr int kPanelTop = 10;
constexpr int kPanelRight = kBoardWidth - kCellSize; // 580
constexpr int kPanelBottom = 300;

// The start cell: the left border column, one cell left of the play area, so the snake
// enters the play area with its first step.
constexpr int kStartX = kHalfCell;                 // 5
constexpr int kStartY = 15 * kCellSize + kHalfCell; // 155

// What the status panel shows. Texts are placed by their top-left corner.

// The two flame meters at the panel's left, each a bar standing on the panel's foot:
// the extra-life meter (m_nLifeBar) and the level meter (m_nLevelBar).
constexpr int kBarWidth = 20;
constexpr int kLifeBarLeft = kPanelLeft;               // 470
constexpr int kLevelBarLeft = kLifeBarLeft + kBarWidth; // 490
constexpr int kBarsRight = kLevelBarLeft + kBarWidth;   // 510
constexpr int kBarBottom = kPanelBottom;
// A bar climbs towards its share of kBarScale rows and stops at kBarFull.
constexpr int kBarScale = 280;
constexpr int kBarFull = kBarScale - 1; // 279
// The rows of the 20 x 290 flame picture a bar is cut from: a growing bar's first row
// (the extra-life meter starts one row lower than the level meter), and the start
// screen's full bars, which fit rows 8..290 into the whole scale, from y 20 to the foot.
constexpr int kLifeBarSourceTop = 12;
constexpr int kLevelBarSourceTop = 11;
constexpr int kFullBarSourceTop = 8;
constexpr int kFlameHeight = 290;
constexpr int kFullBarTop = kBarBottom - kBarScale; // 20

// The counts toward the next life and the next level over the meters, "Scores" and the
// total eaten under it.
constexpr int kLifeCountX = kLifeBarLeft;
constexpr int kLevelCountX = kLevelBarLeft;
constexpr int kCountY = kPanelTop;
constexpr int kScoresX = 520;
constexpr int kScoresY = 15;
constexpr int kTotalX = 550;
constexpr int kTotalY = 35;

// One icon a life in a row on the panel's foot from x 520; many lives crowd together so
// that the row always ends by the panel's right edge.
constexpr int kLifeIconSize = 20;
constexpr int kLifeIconsLeft = 520;
constexpr int kLifeIconsTop = kPanelBottom - kLifeIconSize; // 280
constexpr int kLifeIconsRight = kPanelRight;                // 580

// The start screen's two picture rows: a 40 x 20 picture and a 20 x 20 arrow each, the
// grey balls over the grey comet, at x 520..580, y 200..240.
constexpr int kPictureRowsLeft = 520;
constexpr int kPictureRowsTop = 200;
constexpr int kPictureRowHeight = 20;
constexpr int kPictureWidth = 40;
constexpr int kArrowSize = 20;
constexpr int kArrowsLeft = kPictureRowsLeft + kPictureWidth;               // 560
constexpr int kPictureRowsRight = kArrowsLeft + kArrowSize;                 // 580
constexpr int kPictureRowsBottom = kPictureRowsTop + 2 * kPictureRowHeight; // 240
