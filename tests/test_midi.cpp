// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music player's MCI conversations (open, status, play with notify, seek, close and
// their failures), the end of a song reaching a window, and what the sequencer reads
// from a MIDI file before it opens it.
#include "MCI/Midi.h"
#include "support/AudioFixtures.h"
#include "platform/win/midi_file.h"
#include "platform/win/mmsystem.h"
#include "platform/hooks/test_hooks.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The address checker's allocator keeps its own count (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <atomic>
#include <thread>

using namespace audiotest;
using namespace viewtest;
using platform::test::AudioCall;
using platform::test::OpenMusicDeviceCount;
using platform::test::PlayingMusicDevice;

namespace {

// --- reading a MIDI file --------------------------------------------------------------

std::vector<uint8_t> TempoMeta(uint32_t us)
{
    return {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
}

TEST(MidiFileInfo, TimesSongsByTheirTempoMap)
{
    // 96 ticks a beat; a note of 192 ticks: one second at the default 120 a minute.
    std::vector<uint8_t> note = {0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0};
    std::vector<uint8_t> slowThenFast = Cat({{0x00}, TempoMeta(1000000), {0x60}, TempoMeta(250000)});
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        double seconds;
    } cases[] = {
        {"default tempo", Cat({Header(0, 1, 96), Track(Cat({note, kEndOfTrack}))}), 1.0},
        // a beat at 60 a minute, then the remaining beat at 240 a minute
        {"tempo changes", Cat({Header(0, 1, 96), Track(Cat({slowThenFast, {0x60, 0xFF, 0x2F, 0x00}}))}), 1.25},
        // type 1: the tempo in the first track applies to the longer second one
        {"conductor track",
         Cat({Header(1, 2, 96), Track(Cat({{0x00}, TempoMeta(250000), kEndOfTrack})), Track(Cat({note, kEndOfTrack}))}),
         0.5},
        // 25 frames of 40 ticks: a millisecond a tick
        {"frame time", Cat({Header(0, 1, 0xE728), Track({0x87, 0x68, 0xFF, 0x2F, 0x00})}), 1.0},
        // running status and a system exclusive message on the way
        {"running status",
         Cat({Header(0, 1, 96), Track({0x00, 0x90, 60, 100, 0x60, 64, 100, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x60, 0x80, 60,
                                       0, 0x00, 0xFF, 0x2F, 0x00})}),
         1.0},
        // an unknown chunk between tracks is stepped over
        {"unknown chunk", Cat({Header(0, 1, 96), {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2}, Track(Cat({note, kEndOfTrack}))}),
         1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MidiFileInfo info = platform::ReadMidiFileInfo(c.file.data(), c.file.size());
        EXPECT_TRUE(info.ok) << info.error;
        EXPECT_NEAR(info.seconds, c.seconds, 1e-9);
    }
}

TEST(MidiFileInfo, RefusesDamagedFilesWithAReason)
{
    std::vector<uint8_t> good = NoteSong(96);
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    std::vector<uint8_t> longChunk = good;
    longChunk[21] += 10; // the track claims more bytes than the file holds
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* error;
    } cases[] = {
        {"empty", {}, "not a Standard MIDI File"},
        {"other file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, "not a Standard MIDI File"},
        {"short header", Cat({{'M', 'T', 'h', 'd'}, Be(6, 4), Be(0, 2)}), "not a Standard MIDI File"},
        {"header longer than file", Cat({{'M', 'T', 'h', 'd'}, Be(600, 4), Be(0, 2), Be(1, 2), Be(96, 2)}),
         "the header is cut short"},
        {"type 2", Cat({Header(2, 1, 96), Track(kEndOfTrack)}), "only files of type 0 and 1 can be played"},
        {"no track", Header(0, 0, 96), "the file has no track"},
        {"zero division", Cat({Header(0, 1, 0), Track(kEndOfTrack)}), "the time division is invalid"},
        {"bad frame rate", Cat({Header(0, 1, 0xE028), Track(kEndOfTrack)}), "the time division is invalid"},
        {"cut in a track", cut, "track 1 is cut short"},
        {"chunk past the end", longChunk, "track 1 is cut short"},
        {"no end of track", Cat({Header(0, 1, 96), Track({0x00, 0x90, 60, 100})}), "track 1 ends without End of Track"},
        {"data without status", Cat({Header(0, 1, 96), Track({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})}),
         "track 1 has a data byte without a status"},
        {"status not allowed", Cat({Header(0, 1, 96), Track({0x00, 0xF4, 0x00, 0xFF, 0x2F, 0x00})}),
         "track 1 has an unknown status byte"},
        {"endless length", Cat({Header(0, 1, 96), Track({0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})}),
         "track 1 is cut short"},
        {"missing track", Cat({Header(1, 2, 96), Track(kEndOfTrack)}), "the file declares 2 tracks but holds 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MidiFileInfo info = platform::ReadMidiFileInfo(c.file.data(), c.file.size());
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.error, c.error);
    }
}

TEST(MidiFileInfo, TheGameMusicIsAWholeTypeOneSongOfOneToTwoMinutes)
{
    std::ifstream in(std::string(TESSVAN_SOURCE_DIR) + "/data/music/music.mid", std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::MidiFileInfo info = platform::ReadMidiFileInfo(b.data(), b.size());
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ((b[8] << 8) | b[9], 1);
    EXPECT_GE(info.seconds, 60.0);
    EXPECT_LE(info.seconds, 120.0);
}

// --- the player's commands ------------------------------------------------------------

struct Expected {
    const char* what;
    DWORD flags;
    MCIDEVICEID device;
    DWORD result;
};

void ExpectLog(const std::vector<Expected>& expected)
{
    std::vector<AudioCall> log = platform::test::TakeAudioLog();
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].what, expected[i].what);
        EXPECT_EQ(log[i].flags, expected[i].flags);
        EXPECT_EQ(log[i].device, expected[i].device);
        EXPECT_EQ(log[i].result, expected[i].result);
    }
}

constexpr DWORD kOpenFlags = MCI_OPEN_TYPE | MCI_OPEN_ELEMENT;
const HWND kWindow = reinterpret_cast<HWND>(0x5150);

class MidiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::test::ShutdownAudio();
        WriteBytes(dir.File("music/music.mid"), NoteSong(120));
        platform::test::StartAudioLog();
    }
    void TearDown() override { platform::test::ShutdownAudio(); }

    ScratchDir dir;
    CMidi midi;
};

TEST_F(MidiTest, PlayFileOpensQueriesAndPlaysWithNotification)
{
    EXPECT_EQ(midi.m_nDeviceId, 0u);
    EXPECT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    ExpectLog({{"MCI_OPEN", kOpenFlags, 1, 0}, {"MCI_STATUS", MCI_STATUS_ITEM, 1, 0}, {"MCI_PLAY", MCI_NOTIFY, 1, 0}});
    EXPECT_EQ(midi.m_nDeviceId, 1u);
    EXPECT_EQ(midi.m_dwLastError, 0u);
    EXPECT_STREQ(midi.m_openParams.lpstrDeviceType, "sequencer");
    EXPECT_STREQ(midi.m_openParams.lpstrElementName, "music\\music.mid");
    EXPECT_EQ(midi.m_statusParams.dwItem, MCI_SEQ_STATUS_PORT);
    EXPECT_EQ(midi.m_playParams.dwCallback, (DWORD_PTR)kWindow);
    EXPECT_EQ(PlayingMusicDevice(), 1u);
}

TEST_F(MidiTest, PlayFileFailuresCloseWhatWasOpened)
{
    struct Case {
        const char* what;
        const char* file;
        UINT failing;
        std::vector<Expected> log;
        MCIERROR error;
    } cases[] = {
        {"missing file", "music\\none.mid", 0, {{"MCI_OPEN", kOpenFlags, 0, MCIERR_FILE_NOT_FOUND}}, MCIERR_FILE_NOT_FOUND},
        {"status fails",
         "music\\music.mid",
         MCI_STATUS,
         {{"MCI_OPEN", kOpenFlags, 1, 0}, {"MCI_STATUS", MCI_STATUS_ITEM, 1, MCIERR_HARDWARE}, {"MCI_CLOSE", 0, 1, 0}},
         MCIERR_HARDWARE},
        {"play fails",
         "music\\music.mid",
         MCI_PLAY,
         {{"MCI_OPEN", kOpenFlags, 1, 0},
          {"MCI_STATUS", MCI_STATUS_ITEM, 1, 0},
          {"MCI_PLAY", MCI_NOTIFY, 1, MCIERR_HARDWARE},
          {"MCI_CLOSE", 0, 1, 0}},
         MCIERR_HARDWARE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::test::ShutdownAudio();
        platform::test::StartAudioLog();
        CMidi player;
        if (c.failing)
            platform::test::FailNextMciCommand(c.failing, MCIERR_HARDWARE);
        EXPECT_EQ(player.PlayFile(kWindow, c.file), c.error);
        EXPECT_EQ(player.m_dwLastError, c.error);
        ExpectLog(c.log);
        EXPECT_EQ(OpenMusicDeviceCount(), 0);
        EXPECT_EQ(PlayingMusicDevice(), 0u);
        // A failed open leaves the identifier as it was.
        EXPECT_EQ(player.m_nDeviceId, c.failing ? 1u : 0u);
    }
}

TEST_F(MidiTest, ReplaySeeksToTheStartAndPlaysAgainEvenWhenTheSeekFails)
{
    ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    EXPECT_TRUE(WaitFor([] { return PlayingMusicDevice() == 0; })) << "the song never ended";
    platform::test::TakeAudioLog();

    EXPECT_EQ(midi.Replay(), 0u);
    EXPECT_EQ(PlayingMusicDevice(), 1u);
    platform::test::FailNextMciCommand(MCI_SEEK, MCIERR_HARDWARE);
    EXPECT_EQ(midi.Replay(), 0u);
    ExpectLog({{"MCI_SEEK", MCI_SEEK_TO_START, 1, 0},
               {"MCI_PLAY", MCI_NOTIFY, 1, 0},
               {"MCI_SEEK", MCI_SEEK_TO_START, 1, MCIERR_HARDWARE},
               {"MCI_PLAY", MCI_NOTIFY, 1, 0}});
    EXPECT_EQ(midi.m_playParams.dwCallback, (DWORD_PTR)kWindow);
}

TEST_F(MidiTest, CloseStopsTheMusicAndKeepsTheIdentifier)
{
    midi.Close(); // nothing opened yet: device 0 is refused, and that is ignored
    ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    midi.Close();
    midi.Close();
    ExpectLog({{"MCI_CLOSE", 0, 0, MCIERR_INVALID_DEVICE_ID},
               {"MCI_OPEN", kOpenFlags, 1, 0},
               {"MCI_STATUS", MCI_STATUS_ITEM, 1, 0},
               {"MCI_PLAY", MCI_NOTIFY, 1, 0},
               {"MCI_CLOSE", 0, 1, 0},
               {"MCI_CLOSE", 0, 1, MCIERR_INVALID_DEVICE_ID}});
    EXPECT_EQ(midi.m_nDeviceId, 1u);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

TEST_F(MidiTest, ASecondPlayFileClosesTheDeviceStillOpen)
{
    ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    EXPECT_EQ(midi.m_nDeviceId, 2u);
    EXPECT_EQ(OpenMusicDeviceCount(), 1);
    EXPECT_EQ(PlayingMusicDevice(), 2u);
    // After a close (the last life lost) a new game opens without closing again.
    midi.Close();
    ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
    ExpectLog({{"MCI_OPEN", kOpenFlags, 1, 0},
               {"MCI_STATUS", MCI_STATUS_ITEM, 1, 0},
               {"MCI_PLAY", MCI_NOTIFY, 1, 0},
               {"MCI_CLOSE", 0, 1, 0},
               {"MCI_OPEN", kOpenFlags, 2, 0},
               {"MCI_STATUS", MCI_STATUS_ITEM, 2, 0},
               {"MCI_PLAY", MCI_NOTIFY, 2, 0},
               {"MCI_CLOSE", 0, 2, 0},
               {"MCI_OPEN", kOpenFlags, 3, 0},
               {"MCI_STATUS", MCI_STATUS_ITEM, 3, 0},
               {"MCI_PLAY", MCI_NOTIFY, 3, 0}});
    EXPECT_EQ(OpenMusicDeviceCount(), 1);
}

// Bytes the allocator has handed out and not yet taken back.
size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST_F(MidiTest, OpeningAndClosingTheMusicAgainAndAgainKeepsNoMemory)
{
    // A tiny sound font keeps each open quick; the synthesizer still starts and stops
    // with every song.
    WriteBytes(dir.File("tiny.sf2"), TinySoundFont());
    ScopedEnv fonts("SDL_SOUNDFONTS", dir.File("tiny.sf2").c_str());
    ScopedEnv force("SDL_FORCE_SOUNDFONTS", "1");
    platform::test::ShutdownAudio();
    auto newGames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), 0u);
            midi.Close();
            platform::test::TakeAudioLog(); // the log is not what is measured
        }
    };
    newGames(20); // what the first songs set up once
    const size_t before = HeapInUse();
    const int kGames = 200;
    newGames(kGames);
    const long grown = long(HeapInUse()) - long(before);
    // Each open used to keep about 2.3 KiB, some 460 KiB here.
    EXPECT_LT(grown, 64 * 1024) << kGames << " songs opened and closed kept " << grown << " bytes";
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

TEST_F(MidiTest, WithoutAnAudioDevicePlayFileFailsQuietly)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    platform::test::ShutdownAudio();
    platform::test::StartAudioLog();
    EXPECT_EQ(midi.PlayFile(kWindow, "music\\music.mid"), (DWORD)MCIERR_HARDWARE);
    EXPECT_EQ(midi.Replay(), (DWORD)MCIERR_INVALID_DEVICE_ID);
    midi.Close();
    ExpectLog({{"MCI_OPEN", kOpenFlags, 0, MCIERR_HARDWARE},
               {"MCI_SEEK", MCI_SEEK_TO_START, 0, MCIERR_INVALID_DEVICE_ID},
               {"MCI_PLAY", MCI_NOTIFY, 0, MCIERR_INVALID_DEVICE_ID},
               {"MCI_CLOSE", 0, 0, MCIERR_INVALID_DEVICE_ID}});
}

// --- in the game ------------------------------------------------------------------------

// Runs the window's message loop until done() holds; false if it never does.
template <class Pred> bool PumpUntil(ViewHarness& h, Pred done)
{
    return WaitFor([&] {
        h.Pump();
        return done();
    });
}

int CountPlays(const std::vector<AudioCall>& log)
{
    int n = 0;
    for (const AudioCall& c : log)
        n += c.what == "MCI_PLAY";
    return n;
}

TEST(MusicInTheGame, TheEndOfTheSongReachesTheViewThroughItsMessageLoop)
{
    platform::test::ShutdownAudio();
    GameDir g;
    g.h->Command(ID_FILE_NEW);
    MCIDEVICEID device = g.v->m_midi.m_nDeviceId;
    ASSERT_NE(device, 0u);
    platform::test::StartAudioLog();

    platform::test::FinishMusic(device);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_TRUE(platform::test::TakeAudioLog().empty()) << "posted, not called";
    g.h->Pump();
    ExpectLog({{"MCI_SEEK", MCI_SEEK_TO_START, device, 0}, {"MCI_PLAY", MCI_NOTIFY, device, 0}});
    EXPECT_EQ(PlayingMusicDevice(), device);
    platform::test::ShutdownAudio();
}

TEST(MusicInTheGame, AShortSongLoopsAtItsOwnPaceAndStopsWhenClosed)
{
    platform::test::ShutdownAudio();
    GameDir g;
    WriteBytes(g.tmp.file("music/music.mid"), NoteSong(40)); // about 210 ms
    const int kSongMs = 208;
    // What was mixed and not yet written when a restart was asked.
    const int kSlackMs = FramesToMs(2 * kDeviceBufferFrames);
    // The capture's length is how much music time has passed, however slowly the
    // machine runs the loop.
    DiskCapture capture(g.tmp.file("heard.raw"));
    platform::test::StartAudioLog();
    std::vector<AudioCall> log;
    auto plays = [&] {
        for (AudioCall& c : platform::test::TakeAudioLog())
            log.push_back(c);
        return CountPlays(log);
    };
    // One restart per end of the song: five plays take at least four songs' time, where
    // a storm of restarts would take none.
    g.h->Command(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil(*g.h, [&] { return plays() >= 5; })) << "the song did not loop";
    EXPECT_GE(capture.WrittenMs() + kSlackMs, 4 * kSongMs) << "restarted before its end";

    // A second New Game closes the first song; its notification never comes, or is
    // refused: at most one play more than the new song's own.
    log.clear();
    const int newGameAtMs = capture.WrittenMs();
    g.h->Command(ID_FILE_NEW);
    ASSERT_TRUE(PumpUntil(*g.h, [&] { return plays() >= 4; })) << "the new song did not loop";
    EXPECT_GE(capture.WrittenMs() - newGameAtMs + kSlackMs, 2 * kSongMs) << "restarted before its end";
    EXPECT_EQ(OpenMusicDeviceCount(), 1);

    g.v->m_midi.Close(); // as the last life lost does
    platform::test::TakeAudioLog();
    // Time for the song to have ended twice over had it still played.
    const int closedAtMs = capture.WrittenMs();
    EXPECT_TRUE(PumpUntil(*g.h, [&] { return capture.WrittenMs() >= closedAtMs + 500; }));
    // A notification already on its way may still ask for a restart, which the closed
    // device refuses; nothing plays again.
    for (const AudioCall& c : platform::test::TakeAudioLog()) {
        EXPECT_NE(c.what, "MCI_OPEN");
        EXPECT_NE(c.result, 0u) << c.what;
    }
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    platform::test::ShutdownAudio();
}

// Releases a held sound stack after a while should the test's own release never come:
// a New Game that waited for the stack then fails instead of hanging.
class HoldReleaser {
public:
    HoldReleaser()
        : m_thread([this] {
              for (int i = 0; i < 3000 && !m_done; i++)
                  SleepMs(10);
              platform::test::HoldSoundStack(false);
          })
    {
    }
    ~HoldReleaser()
    {
        m_done = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(MusicInTheGame, NewGameWhileTheSoundStackLoadsNeitherWaitsNorLosesTheMusic)
{
    GameDir g;
    DiskCapture capture(g.tmp.file("heard.raw"));
    platform::test::HoldSoundStack(true);
    platform::StartSoundStack();
    {
        HoldReleaser releaser;
        g.h->Command(ID_FILE_NEW);
        EXPECT_EQ(PlayingMusicDevice(), 0u) << "New Game waited for the sound stack";
        g.v->OnTimer(1);
        g.h->Command(ID_FILE_NEW); // a restart while it still loads
        EXPECT_EQ(PlayingMusicDevice(), 0u);
        EXPECT_TRUE(g.v->m_bPlaying);
        platform::test::HoldSoundStack(false);
    }
    platform::test::WaitForSoundStack();
    EXPECT_EQ(PlayingMusicDevice(), g.v->m_midi.m_nDeviceId) << "the last New Game's music plays once loaded";
    EXPECT_EQ(OpenMusicDeviceCount(), 1);
    // Once the stack is ready a New Game's music starts with it: its song was made ahead.
    g.h->Command(ID_FILE_NEW);
    EXPECT_EQ(PlayingMusicDevice(), g.v->m_midi.m_nDeviceId);

    const int startedAtMs = capture.WrittenMs();
    ASSERT_TRUE(PumpUntil(*g.h, [&] { return capture.WrittenMs() >= startedAtMs + 700; }));
    std::vector<double> heard = capture.Stop();
    EXPECT_GT(Rms(heard, startedAtMs, LengthMs(heard)), 0.01) << "the music was heard";
}

TEST(MusicInTheGame, ASoundStackThatFailsToOpenLeavesTheGameSilentAndRunning)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    platform::test::ShutdownAudio();
    GameDir g;
    platform::test::HoldSoundStack(true);
    platform::StartSoundStack();
    g.h->Command(ID_FILE_NEW); // asked before the failure is known
    platform::test::HoldSoundStack(false);
    platform::test::WaitForSoundStack();
    EXPECT_EQ(PlayingMusicDevice(), 0u);

    g.h->Command(ID_FILE_NEW); // and after
    for (int i = 0; i < 5; i++) {
        g.h->clock.Advance(1000);
        g.v->OnTimer(1);
    }
    EXPECT_TRUE(g.v->m_bPlaying);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_TRUE(sndPlaySoundA("sound\\Eat.wav", SND_ASYNC)) << "effects are silent, not failing";
    EXPECT_TRUE(g.h->messages.shown.empty());
    platform::test::ShutdownAudio();
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The game's audio calls, shortened: "MCI_OPEN", "Eat.wav 1", "(null) 0".
std::vector<std::string> Calls(const std::vector<AudioCall>& log)
{
    std::vector<std::string> out;
    for (const AudioCall& c : log) {
        if (c.what != "sndPlaySound")
            out.push_back(c.what);
        else
            out.push_back((c.name.empty() ? std::string("(null)") : BaseName(c.name)) + " " + std::to_string(c.flags));
    }
    return out;
}

TEST(MusicInTheGame, AGameSoundsEachEventInOrder)
{
    platform::test::ShutdownAudio();
    GameDir g(2);
    CTessvanView* v = g.v;
    platform::test::StartAudioLog();
    g.h->Command(ID_FILE_NEW);
    v->OnTimer(1);

    // A ball eaten: the head stands on it at the start of a step.
    v->m_ptFood = v->m_pHead->ptPos;
    v->m_bFoodPlaced = 1;
    v->OnTimer(1);
    ASSERT_EQ(v->m_nEaten, 1);

    // The song ends and starts again.
    platform::test::FinishMusic(v->m_midi.m_nDeviceId);
    g.h->Pump();

    // The tenth ball passes the level.
    v->m_nEaten = 9;
    v->m_ptFood = v->m_pHead->ptPos;
    v->m_bFoodPlaced = 1;
    v->OnTimer(1);
    ASSERT_EQ(v->m_nLevel, 2);

    // Three deaths against the right edge; the last ends the game.
    for (int death = 0; death < 3; ++death) {
        LayOut(v, {455, 155}, 3, {-10, 0});
        v->m_ptFood = {15, 15};
        v->m_bFoodPlaced = 1;
        v->OnTimer(1);
    }
    ASSERT_EQ(v->m_bPlaying, 0);

    EXPECT_EQ(Calls(platform::test::TakeAudioLog()),
              (std::vector<std::string>{"MCI_OPEN", "MCI_STATUS", "MCI_PLAY", "Eat.wav 1", "MCI_SEEK", "MCI_PLAY",
                                        "Eat.wav 1", "pass.wav 9", "(null) 0", "death.wav 1", "death.wav 1",
                                        "death.wav 1", "MCI_CLOSE", "gameover.wav 1"}));
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
    platform::test::ShutdownAudio();
}

} // namespace
