// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound module: everything that needs SDL2 and SDL2_mixer (the audio device, the
// effect channel, the music stream, the game controllers) behind one table of plain
// functions, built as a library of its own (libtessvan-sound.so) that the program
// opens once its window is up, so that the sound libraries are not loaded at start.
// The module keeps no game logic: the sequencer devices, the loader thread and the
// controllers' key rules stay in the program.
#pragma once

#include <cstdint>

extern "C" {

// Raised whenever the table changes; a module of another version is refused.
#define TESSVAN_SOUND_MODULE_VERSION 1u
// The one symbol the module exports: a function returning its table.
#define TESSVAN_SOUND_MODULE_ENTRY "TessvanSoundModule"

// Opaque handles: a song on the music stream, a sound for the effect channel, an open
// game controller.
typedef struct TessvanSong TessvanSong;
typedef struct TessvanEffect TessvanEffect;
typedef struct TessvanPad TessvanPad;

// What the audio device was opened with.
struct TessvanAudioFormat {
    int rate;          // frames per second
    int bytesPerFrame; // of the mixer's output
};

// Controller events, in the module's own terms.
enum TessvanPadEventType {
    TESSVAN_PAD_OTHER = 0,
    TESSVAN_PAD_ADDED,       // `which` is a device index to open
    TESSVAN_PAD_REMOVED,     // `which` is the id an open returned
    TESSVAN_PAD_BUTTON_DOWN, // `which` is an id; `button` a TessvanPadButton
    TESSVAN_PAD_AXIS,        // `which` is an id; `axis` a TessvanPadAxis
};
enum TessvanPadButton {
    TESSVAN_BUTTON_OTHER = 0,
    TESSVAN_BUTTON_DPAD_LEFT,
    TESSVAN_BUTTON_DPAD_UP,
    TESSVAN_BUTTON_DPAD_RIGHT,
    TESSVAN_BUTTON_DPAD_DOWN,
    TESSVAN_BUTTON_START,
    TESSVAN_BUTTON_A,
};
enum TessvanPadAxis {
    TESSVAN_AXIS_OTHER = 0,
    TESSVAN_AXIS_LEFTX,
    TESSVAN_AXIS_LEFTY,
};
struct TessvanPadEvent {
    int type; // TessvanPadEventType
    int32_t which;
    int button;
    int axis;
};

struct TessvanSoundTable {
    uint32_t version;   // TESSVAN_SOUND_MODULE_VERSION
    uint32_t tableSize; // sizeof(TessvanSoundTable) as the module was built

    // The audio device, with one effect channel and the music stream. `soundFonts` may
    // be null. songFinished is called on the audio thread when the music stream stops
    // by itself; mixed after every chunk the mixer renders, with its frames. Nonzero
    // on success; on failure nothing stays open.
    int (*openAudio)(int rate, int chunkFrames, const char* soundFonts, void (*songFinished)(void),
                     void (*mixed)(uint64_t frames), TessvanAudioFormat* opened);
    // Unhooks the callbacks and halts the music and the effect; songs and effects may
    // then be freed before closeAudio.
    void (*haltAll)(void);
    void (*closeAudio)(void);

    // Songs: a MIDI file's synthesizer (null when the file is no MIDI song or the
    // synthesizer or its sound font is missing), played once from its start.
    TessvanSong* (*loadSong)(const char* path);
    void (*freeSong)(TessvanSong* song);
    int (*playSong)(TessvanSong* song); // nonzero on success
    void (*haltSong)(void);
    int (*songPlaying)(void);

    // Effects on the one effect channel: a WAV file, or one in memory.
    TessvanEffect* (*loadEffect)(const char* path);
    TessvanEffect* (*loadEffectFromMemory)(const void* data, int size);
    void (*freeEffect)(TessvanEffect* effect);
    int (*playEffect)(TessvanEffect* effect, int loop); // nonzero on success
    void (*haltEffect)(void);
    int (*effectPlaying)(void);
    uint32_t (*effectMs)(const TessvanEffect* effect); // its length at the device's rate

    // Game controllers: the subsystem, its events, and the controllers themselves.
    int (*startControllers)(void); // nonzero on success
    void (*stopControllers)(void);
    int (*pollController)(TessvanPadEvent* event); // nonzero while there was one
    TessvanPad* (*openController)(int deviceIndex, int32_t* id);
    void (*closeController)(TessvanPad* pad);
    int (*controllerAxis)(TessvanPad* pad, int axis); // -32768..32767

    // Why the last call failed, as the libraries say it.
    const char* (*lastError)(void);
};

typedef const TessvanSoundTable* (*TessvanSoundModuleEntry)(void);

} // extern "C"
