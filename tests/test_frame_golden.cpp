// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted game on the virtual clock whose every composed picture (each step's frame
// and each frame shown during the pauses of a sequence) must match the recorded
// digests pixel for pixel: faster drawing may not change what the player sees.
// After a change that is meant to alter the picture, rerun with
// TESSVAN_UPDATE_GOLDEN=1 to record the new digests.
#include "support/ViewFixture.h"

#include <cstdint>
#include <fstream>
#include <sstream>

using namespace viewtest;

namespace {

const char* kGoldenFile = "tests/golden/scripted_game_frames.txt";

uint64_t Digest(IDirectDrawSurface* s)
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (int y = 0; y < s->Height(); y++)
        for (int x = 0; x < s->Width(); x++) {
            h ^= s->ReadPixels()[y * s->PitchPixels() + x] & 0x00FFFFFFu;
            h *= 1099511628211ull;
        }
    return h;
}

struct Recorder {
    CTessvanView* v = nullptr;
    std::vector<std::string> lines;
    int step = 0;
    void Take(const char* when)
    {
        std::ostringstream line;
        line << step << ' ' << when << ' ' << std::hex << Digest(v->m_pBack);
        lines.push_back(line.str());
    }
};

// Steers for the ball, x first, never reversing: it eats, grows, turns and in the end
// runs into itself or a wall, so the death sequences are drawn too.
UINT Towards(CTessvanView* v)
{
    POINT head = v->m_pHead->ptPos;
    POINT ball = v->m_ptFood;
    int d = v->m_pHead->nDirection;
    int want = d;
    if (v->m_bFoodPlaced && ball.x != head.x)
        want = ball.x < head.x ? 1 : 3;
    else if (v->m_bFoodPlaced && ball.y != head.y)
        want = ball.y < head.y ? 2 : 4;
    if ((want + 1) % 4 + 1 == d) // a reversal: go round instead
        want = d % 4 + 1;
    const UINT keys[5] = {0, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    return want == d ? 0 : keys[want];
}

} // namespace

TEST(FrameGolden, AScriptedGameDrawsExactlyTheRecordedFrames)
{
    // Two open levels and walls on the first, so the game passes a level with its wipe.
    GameDir dir(2, false, {{20, 5}, {21, 5}, {22, 5}, {30, 20}, {30, 21}, {30, 22}});
    CTessvanView* v = dir.v;
    Recorder rec;
    rec.v = v;
    dir.h->clock.onSleepCtx = &rec;
    dir.h->clock.onSleep = [](void* ctx, uint32_t) { static_cast<Recorder*>(ctx)->Take("pause"); };

    dir.h->Command(ID_FILE_NEW);
    for (rec.step = 1; rec.step <= 600 && v->m_bPlaying; rec.step++) {
        if (UINT key = Towards(v))
            v->OnKeyDown(key, 1, 0);
        dir.h->clock.Advance(1000);
        v->OnTimer(1);
        rec.Take("step");
    }
    dir.h->clock.onSleep = nullptr;
    ASSERT_GT(rec.step, 100) << "the script should play a while";

    const std::string path = std::string(TESSVAN_SOURCE_DIR) + "/" + kGoldenFile;
    if (getenv("TESSVAN_UPDATE_GOLDEN")) {
        std::ofstream out(path);
        for (const std::string& line : rec.lines)
            out << line << '\n';
        GTEST_SKIP() << "recorded " << rec.lines.size() << " frames into " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no recorded frames at " << path;
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        golden.push_back(line);
    for (size_t i = 0; i < std::min(golden.size(), rec.lines.size()); i++)
        ASSERT_EQ(rec.lines[i], golden[i]) << "frame " << i << " differs (step, when, digest)";
    EXPECT_EQ(rec.lines.size(), golden.size());
}
