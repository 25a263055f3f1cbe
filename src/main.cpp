// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: reads the program's own options, registers the resources, sets up the
// recording of games or the replay of one, and hands over to the framework.
#include "Replay.h"
#include "ReplayRender.h"
#include "Tessvan.h"
#include "platform/afx/afx.h"
#include "platform/port/datadir.h"
#include "platform/port/file_io.h"
#include "platform/port/games_window.h"
#include "platform/port/language.h"
#include "platform/port/end_signals.h"
#include "platform/replay/kept_games.h"
#include "platform/win/message_hooks.h"
#include "platform/win/mmsystem.h"
#include "platform/port/options.h"
#include "platform/win/window_bridge.h"
#include "res/Tessvan_rc.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The build's version, from CMakeLists.txt.
#ifndef TESSVAN_VERSION
#error "TESSVAN_VERSION is set by the build"
#endif
// Where the installed data lies, seen from the folder of the installed program.
#ifndef TESSVAN_DATA_FROM_BIN
#define TESSVAN_DATA_FROM_BIN "../share/tessvan"
#endif

namespace {

platform::Recording g_replay;
std::string g_strReplayError; // why the recording cannot be played, told once the window is up

// Where the last finished game is kept: $XDG_STATE_HOME/tessvan, else ~/.local/state/tessvan.
std::string LastGamePath()
{
    const char* pszState = getenv("XDG_STATE_HOME");
    if (pszState && pszState[0] == '/')
        return std::string(pszState) + "/tessvan/last.tvr";
    const char* pszHome = getenv("HOME");
    if (pszHome && pszHome[0])
        return std::string(pszHome) + "/.local/state/tessvan/last.tvr";
    return std::string();
}

// A path the user gave, made absolute against the folder the program was started in,
// since the program then works in its data folder.
std::string FromStartFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

int RefuseReplay(const std::string& why, bool bWindow)
{
    const std::string text = "Cannot play " + TheProgramOptions().replayFile + ": " + why;
    fprintf(stderr, "tessvan: %s\n", text.c_str());
    if (bWindow)
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR);
    return 1;
}

// Runs once the window exists: the data folder has been found, so the recorded levels
// can be compared with the ones here.
int StartReplay()
{
    const ProgramOptions& options = TheProgramOptions();
    const bool bRender = !options.renderFile.empty();
    std::string error;
    if (!g_strReplayError.empty())
        return RefuseReplay(g_strReplayError, !bRender);
    if (!CheckRecordedLevels(g_replay, error))
        return RefuseReplay(error, !bRender);

    if (!bRender) {
        static CGamePlayer player(g_replay);
        if (!player.Start(error))
            return RefuseReplay(error, true);
        return -1;
    }

    AfxGetApp()->m_pMainWnd->ShowWindow(SW_HIDE);
    platform::VirtualClock clock;
    CReplayRenderer renderer(options.renderFile, stderr, options.zoom > 0 ? options.zoom : 1);
    if (!renderer.Begin(error)) {
        fprintf(stderr, "tessvan: %s\n", error.c_str());
        return 1;
    }
    CGamePlayer player(g_replay);
    if (!player.Render(clock, renderer, error) || !renderer.Finish(error)) {
        fprintf(stderr, "\ntessvan: cannot render %s: %s\n", options.replayFile.c_str(), error.c_str());
        return 1;
    }
    fprintf(stderr, "tessvan: wrote %s (%u steps, %.1f s of play)\n", options.renderFile.c_str(),
            player.StepsDone(), renderer.m_nDurationMs / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    ProgramOptions options;
    std::string error;
    switch (ParseProgramOptions(argc, argv, options, error)) {
    case OptionsResult::Help:
        std::fputs(ProgramUsage("tessvan").c_str(), stdout);
        return 0;
    case OptionsResult::Version:
        // The game's own version as its title shows it, then the build's.
        std::printf("%s (%s)\n", g_szTessvanTitle, TESSVAN_VERSION);
        return 0;
    case OptionsResult::Error:
        std::fprintf(stderr, "tessvan: %s\n", error.c_str());
        return 2;
    case OptionsResult::Run:
        break;
    }
    // A file-size limit fails the write, which then says so, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (options.games) {
        // Each replay and render it starts finds the data as this program would.
        std::vector<std::string> childArgs;
        if (!options.dataDir.empty())
            childArgs = {"--data", FromStartFolder(options.dataDir)};
        std::vector<char*> args = options.rest;
        args.push_back(nullptr);
        return platform::RunGamesWindow(static_cast<int>(args.size()) - 1, args.data(), platform::ExecutablePath(),
                                        childArgs);
    }
    if (options.scores) {
        std::vector<std::string> notes;
        const std::string folder = platform::KeptGamesFolder();
        const std::vector<platform::KeptGame> games = platform::ListKeptGames(folder, &notes);
        for (const std::string& note : notes)
            std::fprintf(stderr, "tessvan: %s\n", note.c_str());
        std::fputs(platform::FormatBestScores(platform::BestGames(games)).c_str(), stdout);
        return 0;
    }
    if (!options.replayFile.empty()) {
        bool isName = false;
        std::string kept;
        if (!platform::ResolveKeptGame(options.replayFile, platform::KeptGamesFolder(), kept, isName, error)) {
            std::fprintf(stderr, "tessvan: cannot play %s: %s\n", options.replayFile.c_str(), error.c_str());
            return 1;
        }
        options.replayFile = isName ? kept : FromStartFolder(options.replayFile);
    }
    options.recordFile = FromStartFolder(options.recordFile);
    options.renderFile = FromStartFolder(options.renderFile);
    // The game names its data files relative to the folder it works in.
    if (!platform::EnterDataFolder(options, platform::ExecutablePath(), TESSVAN_DATA_FROM_BIN, error)) {
        std::fprintf(stderr, "tessvan: %s\n", error.c_str());
        return 2;
    }
    SetProgramOptions(options);
    // The shown texts in the player's language; the game's own where there is none.
    std::string languageWarning;
    platform::UseLanguage(options.language, &languageWarning);
    if (!languageWarning.empty())
        std::fprintf(stderr, "tessvan: %s\n", languageWarning.c_str());
    // No sound plays before New Game: once the window shows, the first sound asked for
    // opens the sound stack in the background; until then nothing of it is loaded.
    platform::WhenFirstFrameShown([] {
        platform::StartSoundStack();
        // The start-up benchmark sees the first frame by a file made now.
        if (const char* mark = getenv("TESSVAN_FIRST_FRAME_FILE"))
            if (FILE* file = std::fopen(mark, "w"))
                std::fclose(file);
    });

    CGameRecorder recorder;
    if (!options.replayFile.empty()) {
        platform::FileIdentity replayFile;
        if (platform::LoadRecording(options.replayFile, g_replay, error, &replayFile)) {
            // What this run reads is never what it writes.
            platform::KeepFromWriters(replayFile);
        } else if (!options.renderFile.empty()) {
            std::fprintf(stderr, "tessvan: cannot play %s: %s\n", options.replayFile.c_str(), error.c_str());
            return 1;
        } else {
            // In the window the refusal is shown in a box, as a level that differs is.
            g_strReplayError = error;
        }
        // Rendering needs no screen: Qt draws off-screen and no sound is heard.
        if (!options.renderFile.empty()) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
        platform::SetAppStartedHook(StartReplay);
    } else {
        // A name that can never be written is refused now, not after a whole game.
        if (!options.recordFile.empty() && !platform::CanReplace(options.recordFile, error)) {
            std::fprintf(stderr, "tessvan: %s\n", error.c_str());
            return 2;
        }
        recorder.m_strProgramVersion = TESSVAN_VERSION;
        recorder.m_targets = {LastGamePath(), options.recordFile};
        recorder.m_strGamesFolder = platform::KeptGamesFolder();
        recorder.Install();
    }

    // A logout, a closed terminal or a kill end the program as closing its window does.
    if (options.renderFile.empty())
        platform::EndOnSignals();

    AfxSetResources(TessvanResources());
    // The application object lives in Tessvan.cpp; naming it here links it in.
    if (AfxGetApp() != &theApp)
        return 1;
    std::vector<char*> args = options.rest;
    args.push_back(nullptr);
    const int status = AfxWinMain(static_cast<int>(args.size()) - 1, args.data());
    // Closing the window ends the game being played.
    recorder.FinishGame(platform::RecordedEnd::Closed);
    recorder.Remove();
    return status;
}
