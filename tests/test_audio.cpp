// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The multimedia services on SDL2_mixer: effect sounds on one channel, the sequencer's
// commands and failures, and silence without an audio device.
#include "MCI/Midi.h"
#include "support/AudioFixtures.h"
#include "platform/win/mmsystem.h"
#include "platform/port/soundfont.h"
#include "platform/hooks/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace audiotest;
using platform::test::IsEffectPlaying;
using platform::test::OpenMusicDeviceCount;
using platform::test::PlayingMusicDevice;

namespace {

// Tests the program's sound and music calls by what they do and what can be heard. Effect sounds
// go through sndPlaySoundA and are checked through a DiskCapture of the mixed output, measured
// with Rms, LastSoundMs and frame counts. The sequencer is driven through mciSendCommandA with the
// helpers OpenSequencer and Play. Test hooks report whether an effect is playing, which music
// device plays and how many are open. Each AudioTest shuts the audio down before and after, so no
// device, effect or open sequencer carries over. Tests write their files through dir.File and pass
// the calls relative names for them.
class AudioTest : public ::testing::Test {
protected:
    // Starting from shut-down audio means the first sound of a test opens the device, which the
    // capture tests allow for when they read the start time from the capture rather than assuming
    // zero.
    void SetUp() override { platform::test::ShutdownAudio(); }
    void TearDown() override { platform::test::ShutdownAudio(); }

    // Per-test scratch directory; every tone, song, cache and capture file a test writes goes
    // under it.
    ScratchDir dir;
};

// Opens element as a sequencer device; when id is given it receives the new device id on success
// and 0 on failure, so a caller can pass it without checking the result first.
MCIERROR OpenSequencer(const char* element, MCIDEVICEID* id = nullptr)
{
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "sequencer";
    open.lpstrElementName = element;
    MCIERROR result = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open);
    if (id)
        *id = result == 0 ? open.wDeviceID : 0;
    return result;
}

// A play with no flags and no parameter block starts from the device's current position; the tests
// show that from the song's end this returns 0 and plays nothing.
MCIERROR Play(MCIDEVICEID id)
{
    return mciSendCommandA(id, MCI_PLAY, 0, 0);
}

// --- effect sounds -------------------------------------------------------------------

TEST_F(AudioTest, EachEffectCutsOffTheOneStillSounding)
{
    // A 1500 ms tone and an 80 ms one, far apart in pitch, so the capture can tell how long the
    // long one lasted.
    WriteTone(dir.File("sound/long.wav"), 1500, 330);
    WriteTone(dir.File("sound/short.wav"), 80, 880);
    std::vector<double> out;
    size_t replacedAt = 0;
    {
        DiskCapture capture(dir.File("out.raw"));
        EXPECT_TRUE(sndPlaySoundA("sound\\long.wav", SND_ASYNC));
        // The device opens with the first sound, and may run a while before it starts.
        const int startedAtMs = capture.WrittenMs();
        EXPECT_TRUE(IsEffectPlaying());
        EXPECT_TRUE(sndPlaySoundA("sound\\short.wav", SND_ASYNC));
        // Frames already written when the short sound replaced the long one: the point after which
        // the long sound may no longer be heard.
        replacedAt = capture.FramesWritten();
        // Past where the long sound would end had the short one not replaced it.
        ASSERT_TRUE(capture.WaitUntilMs(startedAtMs + 1700));
        EXPECT_FALSE(IsEffectPlaying());
        out = capture.Stop();
    }
    // What was already mixed of the long sound, then the short one, then silence.
    int last = LastSoundMs(out);
    EXPECT_GT(last, 0);
    // Both sides are in frames: last is in milliseconds and is scaled by kCaptureRate / 1000. The
    // bound allows one device buffer that was mixed before the replacement, plus the 80 ms of the
    // short sound itself.
    EXPECT_LE(size_t(last) * kCaptureRate / 1000, replacedAt + kDeviceBufferFrames + size_t(kCaptureRate) * 80 / 1000)
        << "the long sound went on";
}

TEST_F(AudioTest, NoStopLeavesTheSoundingEffectAlone)
{
    WriteTone(dir.File("long.wav"), 5000, 440);
    WriteTone(dir.File("short.wav"), 80, 880);
    std::vector<double> out;
    int startedAtMs = 0;
    {
        DiskCapture capture(dir.File("out.raw"));
        sndPlaySoundA("long.wav", SND_ASYNC);
        // The device opens with the first sound, and may run a while before it starts.
        startedAtMs = capture.WrittenMs();
        // With SND_NOSTOP and an effect still sounding, the call reports failure and leaves the
        // long sound playing.
        EXPECT_FALSE(sndPlaySoundA("short.wav", SND_ASYNC | SND_NOSTOP));
        // Well past the short sound's end, and short of the long one's.
        ASSERT_TRUE(capture.WaitUntilMs(startedAtMs + 300));
        EXPECT_TRUE(IsEffectPlaying());
        ASSERT_TRUE(capture.WaitUntilMs(startedAtMs + 1200));
        out = capture.Stop();
    }
    // From 100 ms to 1000 ms after the start the long tone must stay loud; a cut would drop the
    // RMS toward zero.
    EXPECT_GT(Rms(out, startedAtMs + 100, startedAtMs + 1000), 0.2) << "the long sound was cut off";
}

TEST_F(AudioTest, SyncPlayReturnsWhenTheSoundHasEnded)
{
    WriteTone(dir.File("tone.wav"), 250);
    std::vector<double> out;
    size_t returnedAt = 0;
    {
        DiskCapture capture(dir.File("out.raw"));
        // SND_SYNC returns only after the tone has ended, so no effect is left playing right after
        // it.
        EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_SYNC));
        returnedAt = capture.FramesWritten();
        EXPECT_FALSE(IsEffectPlaying());
        // Capture 200 ms past the return so any tail written after it is included in the
        // measurement.
        ASSERT_TRUE(capture.WaitUntilMs(FramesToMs(returnedAt) + 200));
        out = capture.Stop();
    }
    // Where the device had got when the call returned: the whole tone played before it,
    // but for what was mixed and not yet written, and not long before it.
    const int last = LastSoundMs(out);
    EXPECT_GT(Rms(out, last - 200, last), 0.2);
    // The last sound may lie at most two device buffers past the return point: what was mixed but
    // not yet written when the call returned.
    EXPECT_LE(size_t(last) * kCaptureRate / 1000, returnedAt + 2 * kDeviceBufferFrames);
    // And the call may not return more than 1250 ms after the sound ended.
    EXPECT_LT(FramesToMs(returnedAt) - last, 1250);
}

// Effect files are kept loaded between plays; one changed or removed since is heard as
// it is now.
TEST_F(AudioTest, AnEffectFileChangedSinceItsLastPlayIsHeardAsItIsNow)
{
    WriteTone(dir.File("tone.wav"), 300, 440, 0.5);
    std::vector<double> out;
    {
        DiskCapture capture(dir.File("out.raw"));
        EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_SYNC));
        // Same length, a tenth of the loudness: the second play must notice the change although
        // the file's size is unchanged.
        WriteTone(dir.File("tone.wav"), 300, 440, 0.05); // the same size, written later
        EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_SYNC));
        // Capture 100 ms past what is already written, so the end of the second play is in the
        // output.
        ASSERT_TRUE(capture.WaitUntilMs(FramesToMs(capture.FramesWritten()) + 100));
        out = capture.Stop();
    }
    const int last = LastSoundMs(out);
    // The window before the last sound holds the second play; an RMS between 0.01 and 0.1 fits the
    // quiet rewrite and not the 0.5 original.
    EXPECT_GT(Rms(out, last - 250, last), 0.01);
    EXPECT_LT(Rms(out, last - 250, last), 0.1) << "the tone as it was loaded the first time";
    std::filesystem::remove(dir.File("tone.wav"));
    // Once the file is gone, a kept copy must not play; with SND_NODEFAULT the call reports
    // failure.
    EXPECT_FALSE(sndPlaySoundA("tone.wav", SND_SYNC | SND_NODEFAULT));
}

TEST_F(AudioTest, SyncLoopPlaysOnceInsteadOfBlockingForever)
{
    WriteTone(dir.File("tone.wav"), 100);
    // A synchronous loop returns true after one pass, and nothing is left sounding afterwards.
    EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_SYNC | SND_LOOP));
    EXPECT_FALSE(IsEffectPlaying());
}

TEST_F(AudioTest, MissingFilePlaysTheDefaultSoundUnlessNoDefault)
{
    struct Case {
        UINT flags;
        bool sounds;
    } cases[] = {{SND_ASYNC, true}, {SND_ASYNC | SND_LOOP, true}, {SND_ASYNC | SND_NODEFAULT, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // A 1500 ms effect sounding before each case shows the failed call's effect on it: with
        // SND_NODEFAULT it is stopped and nothing plays in its place.
        WriteTone(dir.File("sound/other.wav"), 1500);
        sndPlaySoundA("sound\\other.wav", SND_ASYNC);
        // Reported as not played, although the default sound stands in for it.
        EXPECT_FALSE(sndPlaySoundA("sound\\missing.wav", c.flags));
        EXPECT_EQ(IsEffectPlaying(), c.sounds);
        // A null name stops whatever plays, so each case starts silent.
        sndPlaySoundA(nullptr, 0);
    }
}

TEST_F(AudioTest, DefaultSoundIsAShortAudibleChime)
{
    std::vector<double> out;
    {
        DiskCapture capture(dir.File("out.raw"));
        // A missing file without SND_NODEFAULT plays the default chime.
        sndPlaySoundA("sound\\missing.wav", SND_ASYNC);
        // The device opens with the first sound, and may run a while before it starts.
        ASSERT_TRUE(capture.WaitUntilMs(capture.WrittenMs() + 400));
        out = capture.Stop();
    }
    ASSERT_GT(LengthMs(out), 300);
    double loudest = 0;
    // 50 ms windows stepped by 25 ms; for a 400 ms capture that is windows starting at 0, 25, …,
    // 350, and the loudest must exceed 0.03.
    for (int ms = 0; ms + 50 <= LengthMs(out); ms += 25)
        loudest = std::max(loudest, Rms(out, ms, ms + 50));
    EXPECT_GT(loudest, 0.03);
    // About 150 ms long: the capture ends in silence.
    int last = LastSoundMs(out);
    // The chime must end at least 100 ms before the capture does.
    EXPECT_LT(last, LengthMs(out) - 100);
}

TEST_F(AudioTest, NullNameStopsALoopingSound)
{
    // 60 ms is far shorter than the 350 ms wait, so a sound still playing then must be looping.
    WriteTone(dir.File("sound/loop.wav"), 60, 440, 0.5);
    std::vector<double> out;
    size_t stoppedAt = 0;
    {
        DiskCapture capture(dir.File("out.raw"));
        sndPlaySoundA("sound\\loop.wav", SND_ASYNC | SND_LOOP);
        // The device opens with the first sound, and may run a while before it starts.
        ASSERT_TRUE(capture.WaitUntilMs(capture.WrittenMs() + 350));
        // Still sounding long after its 60 ms: it loops.
        EXPECT_TRUE(IsEffectPlaying());
        EXPECT_TRUE(sndPlaySoundA(nullptr, 0));
        stoppedAt = capture.FramesWritten();
        EXPECT_FALSE(IsEffectPlaying());
        ASSERT_TRUE(capture.WaitUntilMs(FramesToMs(stoppedAt) + 300));
        out = capture.Stop();
    }
    // The capture runs at least 350 ms plus 300 ms after the stop.
    ASSERT_GT(LengthMs(out), 500);
    int last = LastSoundMs(out);
    // Loud right up to the last sound shows a continuous loop with no gaps between passes.
    EXPECT_GT(Rms(out, last - 250, last), 0.2); // a steady tone up to where it stopped
    EXPECT_LT(last, LengthMs(out) - 200);       // and silence after it
    // The stop takes effect within one device buffer of the frames written when it was asked for.
    EXPECT_LE(size_t(last) * kCaptureRate / 1000, stoppedAt + kDeviceBufferFrames);
}

// Reads the shipped sound files directly and checks their headers and content.
TEST_F(AudioTest, TheGameSoundFilesAreAudibleAndOfTheirLengths)
{
    struct Case {
        const char* name;
        double seconds;
    } cases[] = {{"Eat.wav", 0.12}, {"death.wav", 0.8}, {"gameover.wav", 2.0}, {"pass.wav", 1.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string(TESSVAN_SOURCE_DIR) + "/data/sound/" + c.name;
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(b.size(), 44u);
        // 16-bit mono PCM
        EXPECT_EQ(b[20] | (b[21] << 8), 1);
        EXPECT_EQ(b[22] | (b[23] << 8), 1);
        EXPECT_EQ(b[34] | (b[35] << 8), 16);
        uint32_t rate = b[24] | (b[25] << 8) | (b[26] << 16) | (uint32_t(b[27]) << 24);
        // Assumes the samples start right after a 44-byte header, two bytes each.
        size_t samples = (b.size() - 44) / 2;
        // Within 30% of the expected length: for Eat.wav, 0.12 s, between 0.084 s and 0.156 s.
        EXPECT_NEAR(double(samples) / rate, c.seconds, c.seconds * 0.3);
        int peak = 0;
        for (size_t i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(int16_t(b[44 + 2 * i] | (b[45 + 2 * i] << 8)))));
        // The peak is the largest absolute 16-bit sample; loud enough to hear yet below full
        // scale.
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32000); // headroom: not clipped
    }
}

// pass.wav is checked for a smooth join of its end to its start.
TEST_F(AudioTest, LevelSoundJoinsItsEndToItsStartWithoutAStep)
{
    std::ifstream in(std::string(TESSVAN_SOURCE_DIR) + "/data/sound/pass.wav", std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(b.size(), 1000u);
    // Sample i as a signed little-endian 16-bit value after the 44-byte header.
    auto at = [&](size_t i) { return int(int16_t(b[44 + 2 * i] | (b[45 + 2 * i] << 8))); };
    size_t n = (b.size() - 44) / 2;
    long sumSteps = 0;
    for (size_t i = 1; i < n; ++i)
        sumSteps += std::abs(at(i) - at(i - 1));
    // The step across the loop point is no bigger than the sound's usual one.
    EXPECT_LE(std::abs(at(0) - at(n - 1)), 2 * sumSteps / long(n - 1));
    EXPECT_LT(std::abs(at(0)), 1000); // and the first play starts near zero
}

// --- the sequencer -------------------------------------------------------------------

TEST_F(AudioTest, OpenFailsWithoutOpeningADevice)
{
    // Bytes that are not a MIDI file; the other files are a song cut short by five bytes, an empty
    // file and a WAV under a .mid name.
    WriteBytes(dir.File("music/garbage.mid"), {'n', 'o', 't', ' ', 'm', 'i', 'd', 'i', 0, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> cut = NoteSong(96);
    cut.resize(cut.size() - 5);
    WriteBytes(dir.File("music/cut.mid"), cut);
    WriteBytes(dir.File("music/empty.mid"), {});
    WriteTone(dir.File("music/tone.mid"), 100); // a WAV under a MIDI name
    struct Case {
        const char* element;
        MCIERROR error;
    } cases[] = {
        {"music\\missing.mid", MCIERR_FILE_NOT_FOUND},
        {"music\\garbage.mid", MCIERR_INVALID_FILE},
        {"music\\cut.mid", MCIERR_INVALID_FILE},
        {"music\\empty.mid", MCIERR_INVALID_FILE},
        {"music\\tone.mid", MCIERR_INVALID_FILE},
        {"music", MCIERR_INVALID_FILE}, // a directory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        MCI_OPEN_PARMS open{};
        // A preset id shows that a failed open leaves wDeviceID untouched.
        open.wDeviceID = 77;
        open.lpstrDeviceType = "sequencer";
        open.lpstrElementName = c.element;
        EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open), c.error);
        EXPECT_EQ(open.wDeviceID, 77u);
    }
    // No case may leave a device open.
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

// FindSoundFonts takes the environment value and a file-exists test; the cases fix the order of
// preference.
TEST(SoundFontTest, TheUsersChoiceThenTheSystemDefaultThenTimGM6mb)
{
    // Static so the non-capturing lambda can read the set each case installs.
    static std::set<std::string> present;
    const std::string system = "/usr/share/sounds/sf2/default-GM.sf2";
    const std::string tim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    struct Case {
        const char* env;
        std::set<std::string> files;
        std::string expected;
    };
    // A non-empty value is returned as given, even as a colon-separated list; an empty one counts
    // as unset; with no file present the result is empty.
    const Case cases[] = {
        {"/home/me/big.sf2:/x.sf2", {system, tim}, "/home/me/big.sf2:/x.sf2"},
        {"", {system, tim}, system},
        {nullptr, {tim}, tim},
        {nullptr, {}, ""},
    };
    for (const Case& c : cases) {
        present = c.files;
        EXPECT_EQ(platform::FindSoundFonts(c.env, [](const char* path) { return present.count(path) > 0; }),
                  c.expected);
    }
}

TEST_F(AudioTest, WithoutASoundFontTheMusicIsRefusedAndTheEffectsStillPlay)
{
    // Restored at the end; only EXPECTs follow, so the restore always runs; an ASSERT before it
    // would leave the variable changed for later tests.
    const char* before = std::getenv("SDL_SOUNDFONTS");
    const std::string saved = before ? before : "";
    setenv("SDL_SOUNDFONTS", dir.File("none.sf2").c_str(), 1);
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    WriteTone(dir.File("sound/eat.wav"), 300);
    CMidi midi;
    // PlayFile returns nonzero on failure and must leave no music device open.
    EXPECT_NE(midi.PlayFile(nullptr, "song.mid"), 0u);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
    // Effects do not depend on a sound font.
    EXPECT_TRUE(sndPlaySoundA("sound\\eat.wav", SND_ASYNC));
    EXPECT_TRUE(IsEffectPlaying());
    if (before)
        setenv("SDL_SOUNDFONTS", saved.c_str(), 1);
    else
        unsetenv("SDL_SOUNDFONTS");
}

TEST_F(AudioTest, OpenRefusesWhatOnlyASequencerWithAFileCanDo)
{
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    MCI_OPEN_PARMS open{};
    // Only the sequencer type is accepted.
    open.lpstrDeviceType = "waveaudio";
    open.lpstrElementName = "song.mid";
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open),
              (MCIERROR)MCIERR_INVALID_DEVICE_NAME);
    open.lpstrDeviceType = "sequencer";
    // A sequencer without MCI_OPEN_ELEMENT is refused, as is a null parameter block.
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, (DWORD_PTR)&open), (MCIERROR)MCIERR_MISSING_PARAMETER);
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, 0), (MCIERROR)MCIERR_NULL_PARAMETER_BLOCK);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

TEST_F(AudioTest, DevicesAreNumberedFromOneAndForgottenWhenClosed)
{
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    MCIDEVICEID first = 0, second = 0;
    ASSERT_EQ(OpenSequencer("song.mid", &first), 0u);
    ASSERT_EQ(OpenSequencer("song.mid", &second), 0u);
    // Ids count from 1 in opening order.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(mciSendCommandA(first, MCI_CLOSE, 0, 0), 0u);
    EXPECT_EQ(OpenMusicDeviceCount(), 1);

    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_SEQ_STATUS_PORT;
    // Id 0, a closed id and one never given out are rejected alike by close, play, seek and
    // status.
    for (MCIDEVICEID gone : {0u, first, 9u}) {
        SCOPED_TRACE(gone);
        EXPECT_EQ(mciSendCommandA(gone, MCI_CLOSE, 0, 0), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(mciSendCommandA(gone, MCI_PLAY, 0, 0), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(mciSendCommandA(gone, MCI_SEEK, MCI_SEEK_TO_START, 0), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
        EXPECT_EQ(mciSendCommandA(gone, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&status),
                  (MCIERROR)MCIERR_INVALID_DEVICE_ID);
    }
    // Closing the first device leaves the second fully usable.
    EXPECT_EQ(mciSendCommandA(second, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&status), 0u);
    EXPECT_EQ(mciSendCommandA(second, MCI_CLOSE, 0, 0), 0u);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

TEST_F(AudioTest, PlayRunsToTheEndAndASeekGoesBackToTheStart)
{
    WriteBytes(dir.File("song.mid"), NoteSong(40)); // about 200 ms
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenSequencer("song.mid", &id), 0u);
    // Opening does not start playback.
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    ASSERT_EQ(Play(id), 0u);
    EXPECT_EQ(PlayingMusicDevice(), id);
    EXPECT_TRUE(WaitFor([] { return PlayingMusicDevice() == 0; })) << "the song never ended";
    // From the end a play has nothing left to play.
    EXPECT_EQ(Play(id), 0u);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, 0), 0u);
    EXPECT_EQ(Play(id), 0u);
    EXPECT_EQ(PlayingMusicDevice(), id);
    // A seek stops a play.
    EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, MCI_SEEK_TO_START, 0), 0u);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
}

TEST_F(AudioTest, PlayingOneDeviceStopsAnotherAndClosingStopsItsMusic)
{
    WriteBytes(dir.File("song.mid"), NoteSong(120));
    MCIDEVICEID a = 0, b = 0;
    ASSERT_EQ(OpenSequencer("song.mid", &a), 0u);
    ASSERT_EQ(OpenSequencer("song.mid", &b), 0u);
    ASSERT_EQ(Play(a), 0u);
    ASSERT_EQ(Play(b), 0u);
    // Only one device plays at a time; the later play takes over.
    EXPECT_EQ(PlayingMusicDevice(), b);
    EXPECT_EQ(mciSendCommandA(b, MCI_CLOSE, 0, 0), 0u);
    // Closing the playing device stops its music.
    EXPECT_EQ(PlayingMusicDevice(), 0u);
}

TEST_F(AudioTest, UnsupportedRequestsAreRefusedNotIgnored)
{
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    MCIDEVICEID id = 0;
    ASSERT_EQ(OpenSequencer("song.mid", &id), 0u);
    MCI_PLAY_PARMS play{};
    MCI_STATUS_PARMS status{};
    status.dwItem = 1; // not the port
    // Playing from a position is refused rather than played from the start.
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_FROM, (DWORD_PTR)&play), (MCIERROR)MCIERR_UNSUPPORTED_FUNCTION);
    // A flag that needs a parameter block is refused when the block is null.
    EXPECT_EQ(mciSendCommandA(id, MCI_PLAY, MCI_NOTIFY, 0), (MCIERROR)MCIERR_NULL_PARAMETER_BLOCK);
    // A seek without MCI_SEEK_TO_START is refused.
    EXPECT_EQ(mciSendCommandA(id, MCI_SEEK, 0, 0), (MCIERROR)MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, (DWORD_PTR)&status),
              (MCIERROR)MCIERR_UNSUPPORTED_FUNCTION);
    EXPECT_EQ(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, 0), (MCIERROR)MCIERR_NULL_PARAMETER_BLOCK);
    // An unknown command number gets its own error.
    EXPECT_EQ(mciSendCommandA(id, 0x0899, 0, 0), (MCIERROR)MCIERR_UNRECOGNIZED_COMMAND);
    // None of the refused requests may have started playback.
    EXPECT_EQ(PlayingMusicDevice(), 0u);
}

TEST_F(AudioTest, TheGameMusicStartedAsNewGameDoesIsAudibleAndNotClipped)
{
    std::filesystem::create_directories(dir.File("music"));
    std::filesystem::copy_file(std::string(TESSVAN_SOURCE_DIR) + "/data/music/music.mid", dir.File("music/music.mid"));
    std::vector<double> out;
    {
        DiskCapture capture(dir.File("out.raw"));
        CMidi midi;
        // The same call the game makes; 0 means the music started.
        ASSERT_EQ(midi.PlayFile(nullptr, "music\\music.mid"), 0u);
        ASSERT_TRUE(capture.WaitUntilMs(capture.WrittenMs() + 900));
        out = capture.Stop();
    }
    ASSERT_GT(LengthMs(out), 700);
    double peak = 0;
    for (double v : out)
        peak = std::max(peak, std::fabs(v));
    // The last 600 ms of a 900 ms capture must hold music.
    EXPECT_GT(Rms(out, LengthMs(out) - 600, LengthMs(out)), 0.01);
    // A peak below 0.95 leaves headroom against clipping.
    EXPECT_LT(peak, 0.95);
}

// A song is rendered once into the user's cache and read from there: what the mixer
// plays while the synthesizer renders it, and later from the cache after a long
// silence, is that rendering sample for sample, from its first note on.
TEST_F(AudioTest, MusicIsRenderedOnceAndPlayedFromItsFirstNote)
{
    // The cache goes into the scratch directory, so the check sees only this test's rendering.
    ScopedEnv cacheHome("XDG_CACHE_HOME", dir.File("cache").c_str());
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    std::vector<std::vector<double>> heard;
    std::filesystem::file_time_type renderedAt;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        DiskCapture capture(dir.File("out.raw"));
        MCIDEVICEID id = 0;
        ASSERT_EQ(OpenSequencer("song.mid", &id), 0u);
        // The first run starts almost at once, the second after 500 ms of silence, so the second
        // plays from the cache after a long silence.
        ASSERT_TRUE(capture.WaitUntilMs(run == 0 ? 20 : 500)); // silence before the music
        ASSERT_EQ(Play(id), 0u);
        ASSERT_TRUE(WaitFor([] { return PlayingMusicDevice() == 0; }));
        heard.push_back(capture.Stop());
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("cache/tessvan")))
            files.push_back(entry.path());
        // Exactly one cached file, and on the second run it keeps its first write time, so it was
        // not rendered again.
        ASSERT_EQ(files.size(), 1u);
        if (run == 0)
            renderedAt = std::filesystem::last_write_time(files[0]);
        else
            EXPECT_EQ(std::filesystem::last_write_time(files[0]), renderedAt) << "rendered again";
    }
    // The rendering's left channel.
    std::vector<double> rendered;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("cache/tessvan"))) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Four bytes per frame; the first two, a little-endian 16-bit sample, are the left
        // channel.
        for (size_t i = 0; i + 3 < raw.size(); i += 4)
            rendered.push_back(int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)) / 32768.0);
    }
    // Index of the first non-zero sample, or the length if all are zero.
    auto firstSound = [](const std::vector<double>& s) {
        return size_t(std::find_if(s.begin(), s.end(), [](double v) { return v != 0; }) - s.begin());
    };
    const size_t start = firstSound(rendered);
    ASSERT_LT(start, rendered.size());
    for (const std::vector<double>& h : heard) {
        // Heard until the song's end (the end of its last note), where the player stops it.
        const size_t at = firstSound(h);
        // The overlap compared: what was heard from its first sound, capped at the rendering's
        // length from its first sound; the inner min keeps it at zero when nothing was heard.
        const size_t n = std::min(h.size() - std::min(h.size(), at), rendered.size() - start);
        // At least 450 ms must match, so the whole song and not just its start is compared.
        EXPECT_GE(FramesToMs(n), 450);
        EXPECT_TRUE(std::equal(h.begin() + (ptrdiff_t)at, h.begin() + (ptrdiff_t)(at + n),
                               rendered.begin() + (ptrdiff_t)start));
    }
}

TEST_F(AudioTest, TheLogRecordsEachCallWithItsResult)
{
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    platform::test::StartAudioLog();
    MCIDEVICEID id = 0;
    OpenSequencer("song.mid", &id);
    // Only the next MCI_PLAY fails, with MCIERR_HARDWARE, and the failed play starts nothing.
    platform::test::FailNextMciCommand(MCI_PLAY, MCIERR_HARDWARE);
    EXPECT_EQ(Play(id), (MCIERROR)MCIERR_HARDWARE);
    EXPECT_EQ(PlayingMusicDevice(), 0u);
    EXPECT_EQ(Play(id), 0u); // the failure was for one command only
    sndPlaySoundA("sound\\missing.wav", SND_ASYNC | SND_NODEFAULT);
    auto log = platform::test::TakeAudioLog();
    // Four entries: the open, the failed play, the successful play and the sound call, in that
    // order.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].what, "MCI_OPEN");
    EXPECT_EQ(log[0].name, "song.mid");
    EXPECT_EQ(log[0].device, id);
    EXPECT_EQ(log[1].what, "MCI_PLAY");
    EXPECT_EQ(log[1].result, (DWORD)MCIERR_HARDWARE);
    EXPECT_EQ(log[2].result, 0u);
    EXPECT_EQ(log[3].what, "sndPlaySound");
    EXPECT_EQ(log[3].name, "sound\\missing.wav");
    EXPECT_EQ(log[3].flags, SND_ASYNC | SND_NODEFAULT);
    // A missing file with SND_NODEFAULT is logged with the FALSE it returned.
    EXPECT_EQ(log[3].result, (DWORD)FALSE);
    // Taking the log empties it.
    EXPECT_TRUE(platform::test::TakeAudioLog().empty());
}

// --- no audio device -----------------------------------------------------------------

TEST_F(AudioTest, WithoutAnAudioDeviceEverythingReturnsQuietly)
{
    // A driver that cannot open; the shutdown that follows makes the next call open the audio
    // again under it.
    ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
    platform::test::ShutdownAudio();
    WriteBytes(dir.File("song.mid"), NoteSong(96));
    WriteTone(dir.File("tone.wav"), 100);
    // Effect calls still return TRUE, and nothing is reported as playing.
    EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(sndPlaySoundA("tone.wav", SND_SYNC));
    EXPECT_TRUE(sndPlaySoundA(nullptr, 0));
    EXPECT_FALSE(IsEffectPlaying());
    // Opening an existing song fails with MCIERR_HARDWARE, while a missing file is still reported
    // as missing.
    EXPECT_EQ(OpenSequencer("song.mid"), (MCIERROR)MCIERR_HARDWARE);
    EXPECT_EQ(OpenSequencer("missing.mid"), (MCIERROR)MCIERR_FILE_NOT_FOUND);
    // Close of id 0 is rejected as before, and no device is left open.
    EXPECT_EQ(mciSendCommandA(0, MCI_CLOSE, 0, 0), (MCIERROR)MCIERR_INVALID_DEVICE_ID);
    EXPECT_EQ(OpenMusicDeviceCount(), 0);
}

} // namespace
