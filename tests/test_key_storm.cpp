// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A long storm of random keys and commands (New Game, End Game, Enter, arrows) while
// the creature plays, dies and is paused, with the music and the recorder running as in
// the program: the memory in use stays flat.
#include "Replay.h"
#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"
#include "support/AudioFixtures.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace audiotest;
using namespace viewtest;

namespace {

size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// What the heap holds from the system, used or not: what stays when memory is freed
// but cannot be given back.
size_t HeapHeld()
{
#if defined(__SANITIZE_ADDRESS__)
    return 0; // AddressSanitizer keeps freed memory in quarantine by design: nothing to see
#else
    const struct mallinfo2 info = mallinfo2();
    return info.arena + info.hblkhd;
#endif
}

} // namespace

TEST(KeyStorm, MemoryStaysFlatThroughALongMixedStorm)
{
    ScratchDir fonts;
    WriteBytes(fonts.File("tiny.sf2"), TinySoundFont());
    ScopedEnv font("SDL_SOUNDFONTS", fonts.File("tiny.sf2").c_str());
    ScopedEnv force("SDL_FORCE_SOUNDFONTS", "1");
    platform::test::ShutdownAudio();
    // Songs made on the sound stack's own thread, as in the program.
    platform::StartSoundStack();
    GameDir game(3);
    CGameRecorder recorder;
    recorder.m_strProgramVersion = "storm";
    recorder.m_targets = {game.tmp.file("state/last.tvr")};
    recorder.Install();

    std::mt19937 rng(26);
    int nNewGames = 0, nDeaths = 0, nPaused = 0;
    auto storm = [&](int nActions) {
        for (int i = 0; i < nActions; ++i) {
            const unsigned r = rng() % 100;
            if (r < 4) {
                game.h->Command(ID_FILE_NEW);
                nNewGames++;
            } else if (r < 6) {
                game.h->Command(ID_GAME_END);
            } else if (r < 14) {
                game.h->Key(VK_RETURN);
            } else if (r < 54) {
                static const UINT kArrows[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
                game.h->Key(kArrows[rng() % 4]);
            } else {
                // A step as the timer makes it; a paused game gets none.
                if (game.v->m_bPaused)
                    nPaused++;
                else if (game.v->m_bPlaying) {
                    const int lives = game.v->m_nLives;
                    game.h->clock.Advance((uint64_t)game.v->m_nTimerInterval);
                    game.v->DispatchWindowMessage(WM_TIMER, 1, 0);
                    nDeaths += game.v->m_nLives < lives;
                }
            }
            // The window's events are handled between keys, as the program's loop does;
            // the songs are made meanwhile, never waited for.
            if (i % 16 == 0)
                game.h->Pump();
        }
        platform::test::WaitForSoundStack();
    };
    storm(300); // what the first games set up once
    const size_t inUse = HeapInUse();
    const size_t held = HeapHeld();
    storm(10000);
    const long grownInUse = long(HeapInUse()) - long(inUse);
    const long grownHeld = long(HeapHeld()) - long(held);
    recorder.Remove();
    EXPECT_GT(nNewGames, 300);
    EXPECT_GT(nDeaths, 30);
    EXPECT_GT(nPaused, 300);
    // A song was made for every New Game's music, wanted or not, and many were held at
    // once: the heap grew by hundreds of megabytes here. What the heap holds besides what
    // is in use depends on when the sound stack's thread runs, so it has a wide margin.
    EXPECT_LT(grownInUse, 256 * 1024) << "the storm kept " << grownInUse << " bytes in use";
    EXPECT_LT(grownHeld, 16 * 1024 * 1024) << "the heap grew by " << grownHeld << " bytes";
    platform::test::ShutdownAudio();
}
