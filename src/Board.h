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
