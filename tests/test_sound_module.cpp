// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: where it is looked for, what makes one unusable, and a game that
// runs on, silent, when it cannot be loaded.
#include "platform/port/gamepad.h"
#include "platform/win/mmsystem.h"
#include "platform/port/sound_loader.h"
#include "platform/hooks/test_hooks.h"
#include "resource.h"
#include "support/AudioFixtures.h"
#include "support/ViewFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>

using namespace audiotest;
using namespace viewtest;

namespace {

TEST(SoundModule, IsLookedForOnlyWhereTheProgramLies)
{
    struct Case {
        const char* exe;
        const char* fromBin;
        std::vector<std::string> paths;
    } cases[] = {
        {"/opt/tv/bin/tessvan", "../lib/tessvan",
         {"/opt/tv/bin/libtessvan-sound.so", "/opt/tv/lib/tessvan/libtessvan-sound.so"}},
        {"/usr/games/tessvan", "../lib/tessvan",
         {"/usr/games/libtessvan-sound.so", "/usr/lib/tessvan/libtessvan-sound.so"}},
        // Only a folder relative to the program's own counts.
        {"/opt/tv/bin/tessvan", "/tmp/elsewhere", {"/opt/tv/bin/libtessvan-sound.so"}},
        {"/opt/tv/bin/tessvan", "", {"/opt/tv/bin/libtessvan-sound.so"}},
        // Without the program's own absolute path there is nowhere safe to look.
        {"tessvan", "../lib/tessvan", {}},
        {"", "../lib/tessvan", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SoundModulePaths(c.exe, c.fromBin), c.paths) << c.exe << " with " << c.fromBin;
}

TEST(SoundModule, RefusesWhatIsNotASoundModule)
{
    ScratchDir dir;
    WriteBytes(dir.File("text.so"), {'n', 'o', 't', ' ', 'E', 'L', 'F', '\n'});
    // The program's own module cut short, as a full disk or a torn install leaves it:
    // mapped as it is, it would kill the program with SIGBUS.
    const auto paths = platform::SoundModulePaths(std::filesystem::read_symlink("/proc/self/exe").string(), "");
    ASSERT_EQ(paths.size(), 1u);
    std::filesystem::copy_file(paths[0], dir.File("cut4k.so"));
    std::filesystem::resize_file(dir.File("cut4k.so"), 4096);
    std::filesystem::copy_file(paths[0], dir.File("cut-headers.so"));
    std::filesystem::resize_file(dir.File("cut-headers.so"), 100); // inside the program headers
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&std::fputs), &libc), 0);
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {dir.File("missing.so"), "no such file"},
        {dir.File(""), "not a regular file"},
        {dir.File("text.so"), "text.so"},
        {libc.dli_fname, "not a Tessvan sound module"},
        {dir.File("cut4k.so"), "cut short"},
        {dir.File("cut-headers.so"), "cut short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(platform::OpenSoundModule(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.path << ": " << error;
    }

    // The one built with the program lies next to it, as in the build tree.
    std::string error;
    const TessvanSoundTable* table = platform::OpenSoundModule(paths[0], error);
    ASSERT_NE(table, nullptr) << error;
    EXPECT_EQ(table->version, TESSVAN_SOUND_MODULE_VERSION);
}

// Makes the program's module missing for the test's lifetime.
class MissingModule {
public:
    MissingModule()
    {
        platform::test::ShutdownAudio();
        platform::test::UseSoundModuleAt("/nonexistent/libtessvan-sound.so");
    }
    ~MissingModule()
    {
        platform::test::ShutdownAudio();
        platform::test::UseSoundModuleAt(nullptr);
    }
};

TEST(SoundModule, WithoutItTheGameRunsSilentAndSaysSoOnce)
{
    GameDir g;
    MissingModule missing;
    testing::internal::CaptureStderr();
    // Loaded on the sound stack's thread, as the program does once its window shows.
    platform::StartSoundStack();
    platform::test::WaitForSoundStack();
    g.h->Command(ID_FILE_NEW);
    EXPECT_TRUE(g.v->m_bPlaying);
    g.v->OnTimer(1);
    EXPECT_EQ(platform::test::PlayingMusicDevice(), 0u);
    EXPECT_TRUE(sndPlaySoundA("sound\\Eat.wav", SND_ASYNC)) << "silence is no failure";
    EXPECT_FALSE(platform::test::IsEffectPlaying());
    EXPECT_FALSE(platform::StartGamepads()) << "no controllers without the module";

    // Opened again on first use: still missing, and not said again.
    platform::test::ShutdownAudio();
    g.h->Command(ID_FILE_NEW);
    g.v->OnTimer(1);
    EXPECT_TRUE(g.v->m_bPlaying);
    EXPECT_EQ(platform::test::PlayingMusicDevice(), 0u);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string message = "tessvan: no sound: cannot load the sound module (not found at "
                                "/nonexistent/libtessvan-sound.so)\n";
    EXPECT_EQ(said, message);
}

// The threads of this process that belong to the sound stack.
int SoundThreads()
{
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && (name == "tessvan-sound" || name.rfind("SDLAudio", 0) == 0))
            ++count;
    }
    return count;
}

// Nothing of the sound stack runs before the first sound is asked for: no thread, no
// device; only the module is brought in once the window shows, so that the first sound
// does not wait for its libraries. That sound opens the device in the background, and
// is heard once it is open.
TEST(SoundModule, TheFirstSoundOpensTheStackAndIsHeardOnceItIsOpen)
{
    GameDir g;
    DiskCapture capture(g.tmp.file("heard.raw"));
    platform::test::UseSoundModuleAt(nullptr); // as at start: not opened yet
    ASSERT_FALSE(platform::test::SoundModuleOpened());
    platform::StartSoundStack();
    platform::test::WaitForSoundModulePreload();
    EXPECT_TRUE(platform::test::SoundModuleOpened()) << "the module waits for the first sound";
    platform::test::ProcessEvents();
    EXPECT_EQ(SoundThreads(), 0);
    EXPECT_FALSE(std::filesystem::exists(g.tmp.file("heard.raw"))) << "a device opened before any sound";

    platform::test::HoldSoundStack(true); // the stack "still opens"
    EXPECT_TRUE(sndPlaySoundA("sound\\Eat.wav", SND_ASYNC));
    EXPECT_TRUE(WaitFor([] { return SoundThreads() == 1; })) << "the first sound starts the stack's thread";
    EXPECT_FALSE(platform::test::IsEffectPlaying());
    platform::test::HoldSoundStack(false);
    platform::test::WaitForSoundStack();
    EXPECT_TRUE(platform::test::IsEffectPlaying()) << "the sound asked for while the device opened was lost";
    ASSERT_TRUE(capture.WaitUntilMs(capture.WrittenMs() + 200));
    const std::vector<double> heard = capture.Stop();
    EXPECT_GT(Rms(heard, 0, LengthMs(heard)), 0.01);
}

TEST(SoundModule, ControllersStartOnceTheSoundStackHasLoadedIt)
{
    platform::test::ShutdownAudio();
    platform::test::HoldSoundStack(true);
    platform::StartSoundStack();
    static bool s_started = false;
    s_started = false;
    platform::WhenSoundModuleLoaded([] { s_started = platform::StartGamepads(); });
    platform::test::ProcessEvents();
    EXPECT_FALSE(s_started) << "started before the module was loaded";
    GameDir first;
    EXPECT_TRUE(sndPlaySoundA("sound\\Eat.wav", SND_ASYNC)); // the first sound opens the stack
    platform::test::ProcessEvents();
    EXPECT_FALSE(s_started) << "started before the module was loaded";
    platform::test::HoldSoundStack(false);
    platform::test::WaitForSoundStack();
    EXPECT_TRUE(WaitFor([] {
        platform::test::ProcessEvents();
        return s_started;
    }));
    platform::StopGamepads();
    platform::test::ShutdownAudio();

    // A sound asked for before the loader thread started opens the stack on the window
    // thread; the loader then never starts, and the controllers start all the same.
    s_started = false;
    platform::WhenSoundModuleLoaded([] { s_started = platform::StartGamepads(); });
    EXPECT_FALSE(s_started);
    {
        GameDir g;
        EXPECT_TRUE(sndPlaySoundA("sound\\Eat.wav", SND_ASYNC));
        platform::StartSoundStack();
        platform::test::ProcessEvents();
        EXPECT_TRUE(s_started) << "the controllers wait for some later sound";
    }
    platform::StopGamepads();
    platform::test::ShutdownAudio();
}

} // namespace
