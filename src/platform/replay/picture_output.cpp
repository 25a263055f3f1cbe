// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer (changed rectangles with the rest transparent, the screen's palette or
// one per frame, an LZW coder of our own that picks what codes shortest within the
// tolerances) and the PNG writer on the backend's codec.
#include "platform/replay/picture_output.h"

#include "platform/backend/backend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace platform {

namespace {

int Channel(uint32_t c, int shift)
{
    return (int)((c >> shift) & 0xFF);
}

int Distance(uint32_t a, uint32_t b)
{
    const int dr = Channel(a, 16) - Channel(b, 16), dg = Channel(a, 8) - Channel(b, 8), db = Channel(a, 0) - Channel(b, 0);
    return dr * dr + dg * dg + db * db;
}

// The nearest palette colour, searched outwards from the entries of the same green, which
// ends as soon as the green alone is farther than the best found.
class NearestColour {
public:
    explicit NearestColour(const std::vector<uint32_t>& palette)
    {
        m_entries.reserve(palette.size());
        for (size_t i = 0; i < palette.size(); ++i)
            m_entries.push_back({Channel(palette[i], 8), palette[i], i});
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b) { return a.green < b.green; });
    }
    size_t operator()(uint32_t c) const
    {
        const int green = Channel(c, 8);
        const size_t start = (size_t)(std::lower_bound(m_entries.begin(), m_entries.end(), green,
                                                       [](const Entry& e, int g) { return e.green < g; }) -
                                      m_entries.begin());
        size_t best = 0;
        int bestDistance = INT32_MAX;
        size_t up = start, down = start;
        bool goUp = true, goDown = true;
        while (goUp || goDown) {
            if (goUp) {
                if (up >= m_entries.size()) {
                    goUp = false;
                } else {
                    const Entry& e = m_entries[up++];
                    const int dg = e.green - green;
                    if (dg * dg >= bestDistance) {
                        goUp = false;
                    } else if (const int d = Distance(c, e.colour); d < bestDistance) {
                        bestDistance = d;
                        best = e.index;
                    }
                }
            }
            if (goDown) {
                if (down == 0) {
                    goDown = false;
                } else {
                    const Entry& e = m_entries[--down];
                    const int dg = e.green - green;
                    if (dg * dg >= bestDistance) {
                        goDown = false;
                    } else if (const int d = Distance(c, e.colour); d < bestDistance) {
                        bestDistance = d;
                        best = e.index;
                    }
                }
            }
        }
        return best;
    }

private:
    struct Entry {
        int green;
        uint32_t colour;
        size_t index;
    };
    std::vector<Entry> m_entries;
};

} // namespace

std::vector<uint32_t> FitPalette(const std::vector<uint32_t>& colours, const std::vector<uint32_t>& weights,
                                 size_t count)
{
    if (colours.size() <= count)
        return colours;
    // Median cut. While some box spans more than kWideBox in a channel, the widest is
    // split at its middle, so no colour ends far from its box's mean; then the box with
    // the largest weighted spread is split at the weighted median of that channel, until
    // there are `count` boxes.
    const int kWideBox = 28;
    struct Box {
        size_t begin, end;
        double spread;
        int channel;
        int range;        // the widest channel's extent
        int rangeChannel; // and that channel
    };
    std::vector<size_t> order(colours.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto measure = [&](Box& b) {
        double best = -1;
        b.range = -1;
        for (int shift : {16, 8, 0}) {
            double sum = 0, sum2 = 0, w = 0;
            int lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                const int c = Channel(colours[order[i]], shift);
                const double v = c, wt = weights[order[i]];
                sum += v * wt;
                sum2 += v * v * wt;
                w += wt;
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
            const double spread = w > 0 ? sum2 - sum * sum / w : 0;
            if (spread > best) {
                best = spread;
                b.channel = shift;
            }
            if (hi - lo > b.range) {
                b.range = hi - lo;
                b.rangeChannel = shift;
            }
        }
        b.spread = b.end - b.begin > 1 ? best : -1;
    };
    std::vector<Box> boxes{{0, order.size(), 0, 0, 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < count) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.range < b.range; });
        const bool byRange = widest->range > kWideBox;
        if (!byRange)
            widest = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread <= 0)
            break;
        Box b = *widest;
        const int shift = byRange ? b.rangeChannel : b.channel;
        std::sort(order.begin() + (ptrdiff_t)b.begin, order.begin() + (ptrdiff_t)b.end,
                  [&](size_t x, size_t y) { return Channel(colours[x], shift) < Channel(colours[y], shift); });
        size_t cut = b.begin + 1;
        if (byRange) {
            const int middle = (Channel(colours[order[b.begin]], shift) + Channel(colours[order[b.end - 1]], shift)) / 2;
            while (cut < b.end - 1 && Channel(colours[order[cut]], shift) <= middle)
                cut++;
        } else {
            double total = 0;
            for (size_t i = b.begin; i < b.end; ++i)
                total += weights[order[i]];
            double run = 0;
            for (size_t i = b.begin; i < b.end - 1; ++i) {
                run += weights[order[i]];
                cut = i + 1;
                if (run * 2 >= total)
                    break;
            }
        }
        Box low{b.begin, cut, 0, 0, 0, 0}, high{cut, b.end, 0, 0, 0, 0};
        measure(low);
        measure(high);
        *widest = low;
        boxes.push_back(high);
    }
    std::vector<uint32_t> palette;
    for (const Box& b : boxes) {
        double r = 0, g = 0, bl = 0, w = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            const uint32_t c = colours[order[i]];
            const double wt = weights[order[i]];
            r += Channel(c, 16) * wt;
            g += Channel(c, 8) * wt;
            bl += Channel(c, 0) * wt;
            w += wt;
        }
        palette.push_back((uint32_t)(r / w + 0.5) << 16 | (uint32_t)(g / w + 0.5) << 8 | (uint32_t)(bl / w + 0.5));
    }
    // A few rounds of moving each palette colour to the mean of the colours nearest it,
    // kept only while no colour ends farther from its nearest than before.
    auto worst = [&](const std::vector<uint32_t>& p) {
        const NearestColour nearest(p);
        int most = 0;
        for (uint32_t c : colours) {
            const uint32_t q = p[nearest(c)];
            for (int shift : {16, 8, 0})
                most = std::max(most, std::abs(Channel(c, shift) - Channel(q, shift)));
        }
        return most;
    };
    int worstSoFar = worst(palette);
    for (int round = 0; round < 2; ++round) {
        std::vector<double> sum(palette.size() * 4, 0.0);
        const NearestColour nearest(palette);
        for (size_t i = 0; i < colours.size(); ++i) {
            double* s = &sum[nearest(colours[i]) * 4];
            const double wt = weights[i];
            s[0] += Channel(colours[i], 16) * wt;
            s[1] += Channel(colours[i], 8) * wt;
            s[2] += Channel(colours[i], 0) * wt;
            s[3] += wt;
        }
        std::vector<uint32_t> moved = palette;
        for (size_t k = 0; k < moved.size(); ++k) {
            const double* s = &sum[k * 4];
            if (s[3] > 0)
                moved[k] = (uint32_t)(s[0] / s[3] + 0.5) << 16 | (uint32_t)(s[1] / s[3] + 0.5) << 8 |
                           (uint32_t)(s[2] / s[3] + 0.5);
        }
        const int movedWorst = worst(moved);
        if (movedWorst > worstSoFar)
            break;
        palette.swap(moved);
        worstSoFar = movedWorst;
    }
    return palette;
}

namespace {

// GIF's LZW coder, which also chooses: every pixel may be shown with any palette colour
// within `tolerance` of the colour it must show in each channel, or left transparent when
// it may stay as a viewer shows it, and of those the one that continues the string
// matched so far (the nearest colour among several) is taken.
class LzwCoder {
public:
    struct Pixel {
        uint32_t colour; // what it must show
        uint32_t shown;  // what a viewer shows there now
        uint16_t start;  // the index a string starts with here; then the index taken
        bool stays;      // it may be left transparent
        uint8_t limit;   // how far off in a channel the colour it is shown with may be
    };

    // Codes the pixels with `palette` (the index after it is transparent); the image's
    // minimum code size and data sub-blocks are appended to `out`.
    void Code(std::vector<Pixel>& pixels, const std::vector<uint32_t>& palette, int minBits,
              std::vector<uint8_t>& out)
    {
        m_out = &out;
        m_block.clear();
        m_bits = 0;
        m_bitCount = 0;
        out.push_back((uint8_t)minBits);
        const int clear = 1 << minBits;
        const uint16_t transparent = (uint16_t)palette.size();
        Reset(minBits);
        Put(clear);
        int prefix = -1;
        for (Pixel& p : pixels) {
            if (prefix >= 0) {
                // The child of the string so far that shows this pixel best, if any may.
                int next = -1, best = p.limit + 1;
                for (int code = m_child[(size_t)prefix]; code >= 0; code = m_sibling[(size_t)code]) {
                    const uint16_t k = m_index[(size_t)code];
                    // Left as it is shown, a pixel that may stay is as near as it was.
                    const int d = k != transparent ? Difference(palette[k], p.colour)
                                  : p.stays        ? std::min(Difference(p.shown, p.colour), (int)p.limit)
                                                   : INT32_MAX;
                    if (d < best) {
                        best = d;
                        next = code;
                        if (d == 0)
                            break;
                    }
                }
                if (next >= 0) {
                    prefix = next;
                    p.start = m_index[(size_t)next];
                    continue;
                }
                Put(prefix);
                if (m_next < kMaxCodes) {
                    Add(prefix, p.start);
                } else {
                    Put(clear);
                    Reset(minBits);
                }
            }
            prefix = p.start;
        }
        if (prefix >= 0)
            Put(prefix);
        Put(clear + 1);
        if (m_bitCount > 0)
            Byte((uint8_t)m_bits);
        EndBlock();
        out.push_back(0);
    }

    // The largest difference of two colours in one channel.
    static int Difference(uint32_t a, uint32_t b)
    {
        return std::max({std::abs(Channel(a, 16) - Channel(b, 16)), std::abs(Channel(a, 8) - Channel(b, 8)),
                         std::abs(Channel(a, 0) - Channel(b, 0))});
    }

private:
    static constexpr int kMaxCodes = 4096;

    void Reset(int minBits)
    {
        std::fill(m_child, m_child + (1 << minBits), -1);
        m_next = (1 << minBits) + 2;
        m_width = minBits + 1;
    }
    void Add(int prefix, uint16_t index)
    {
        const size_t code = (size_t)m_next;
        m_index[code] = index;
        m_child[code] = -1;
        m_sibling[code] = m_child[(size_t)prefix];
        m_child[(size_t)prefix] = (int16_t)code;
        m_next++;
        // The reader widens its codes once its table (one entry behind) reaches the width.
        if (m_next > (1 << m_width) && m_width < 12)
            m_width++;
    }
    void Put(int code)
    {
        m_bits |= (uint32_t)code << m_bitCount;
        m_bitCount += m_width;
        while (m_bitCount >= 8) {
            Byte((uint8_t)m_bits);
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    void Byte(uint8_t b)
    {
        m_block.push_back(b);
        if (m_block.size() == 255)
            EndBlock();
    }
    void EndBlock()
    {
        if (m_block.empty())
            return;
        m_out->push_back((uint8_t)m_block.size());
        m_out->insert(m_out->end(), m_block.begin(), m_block.end());
        m_block.clear();
    }

    // The string table as a tree: each code's first child, next sibling and last index.
    int16_t m_child[kMaxCodes];
    int16_t m_sibling[kMaxCodes];
    uint16_t m_index[kMaxCodes];
    int m_next = 0;
    int m_width = 0;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
    std::vector<uint8_t> m_block;
    std::vector<uint8_t>* m_out = nullptr;
};

void PutWord(std::vector<uint8_t>& out, int value)
{
    out.push_back((uint8_t)(value & 0xFF));
    out.push_back((uint8_t)((value >> 8) & 0xFF));
}

} // namespace

// How far a pixel may be from the picture. Lively pixels (changed within kLively frames,
// as the creature and the meters are) that changed by at most kNearEnough in every channel
// from what a viewer shows stay as they are, and they may be shown with a palette colour
// up to kTolerance off where that continues the string matched so far; pixels that rarely
// change (the board, a new level's picture) are kept as exact as the palette allows, as
// they are seen for long, and so is every pixel of a frame shown for kHeldCs or longer
// (the last picture, held for seconds).
const int kNearEnough = 8;
const int kTolerance = 12;
const uint16_t kLively = 3;
const int kHeldCs = 200;
// Frames with more colours than a palette holds use the screen's palette where it shows
// every one of their colours within kGlobalWorst; it is fitted to the colours of the first
// kGlobalAfter such frames, and the file's start waits in memory until then (or until it
// holds kWaitBytes, and then the screen has no palette).
const int kGlobalWorst = 20;
const uint32_t kGlobalAfter = 200;
const size_t kWaitBytes = 32u << 20;

struct GifWriter::Impl {
    FileWriter file;
    int width = 0;
    int height = 0;
    bool open = false;
    bool first = true;
    std::vector<uint32_t> exact;   // the last frame as it was given
    std::vector<uint32_t> shown;   // the picture a viewer shows after the frames so far
    std::vector<uint32_t> changed; // colours of the changed pixels, then the distinct ones
    std::vector<uint32_t> weights;
    std::vector<uint8_t> indices;  // the distinct colours' palette indices
    std::vector<uint8_t> need;     // pixels a viewer shows too far from this frame (2: lively ones)
    std::vector<uint16_t> lastChange; // the frame each pixel last changed in (counted round)
    std::vector<uint32_t> global;  // the screen's palette, once there is one
    bool headerWritten = false;
    std::unordered_map<uint32_t, uint32_t> seen; // colours of frames with too many, until the screen has a palette
    uint32_t fitted = 0;
    uint16_t frame = 0;
    std::vector<LzwCoder::Pixel> coded;
    std::vector<uint8_t> bytes;    // what goes to the file next
    LzwCoder lzw;

    // Puts the screen's palette into the header, which is still in `bytes`.
    void PutGlobal()
    {
        bytes[10] = 0xF7; // a palette of 256 colours
        std::vector<uint8_t> colours;
        for (int i = 0; i < 256; ++i) {
            const uint32_t c = i < (int)global.size() ? global[(size_t)i] : 0;
            colours.insert(colours.end(), {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c});
        }
        bytes.insert(bytes.begin() + 13, colours.begin(), colours.end());
    }
    bool Write(std::string& error, bool last = false)
    {
        // The start waits for the screen's palette, while it is not too large to hold.
        if (!headerWritten && global.empty() && !last && bytes.size() < kWaitBytes)
            return true;
        headerWritten = true;
        const bool ok = file.Write(bytes.data(), bytes.size(), error);
        bytes.clear();
        if (!ok)
            Discard();
        return ok;
    }
    void Discard()
    {
        open = false;
        file.Abandon();
    }
    // The index of one of the frame's distinct colours.
    uint8_t IndexOf(uint32_t c) const
    {
        return indices[(size_t)(std::lower_bound(changed.begin(), changed.end(), c) - changed.begin())];
    }
};

GifWriter::GifWriter() : m(std::make_unique<Impl>()) {}

GifWriter::~GifWriter()
{
    m->Discard();
}

bool GifWriter::Open(const std::string& path, int width, int height, std::string& error)
{
    m->Discard();
    m->first = true;
    m->global.clear();
    m->headerWritten = false;
    m->seen.clear();
    m->fitted = 0;
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        error = "cannot write " + path + ": a GIF cannot be " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!m->file.Open(path, error))
        return false;
    m->open = true;
    m->width = width;
    m->height = height;
    m->exact.assign((size_t)width * height, 0);
    m->shown.assign((size_t)width * height, 0);
    m->need.assign((size_t)width * height, 0);
    m->lastChange.assign((size_t)width * height, 0);
    m->frame = 0;
    // The screen, with no palette yet (PutGlobal adds one), and the animation shown over
    // and over, as animated pictures are.
    std::vector<uint8_t>& out = m->bytes;
    out.clear();
    for (char c : std::string("GIF89a"))
        out.push_back((uint8_t)c);
    PutWord(out, width);
    PutWord(out, height);
    out.insert(out.end(), {0x70, 0, 0, 0x21, 0xFF, 11});
    for (char c : std::string("NETSCAPE2.0"))
        out.push_back((uint8_t)c);
    out.insert(out.end(), {3, 1, 0, 0, 0});
    return true;
}

bool GifWriter::AddFrame(const uint32_t* pixels, int delayCs, std::string& error)
{
    Impl& g = *m;
    if (!g.open) {
        error = "GIF: not open";
        return false;
    }
    const int w = g.width, h = g.height;
    int left = w, top = h, right = -1, bottom = -1;
    g.changed.clear();
    // A picture held for long is looked at: every pixel a viewer shows off is sent again.
    const bool held = delayCs >= kHeldCs;
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + (size_t)y * w;
        const uint32_t* old = &g.exact[(size_t)y * w];
        const uint32_t* seen = &g.shown[(size_t)y * w];
        uint8_t* need = &g.need[(size_t)y * w];
        // Most rows of most frames are unchanged.
        if (!g.first && !held && memcmp(src, old, (size_t)w * 4) == 0)
            continue;
        for (int x = 0; x < w; ++x) {
            const bool changedHere = g.first || src[x] != old[x];
            if (!changedHere && !held)
                continue;
            const uint32_t c = src[x] & 0x00FFFFFFu;
            bool lively = false;
            if (changedHere) {
                lively = !g.first && !held && (uint16_t)(g.frame - g.lastChange[(size_t)y * w + x]) <= kLively;
                g.lastChange[(size_t)y * w + x] = g.frame;
            }
            if (!g.first && LzwCoder::Difference(seen[x], c) <= (lively ? kNearEnough : 0))
                continue;
            need[x] = lively ? 2 : 1;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            g.changed.push_back(c);
        }
    }
    if (right < 0) // nothing changed: one transparent pixel carries the delay
        left = right = top = bottom = 0;

    // The distinct colours with their counts.
    std::sort(g.changed.begin(), g.changed.end());
    g.weights.clear();
    size_t n = 0;
    for (size_t i = 0; i < g.changed.size(); ++i) {
        if (n > 0 && g.changed[n - 1] == g.changed[i]) {
            g.weights[n - 1]++;
        } else {
            g.changed[n++] = g.changed[i];
            g.weights.push_back(1);
        }
    }
    g.changed.resize(n);
    std::vector<uint32_t> palette;
    bool useGlobal = false;
    g.indices.resize(n);
    if (n <= 255) {
        palette = g.changed;
        for (size_t i = 0; i < n; ++i)
            g.indices[i] = (uint8_t)i;
    } else {
        // Too many colours: the screen's palette when it shows them well enough, else 255
        // fitted to them. The screen's palette is the first one fitted after the first
        // frame, as the pictures of play have their colours in common.
        if (g.global.empty() && !g.first && !g.headerWritten) {
            for (size_t i = 0; i < n; ++i)
                g.seen[g.changed[i]] += g.weights[i];
            if (++g.fitted >= kGlobalAfter) {
                std::vector<uint32_t> colours, weights;
                for (const auto& [c, wt] : g.seen) {
                    colours.push_back(c);
                    weights.push_back(wt);
                }
                g.global = FitPalette(colours, weights, 255);
                g.global.resize(255, 0);
                g.PutGlobal();
                g.seen.clear();
            }
        }
        if (!g.global.empty()) {
            const NearestColour nearest(g.global);
            int worst = 0;
            for (size_t i = 0; i < n && worst <= kGlobalWorst; ++i) {
                g.indices[i] = (uint8_t)nearest(g.changed[i]);
                worst = std::max(worst, LzwCoder::Difference(g.global[g.indices[i]], g.changed[i]));
            }
            useGlobal = worst <= kGlobalWorst;
        }
        if (useGlobal) {
            palette = g.global;
        } else {
            palette = FitPalette(g.changed, g.weights, 255);
            const NearestColour nearest(palette);
            for (size_t i = 0; i < n; ++i)
                g.indices[i] = (uint8_t)nearest(g.changed[i]);
        }
    }
    const int transparent = (int)palette.size();
    int bits = 1;
    while ((1 << bits) < transparent + 1)
        bits++;
    const int rw = right - left + 1, rh = bottom - top + 1;
    g.coded.resize((size_t)rw * rh);
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* src = pixels + (size_t)y * w;
        const uint32_t* seen = &g.shown[(size_t)y * w];
        LzwCoder::Pixel* p = &g.coded[(size_t)(y - top) * rw];
        for (int x = left; x <= right; ++x, ++p) {
            p->colour = src[x] & 0x00FFFFFFu;
            p->shown = seen[x];
            p->stays = !g.need[(size_t)y * w + x];
            p->start = p->stays ? (uint16_t)transparent : g.IndexOf(p->colour);
            // As near as its own colour in the palette or as it is shown, or within the
            // tolerance.
            p->limit = (uint8_t)std::max(g.need[(size_t)y * w + x] == 2 ? kTolerance : 0,
                                         LzwCoder::Difference(p->stays ? p->shown : palette[p->start], p->colour));
        }
    }

    std::vector<uint8_t>& out = g.bytes;
    const int delay = std::clamp(delayCs, 0, 65535);
    out.insert(out.end(), {0x21, 0xF9, 4, (uint8_t)(1 << 2 | 1)});
    PutWord(out, delay);
    out.insert(out.end(), {(uint8_t)transparent, 0});
    out.push_back(0x2C);
    PutWord(out, left);
    PutWord(out, top);
    PutWord(out, rw);
    PutWord(out, rh);
    if (useGlobal) {
        out.push_back(0);
    } else {
        out.push_back((uint8_t)(0x80 | (bits - 1)));
        for (int i = 0; i < (1 << bits); ++i) {
            const uint32_t c = i < (int)palette.size() ? palette[(size_t)i] : 0;
            out.insert(out.end(), {(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c});
        }
    }
    g.lzw.Code(g.coded, palette, std::max(bits, 2), out);
    // What a viewer shows now.
    for (int y = top; y <= bottom; ++y) {
        uint32_t* seen = &g.shown[(size_t)y * w];
        const LzwCoder::Pixel* p = &g.coded[(size_t)(y - top) * rw];
        for (int x = left; x <= right; ++x) {
            const uint16_t k = p[x - left].start;
            if (k != transparent)
                seen[x] = palette[k];
        }
    }
    for (int y = top; y <= bottom; ++y)
        std::fill_n(&g.need[(size_t)y * w + left], rw, 0);
    std::copy(pixels, pixels + (size_t)w * h, g.exact.begin());
    g.first = false;
    g.frame++;
    return g.Write(error);
}

bool GifWriter::Close(std::string& error)
{
    if (!m->open)
        return true;
    m->bytes.push_back(0x3B);
    if (!m->Write(error, true))
        return false;
    m->open = false;
    return m->file.Commit(error);
}

bool WritePng(FileWriter& file, const uint32_t* pixels, int width, int height, std::string& error)
{
    // Made in memory and written by our own writer, so the name stays the bytes it was given.
    std::vector<unsigned char> bytes;
    if (!backend::EncodePng(pixels, width, height, &bytes)) {
        file.Abandon();
        error = "cannot write " + file.Path() + ": the picture could not be made into a PNG";
        return false;
    }
    return file.Write(bytes.data(), bytes.size(), error) && file.Commit(error);
}

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error)
{
    FileWriter file;
    return file.Open(path, error) && WritePng(file, pixels, width, height, error);
}

bool ReadPicture(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    OutsideFile file;
    if (!ReadOutsideFile(path, 256u << 20, file))
        return false;
    return backend::DecodePicture(file.bytes.data(), file.bytes.size(), &pixels, &width, &height);
}

} // namespace platform
