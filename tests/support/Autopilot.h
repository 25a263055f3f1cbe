// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot that plays the shipped levels: turn-sparing ways to the ball, keeping
// its tail in reach; shared by the playthrough and the recorded games.
#pragma once

#include "Board.h"
#include "Directions.h"
#include "TessvanView.h"

#include <array>
#include <climits>
#include <cstdio>
#include <deque>
#include <queue>
#include <tuple>
#include <vector>

namespace pilot {

constexpr int kCols = kPlayCols;
constexpr int kRows = kPlayRows;
constexpr int kNoCell = -1;

inline int CellOf(POINT pt)
{
    const int left = kPlayLeft + kHalfCell;
    const int top = kPlayTop + kHalfCell;
    const int c = (pt.x - left) / kCellSize;
    const int r = (pt.y - top) / kCellSize;
    if (pt.x < left || pt.y < top || c >= kCols || r >= kRows)
        return kNoCell;
    return r * kCols + c;
}

// Indexed by direction code.
const int kDx[5] = {0, -1, 0, 1, 0};
const int kDy[5] = {0, 0, -1, 0, 1};
const UINT kKey[5] = {0, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};

inline int Neighbour(int cell, int dir)
{
    const int c = cell % kCols + kDx[dir];
    const int r = cell / kCols + kDy[dir];
    if (c < 0 || r < 0 || c >= kCols || r >= kRows)
        return kNoCell;
    return r * kCols + c;
}

// The opposite direction: left and right, up and down swap.
inline int Reverse(int dir) { return (dir + 1) % 4 + 1; }

// Steers by searches over the cells that are free when the head gets there (a segment
// leaves its cell after as many steps as it is from the tail). It takes the way to the
// ball only if, having eaten, the snake could still reach its own tail; else it makes the
// move towards the ball that keeps the tail in reach, and failing that heads for the
// largest room left. Its deaths are printed: a level it cannot pass is one to look at.
class Autopilot {
public:
    explicit Autopilot(CTessvanView* v) : m_v(v) {}

    int ChooseDirection()
    {
        const SnakeNode* head = m_v->m_pHead;
        const int dir = head->nDirection;
        std::vector<int> snake;
        bool unfolding = false; // part of the body is still outside the play area
        for (const SnakeNode* p = head; p; p = p->pNext) {
            snake.push_back(CellOf(p->ptPos));
            unfolding |= snake.back() == kNoCell;
        }
        m_hungry = (int)snake.size() > m_length ? 0 : m_hungry + 1;
        m_length = (int)snake.size();
        if (snake[0] == kNoCell)
            return dir; // on the start cell: only right is possible
        m_wall.fill(false);
        for (const WallNode* w = m_v->m_pWalls; w; w = w->pNext)
            if (CellOf(w->ptPos) != kNoCell)
                m_wall[CellOf(w->ptPos)] = true;
        const int food = m_v->m_bFoodPlaced ? CellOf(m_v->m_ptFood) : kNoCell;

        if (food != kNoCell) {
            std::vector<int> path = Path(snake, food, dir);
            if (!path.empty()) {
                if (unfolding)
                    return DirectionTo(snake[0], path[0]);
                std::vector<int> after = snake;
                // A snake that has circled long without a way it is sure of takes one it
                // can hope for, and in the end any way at all.
                if (Follow(after, path, true) && (TailReachable(after) || m_hungry > 400 ||
                                                  (m_hungry > 60 && TailReachableWaiting(after))))
                    return DirectionTo(snake[0], path[0]);
            }
        }

        int best = 0;
        // Tail in reach for sure, tail in reach with waiting, nearness to the ball, room.
        std::tuple<int, int, int, int> bestScore{-1, 0, 0, 0};
        for (int d = kDirLeft; d <= kDirDown; d++) {
            if (d == Reverse(dir))
                continue;
            const int next = Neighbour(snake[0], d);
            std::vector<int> after = snake;
            if (!Follow(after, {next}, next == food))
                continue;
            int nearness = 0;
            if (food != kNoCell) {
                std::vector<int> path = Path(after, food, d);
                nearness = path.empty() ? -10000 : -(int)path.size();
            }
            const bool sure = unfolding || TailReachable(after);
            std::tuple<int, int, int, int> score{sure, sure || TailReachableWaiting(after), nearness, Room(after)};
            if (score > bestScore || (score == bestScore && d == dir)) {
                bestScore = score;
                best = d;
            }
        }
        return best != 0 ? best : dir;
    }

private:
    typedef std::array<int, kCols * kRows> Cells;
    static constexpr int kTurnScale = 4096; // a step outweighs any number of turns

    static int DirectionTo(int from, int to)
    {
        for (int d = kDirLeft; d <= kDirDown; d++)
            if (Neighbour(from, d) == to)
                return d;
        return 0;
    }

    // Steps after which each cell is free; one step of margin, as a segment grown behind
    // the tail keeps it a step longer.
    static Cells FreeAt(const std::vector<int>& snake)
    {
        Cells freeAt{};
        const int n = (int)snake.size();
        for (int i = 0; i < n; i++)
            if (snake[i] != kNoCell)
                freeAt[snake[i]] = std::max(freeAt[snake[i]], n - i + 1);
        return freeAt;
    }

    bool Enterable(const Cells& freeAt, int cell, int atStep) const
    {
        return cell != kNoCell && !m_wall[cell] && freeAt[cell] <= atStep;
    }

    // Shortest way from the head to the target (the cells entered, in order), and of the
    // shortest the one with the fewest turns, so that it keeps to one lane of a wide
    // corridor and leaves the others for the way back. Empty if there is none.
    std::vector<int> Path(const std::vector<int>& snake, int target, int dir) const
    {
        const Cells freeAt = FreeAt(snake);
        const int from = snake[0];
        // States are (cell, direction it was entered in); the cost orders by steps, then turns.
        const int kStates = kCols * kRows * 5;
        std::vector<int> cost(kStates, INT_MAX);
        std::vector<int> came(kStates, -1);
        typedef std::pair<int, int> Entry; // cost, state
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        cost[from * 5 + dir] = 0;
        queue.push({0, from * 5 + dir});
        while (!queue.empty()) {
            const auto [c, state] = queue.top();
            queue.pop();
            if (c != cost[state])
                continue;
            const int cell = state / 5;
            const int in = state % 5;
            if (cell == target && cell != from) {
                std::vector<int> path;
                for (int s = state; s / 5 != from || came[s] >= 0; s = came[s])
                    path.insert(path.begin(), s / 5);
                return path;
            }
            const int steps = c / kTurnScale;
            for (int d = kDirLeft; d <= kDirDown; d++) {
                if (d == Reverse(in))
                    continue;
                const int next = Neighbour(cell, d);
                if (!Enterable(freeAt, next, steps + 1))
                    continue;
                const int nc = c + kTurnScale + (d != in ? 1 : 0);
                const int ns = next * 5 + d;
                if (nc < cost[ns]) {
                    cost[ns] = nc;
                    came[ns] = state;
                    queue.push({nc, ns});
                }
            }
        }
        return {};
    }

    // Moves the snake along the path as the game would, growing by a ball eaten at its end;
    // false if a move runs into a wall or the body.
    bool Follow(std::vector<int>& snake, const std::vector<int>& path, bool eats) const
    {
        int left = kNoCell;
        for (int cell : path) {
            if (cell == kNoCell || m_wall[cell])
                return false;
            for (size_t i = 0; i + 1 < snake.size(); i++)
                if (snake[i] == cell)
                    return false;
            left = snake.back();
            snake.pop_back();
            snake.insert(snake.begin(), cell);
        }
        if (eats)
            snake.push_back(left);
        return true;
    }

    // Whether the head can get to the tail's cell without waiting anywhere.
    bool TailReachable(const std::vector<int>& snake) const
    {
        const int tail = snake.back();
        if (tail == kNoCell)
            return true;
        const Cells freeAt = FreeAt(snake);
        Cells dist;
        dist.fill(-1);
        std::deque<int> queue{snake[0]};
        dist[snake[0]] = 0;
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            for (int d = kDirLeft; d <= kDirDown; d++) {
                const int next = Neighbour(cell, d);
                if (next == tail && dist[cell] + 1 >= 2)
                    return true;
                if (next == kNoCell || dist[next] >= 0 || !Enterable(freeAt, next, dist[cell] + 1))
                    continue;
                dist[next] = dist[cell] + 1;
                queue.push_back(next);
            }
        }
        return false;
    }

    // The same, letting the head wait for its own body to clear a way for as many steps
    // as it has room to wander in: a hope rather than a certainty.
    bool TailReachableWaiting(const std::vector<int>& snake) const
    {
        const int tail = snake.back();
        if (tail == kNoCell)
            return true;
        const Cells freeAt = FreeAt(snake);
        const int room = Room(snake);
        Cells arrival;
        arrival.fill(INT_MAX);
        typedef std::pair<int, int> Entry; // arrival step, cell
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
        arrival[snake[0]] = 0;
        queue.push({0, snake[0]});
        while (!queue.empty()) {
            const auto [t, cell] = queue.top();
            queue.pop();
            if (t != arrival[cell])
                continue;
            for (int d = kDirLeft; d <= kDirDown; d++) {
                const int next = Neighbour(cell, d);
                if (next == kNoCell || m_wall[next])
                    continue;
                const int at = std::max(t + 1, next == tail ? 2 : freeAt[next]);
                if (at - (t + 1) > room)
                    continue;
                if (next == tail)
                    return true;
                if (at < arrival[next]) {
                    arrival[next] = at;
                    queue.push({at, next});
                }
            }
        }
        return false;
    }

    // Cells the head can still reach, the body moving on.
    int Room(const std::vector<int>& snake) const
    {
        const Cells freeAt = FreeAt(snake);
        Cells dist;
        dist.fill(-1);
        std::deque<int> queue{snake[0]};
        dist[snake[0]] = 0;
        int count = 0;
        while (!queue.empty()) {
            const int cell = queue.front();
            queue.pop_front();
            count++;
            for (int d = kDirLeft; d <= kDirDown; d++) {
                const int next = Neighbour(cell, d);
                if (next == kNoCell || dist[next] >= 0 || !Enterable(freeAt, next, dist[cell] + 1))
                    continue;
                dist[next] = dist[cell] + 1;
                queue.push_back(next);
            }
        }
        return count;
    }

    CTessvanView* m_v;
    std::array<bool, kCols * kRows> m_wall{};
    int m_length = 0; // of the snake at the last choice
    int m_hungry = 0; // choices since it last grew
};

} // namespace pilot
