// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recording file: writing it, and reading it back with every field checked.
#include "platform/replay/recording.h"

#include "platform/port/file_io.h"

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The four bytes every recording starts with; ParseRecording refuses any input that does not begin
// with them.
const char kMagic[4] = {'T', 'V', 'R', 'C'};
// Four magic bytes, two version bytes and four body-length bytes, so the body always starts at
// this offset.
const size_t kPreambleSize = 10; // magic, version, body length
const size_t kChecksumSize = 4;
// SerializeRecording cuts the program version to this many bytes so its length fits the single
// length byte, and ParseRecording refuses a longer one.
const size_t kMaxVersionText = 64;
// The level count is stored in one byte; ParseRecording also refuses a count of zero.
const uint32_t kMaxLevels = 255;
// ParseRecording accepts a step period only from 1 to this many milliseconds.
const uint32_t kMaxStepMs = 1000;
// A recorded key code must lie from 1 to this value.
const int64_t kMaxKeyCode = 0xFF;

// Applies the same xor-then-multiply step per byte as DigestBytes, but in 32 bits; it covers the
// preamble and body, not the four checksum bytes after them.
uint32_t Checksum(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// Appends little-endian fields to a growing byte vector; SerializeRecording uses one for the body
// and one for the whole file.
class Writer {
public:
    void U8(uint32_t v) { m_bytes.push_back((uint8_t)v); }
    // Writes the low byte first and drops any bits above `bytes` bytes, so Uint(0x1234, 2) gives
    // 34 12.
    void Uint(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back((uint8_t)(v >> (8 * i)));
    }
    // Writes 7 bits per byte, low bits first, with the high bit marking that more follow; 300
    // becomes AC 02, and values under 128 take one byte.
    void Var(uint64_t v)
    {
        while (v >= 0x80) {
            m_bytes.push_back((uint8_t)(v | 0x80));
            v >>= 7;
        }
        m_bytes.push_back((uint8_t)v);
    }
    // Zigzag mapping (-1 to 1, 1 to 2, -2 to 3) so that small values of either sign stay short.
    void SignedVar(int64_t v) { Var(((uint64_t)v << 1) ^ (uint64_t)(v >> 63)); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads fields back over a bounded range; each read returns false when the bytes run out, and
// ParseRecording then gives up on the whole file.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    bool Uint(uint64_t& v, int bytes)
    {
        if (m_end - m_p < bytes)
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= (uint64_t)m_p[i] << (8 * i);
        m_p += bytes;
        return true;
    }
    bool Var(uint64_t& v)
    {
        v = 0;
        // A value takes at most ten bytes; the tenth (shift 63) may hold only bit 0, so a larger
        // byte or a continuation bit there is refused rather than losing bits.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p == m_end)
                return false;
            const uint8_t b = *m_p++;
            if (shift == 63 && b > 1)
                return false; // more than 64 bits
            v |= (uint64_t)(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool SignedVar(int64_t& v)
    {
        uint64_t u;
        if (!Var(u))
            return false;
        // Undoes the zigzag mapping: u = 3 gives 1 ^ -1, which is -2.
        v = (int64_t)(u >> 1) ^ -(int64_t)(u & 1);
        return true;
    }
    bool Text(std::string& s, size_t length)
    {
        if ((size_t)(m_end - m_p) < length)
            return false;
        s.assign(reinterpret_cast<const char*>(m_p), length);
        m_p += length;
        return true;
    }
    size_t Left() const { return (size_t)(m_end - m_p); }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

} // namespace

uint64_t DigestBytes(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

// Produces the magic, version and body length, then the body, then a checksum over everything
// before it.
std::vector<uint8_t> SerializeRecording(const Recording& r)
{
    Writer body;
    const std::string version = r.programVersion.substr(0, kMaxVersionText);
    body.U8((uint32_t)version.size());
    for (char c : version)
        body.U8((uint8_t)c);
    body.Uint(r.stepMs, 2);
    body.U8(r.color);
    body.U8((uint32_t)r.levels.size());
    for (const RecordedLevel& level : r.levels) {
        body.Uint(level.level, 2);
        body.U8(level.present ? 1 : 0);
        body.Uint(level.size, 4);
        body.Uint(level.digest, 8);
    }
    body.U8((uint32_t)r.end);
    body.Var(r.steps);
    body.Var(r.events.size());
    // Event steps are written as gaps from the previous event, and calendar values as differences
    // from the previous calendar value, both starting at zero.
    uint32_t step = 0;
    int64_t seconds = 0;
    for (const RecordedEvent& e : r.events) {
        // Events must be in non-decreasing step order, because the gap is written unsigned; the
        // reader rebuilds each step by adding up the gaps.
        body.Var(e.step - step);
        step = e.step;
        body.U8((uint32_t)e.kind);
        if (e.kind == EventKind::Key) {
            body.Var((uint64_t)e.value);
        } else {
            // Calendar readings of 1000 and then 1003 are stored as 1000 and 3, and 3 zigzags to
            // 6, a single byte.
            body.SignedVar(e.value - seconds);
            seconds = e.value;
        }
    }

    Writer file;
    for (char c : kMagic)
        file.U8((uint8_t)c);
    file.Uint(kRecordingVersion, 2);
    // The body length comes before the body so that a reader can find the checksum without
    // decoding the body.
    file.Uint(body.Bytes().size(), 4);
    std::vector<uint8_t>& out = file.Bytes();
    out.insert(out.end(), body.Bytes().begin(), body.Bytes().end());
    file.Uint(Checksum(out.data(), out.size()), 4);
    return out;
}

bool ParseRecording(const uint8_t* data, size_t size, Recording& r, std::string& error)
{
    // Reset first, so that on every failure the caller is left holding an empty Recording.
    r = Recording();
    if (size > kMaxRecordingBytes)
        return Fail(error, "it is too large to be a recording (" + std::to_string(size) + " bytes)");
    if (size < sizeof kMagic || memcmp(data, kMagic, sizeof kMagic) != 0)
        return Fail(error, "it is not a Tessvan recording");
    Reader preamble(data + sizeof kMagic, size - sizeof kMagic);
    uint64_t version = 0, length = 0;
    if (!preamble.Uint(version, 2) || !preamble.Uint(length, 4))
        return Fail(error, "it is truncated");
    if (version != kRecordingVersion)
        return Fail(error, "it has format version " + std::to_string(version) + "; this program reads version " +
                               std::to_string(kRecordingVersion));
    // The preamble read succeeded, so size is at least 10 and this subtraction cannot wrap; body
    // and checksum must exactly fill the rest, with fewer bytes meaning truncated and more meaning
    // trailing data.
    if (size - kPreambleSize < length + kChecksumSize)
        return Fail(error, "it is truncated");
    if (size - kPreambleSize > length + kChecksumSize)
        return Fail(error, "it is damaged (bytes after its end)");
    Reader tail(data + kPreambleSize + length, kChecksumSize);
    uint64_t stored = 0;
    // The checks above guarantee these four bytes exist, so this read's result is not tested.
    tail.Uint(stored, 4);
    if (stored != Checksum(data, kPreambleSize + length))
        return Fail(error, "it is damaged (its checksum does not match)");

    // The checksum held, so what follows fails only for a file written wrongly.
    const std::string bad = "it is damaged (";
    Reader in(data + kPreambleSize, (size_t)length);
    uint64_t v = 0;
    if (!in.Uint(v, 1) || v > kMaxVersionText || !in.Text(r.programVersion, (size_t)v))
        return Fail(error, bad + "program version)");
    if (!in.Uint(v, 2) || v == 0 || v > kMaxStepMs)
        return Fail(error, bad + "step period)");
    r.stepMs = (uint32_t)v;
    if (!in.Uint(v, 1) || v > 3)
        return Fail(error, bad + "colour)");
    r.color = (uint32_t)v;
    uint64_t levels = 0;
    if (!in.Uint(levels, 1) || levels == 0 || levels > kMaxLevels)
        return Fail(error, bad + "level list)");
    for (uint64_t i = 0; i < levels; ++i) {
        RecordedLevel level;
        uint64_t number = 0, present = 0, bytes = 0;
        if (!in.Uint(number, 2) || !in.Uint(present, 1) || present > 1 || !in.Uint(bytes, 4) ||
            !in.Uint(level.digest, 8))
            return Fail(error, bad + "level list)");
        level.level = (uint32_t)number;
        level.present = present == 1;
        level.size = (uint32_t)bytes;
        r.levels.push_back(level);
    }
    if (!in.Uint(v, 1) || v > (uint64_t)RecordedEnd::Closed)
        return Fail(error, bad + "end of game)");
    r.end = (RecordedEnd)v;
    uint64_t steps = 0, count = 0;
    // Every event takes at least two bytes, so this bound stops the reserve below from sizing for
    // a count that the remaining bytes cannot hold.
    if (!in.Var(steps) || steps > UINT32_MAX || !in.Var(count) || count > in.Left() / 2)
        return Fail(error, bad + "event count)");
    r.steps = (uint32_t)steps;
    r.events.reserve((size_t)count);
    uint64_t step = 0;
    int64_t seconds = 0;
    for (uint64_t i = 0; i < count; ++i) {
        RecordedEvent e;
        uint64_t delta = 0, kind = 0;
        // The step never exceeds steps, so steps - step cannot wrap; this keeps each event within
        // the recorded tick count and in non-decreasing order.
        if (!in.Var(delta) || delta > steps - step || !in.Uint(kind, 1))
            return Fail(error, bad + "event " + std::to_string(i + 1) + ")");
        step += delta;
        e.step = (uint32_t)step;
        if (kind == (uint64_t)EventKind::Key) {
            uint64_t key = 0;
            if (!in.Var(key) || key == 0 || key > (uint64_t)kMaxKeyCode)
                return Fail(error, bad + "event " + std::to_string(i + 1) + ")");
            e.kind = EventKind::Key;
            e.value = (int64_t)key;
        } else if (kind == (uint64_t)EventKind::Calendar) {
            int64_t d = 0;
            // Calendar values are a running sum of differences, and the builtin refuses a sum that
            // would overflow int64.
            if (!in.SignedVar(d) || __builtin_add_overflow(seconds, d, &seconds))
                return Fail(error, bad + "event " + std::to_string(i + 1) + ")");
            e.kind = EventKind::Calendar;
            e.value = seconds;
        } else {
            return Fail(error, bad + "event " + std::to_string(i + 1) + ")");
        }
        r.events.push_back(e);
    }
    // The body must end exactly after the last event.
    if (in.Left() != 0)
        return Fail(error, bad + "bytes after the events)");
    return true;
}

// The identity is filled in only after a successful read, even if parsing then fails; an oversized
// file gets the same message as ParseRecording's size check.
bool LoadRecording(const std::string& path, Recording& recording, std::string& error, FileIdentity* identity)
{
    OutsideFile file;
    if (!ReadOutsideFile(path, kMaxRecordingBytes, file)) {
        recording = Recording();
        if (file.refusal == ReadRefusal::TooLarge)
            return Fail(error, "it is too large to be a recording (" + std::to_string(file.size) + " bytes)");
        return Fail(error, file.error);
    }
    if (identity)
        *identity = file.identity;
    return ParseRecording(file.bytes.data(), file.bytes.size(), recording, error);
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string& error)
{
    if (!MakeParentFolders(path, error))
        return false;
    const std::vector<uint8_t> bytes = SerializeRecording(recording);
    return WriteWholeFile(path, bytes.data(), bytes.size(), error);
}

// A file that cannot be opened gives present false with size and digest 0; otherwise the file is
// read in blocks until it ends or the collected bytes reach kMaxRecordingBytes, and the digest
// covers the bytes read.
RecordedLevel DescribeLevelFile(uint32_t level, const std::string& path)
{
    RecordedLevel out;
    out.level = level;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0 && bytes.size() < kMaxRecordingBytes)
        bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    out.present = true;
    out.size = (uint32_t)bytes.size();
    out.digest = DigestBytes(bytes.data(), bytes.size());
    return out;
}

} // namespace platform
