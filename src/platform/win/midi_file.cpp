// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Parses a Standard MIDI File just far enough to refuse a damaged one (the synthesizer
// would otherwise accept it and fall silent at once) and to time the song, so the
// sequencer can report its end when the last bar is over rather than when the
// synthesizer has let its voices ring out.
#include "platform/win/midi_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

// One Set Tempo event at its absolute tick. Events from every track go into one list, so a tempo
// set in any track times the whole file.
struct TempoChange {
    uint64_t tick;
    uint32_t usPerQuarter;
};

// Big-endian, as all SMF header fields are: the bytes 00 00 00 06 give 6. The caller must make
// sure four bytes are there.
uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// Bounded reading inside one chunk.
class ChunkReader {
public:
    // m_pos never passes m_size: every read checks before it moves, so nothing past the chunk is
    // ever read.
    ChunkReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Byte(uint8_t* out)
    {
        if (m_pos >= m_size)
            return false;
        *out = m_data[m_pos++];
        return true;
    }

    // A variable-length quantity: at most four bytes of seven bits each.
    bool VarLen(uint32_t* out)
    {
        // Seven bits per byte, most significant first: 0x81 0x00 gives (1 << 7) | 0 = 128. A fifth
        // continuation byte fails, so values stay within 28 bits.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(&b))
                return false;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) {
                *out = value;
                return true;
            }
        }
        return false;
    }

    bool Skip(uint32_t n)
    {
        // Written as a subtraction so that a large n cannot overflow m_pos + n. m_size - m_pos
        // cannot wrap, since m_pos <= m_size.
        if (n > m_size - m_pos)
            return false;
        m_pos += n;
        return true;
    }

    // Points at the next unread byte. Callers read through it only after a Skip over those bytes
    // has succeeded.
    const uint8_t* Here() const { return m_data + m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// index counts from zero and the message counts from one: index 0 gives "track 1 ...".
std::string TrackError(int index, const char* what)
{
    char text[96];
    std::snprintf(text, sizeof text, "track %d %s", index + 1, what);
    return text;
}

// Walks one track's events up to its End of Track, collecting tempo changes.
bool ReadTrack(const uint8_t* data, size_t size, int index, uint64_t* endTick, std::vector<TempoChange>* tempos,
               std::string* error)
{
    // tick is the absolute time, the sum of the deltas so far. running is the last channel status,
    // and 0 means there is none.
    ChunkReader r(data, size);
    uint64_t tick = 0;
    uint8_t running = 0;
    for (;;) {
        uint32_t delta;
        uint8_t b;
        if (!r.VarLen(&delta) || !r.Byte(&b)) {
            *error = TrackError(index, "ends without End of Track");
            return false;
        }
        tick += delta;
        if (b < 0x80) {
            // Running status: b is the first data byte of a message like the last one.
            if (!running) {
                *error = TrackError(index, "has a data byte without a status");
                return false;
            }
            int hi = running >> 4;
            // With running status, b was already the first data byte. Program change (0xC) and
            // channel pressure (0xD) need nothing more, and the other channel messages need one
            // more byte.
            uint32_t more = (hi == 0xC || hi == 0xD) ? 0 : 1;
            if (!r.Skip(more)) {
                *error = TrackError(index, "is cut short");
                return false;
            }
            continue;
        }
        if (b < 0xF0) {
            running = b;
            int hi = b >> 4;
            // A new channel status: Cn and Dn carry one data byte, the others two.
            if (!r.Skip((hi == 0xC || hi == 0xD) ? 1 : 2)) {
                *error = TrackError(index, "is cut short");
                return false;
            }
            continue;
        }
        // System exclusive and meta events cancel running status, so a data byte right after one
        // of them is refused.
        running = 0;
        if (b == 0xF0 || b == 0xF7) {
            uint32_t length;
            if (!r.VarLen(&length) || !r.Skip(length)) {
                *error = TrackError(index, "is cut short");
                return false;
            }
            continue;
        }
        if (b != 0xFF) {
            *error = TrackError(index, "has an unknown status byte");
            return false;
        }
        uint8_t type;
        uint32_t length;
        if (!r.Byte(&type) || !r.VarLen(&length)) {
            *error = TrackError(index, "is cut short");
            return false;
        }
        const uint8_t* payload = r.Here();
        if (!r.Skip(length)) {
            *error = TrackError(index, "is cut short");
            return false;
        }
        // Only the three-byte form counts: 07 A1 20 gives 500000 µs a quarter. A zero tempo is
        // dropped.
        if (type == 0x51 && length == 3) {
            uint32_t us = (uint32_t(payload[0]) << 16) | (uint32_t(payload[1]) << 8) | payload[2];
            if (us > 0)
                tempos->push_back({tick, us});
        } else if (type == 0x2F) {
            *endTick = tick;
            return true;
        }
    }
}

// Sums each span at the tempo in force: with division 480 and a constant 500000, tick 960 gives
// 960 × 500000 / 480 / 1e6 = 1 s. The stable sort keeps tempos that share a tick in list order, so
// the later one stays in force. Changes at or past endTick add nothing.
double TicksToSeconds(uint64_t endTick, uint16_t division, std::vector<TempoChange> tempos)
{
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double seconds = 0;
    double usPerQuarter = 500000; // 120 beats a minute until told otherwise
    uint64_t last = 0;
    for (const TempoChange& t : tempos) {
        if (t.tick >= endTick)
            break;
        seconds += double(t.tick - last) * usPerQuarter / division / 1e6;
        usPerQuarter = t.usPerQuarter;
        last = t.tick;
    }
    return seconds + double(endTick - last) * usPerQuarter / division / 1e6;
}

// Leaves ok false and seconds 0.
MidiFileInfo Fail(std::string why)
{
    MidiFileInfo info;
    info.error = std::move(why);
    return info;
}

} // namespace

MidiFileInfo ReadMidiFileInfo(const uint8_t* data, size_t size)
{
    // Fourteen bytes hold "MThd", the four-byte length and the three 16-bit fields read below.
    if (size < 14 || data[0] != 'M' || data[1] != 'T' || data[2] != 'h' || data[3] != 'd')
        return Fail("not a Standard MIDI File");
    uint32_t headerLength = Be32(data + 4);
    // size is at least 14 here, so size - 8 cannot wrap. A header longer than 6 is accepted, and
    // its extra bytes are skipped.
    if (headerLength < 6 || headerLength > size - 8)
        return Fail("the header is cut short");
    uint16_t format = Be16(data + 8);
    uint16_t trackCount = Be16(data + 10);
    uint16_t division = Be16(data + 12);
    if (format > 1)
        return Fail("only files of type 0 and 1 can be played");
    if (trackCount == 0)
        return Fail("the file has no track");
    double ticksPerSecond = 0;
    // A timecode division: the high byte is minus the frame rate, the low byte the ticks per
    // frame. 0xE728 gives 25 fps × 40 = 1000 ticks a second, and tempo events then play no part.
    // 29 stands for 29.97.
    if (division & 0x8000) {
        int fps = -int(int8_t(division >> 8));
        int ticksPerFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
            return Fail("the time division is invalid");
        ticksPerSecond = (fps == 29 ? 29.97 : fps) * ticksPerFrame;
    } else if (division == 0) {
        return Fail("the time division is invalid");
    }

    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    int found = 0;
    size_t pos = 8 + size_t(headerLength);
    // Chunks that are not MTrk are stepped over. Reading stops once the declared tracks are found,
    // so anything after them is ignored. The check at 252 keeps pos <= size.
    while (found < trackCount && size - pos >= 8) {
        uint32_t length = Be32(data + pos + 4);
        bool isTrack = data[pos] == 'M' && data[pos + 1] == 'T' && data[pos + 2] == 'r' && data[pos + 3] == 'k';
        pos += 8;
        if (length > size - pos) {
            return Fail(isTrack ? TrackError(found, "is cut short") : std::string("a chunk is cut short"));
        }
        if (isTrack) {
            uint64_t trackEnd = 0;
            std::string error;
            if (!ReadTrack(data + pos, length, found, &trackEnd, &tempos, &error))
                return Fail(error);
            // The song lasts until the latest End of Track of all the tracks.
            endTick = std::max(endTick, trackEnd);
            ++found;
        }
        pos += length;
    }
    if (found < trackCount) {
        char text[80];
        std::snprintf(text, sizeof text, "the file declares %d tracks but holds %d", trackCount, found);
        return Fail(text);
    }

    MidiFileInfo info;
    info.ok = true;
    // ticksPerSecond is set only for a timecode division. Otherwise the tempo map converts the
    // ticks.
    info.seconds = ticksPerSecond > 0 ? double(endTick) / ticksPerSecond : TicksToSeconds(endTick, division, tempos);
    return info;
}

} // namespace platform
