// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer on giflib (changed rectangles with the rest transparent, a palette per
// frame) and the PNG writer on the backend's codec.
#include "platform/replay/picture_output.h"

#include "platform/backend/backend.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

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
    // Median cut: the box with the largest weighted spread is split at the weighted
    // median of its widest channel, until there are `count` boxes.
    struct Box {
        size_t begin, end;
        double spread;
        int channel;
    };
    std::vector<size_t> order(colours.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto measure = [&](Box& b) {
        double best = -1;
        for (int shift : {16, 8, 0}) {
            double sum = 0, sum2 = 0, w = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                const double v = Channel(colours[order[i]], shift), wt = weights[order[i]];
                sum += v * wt;
                sum2 += v * v * wt;
                w += wt;
            }
            const double spread = w > 0 ? sum2 - sum * sum / w : 0;
            if (spread > best) {
                best = spread;
                b.channel = shift;
            }
        }
        b.spread = b.end - b.begin > 1 ? best : -1;
    };
    std::vector<Box> boxes{{0, order.size(), 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < count) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread <= 0)
            break;
        Box b = *widest;
        const int shift = b.channel;
        std::sort(order.begin() + (ptrdiff_t)b.begin, order.begin() + (ptrdiff_t)b.end,
                  [&](size_t x, size_t y) { return Channel(colours[x], shift) < Channel(colours[y], shift); });
        double total = 0;
        for (size_t i = b.begin; i < b.end; ++i)
            total += weights[order[i]];
        double run = 0;
        size_t cut = b.begin + 1;
        for (size_t i = b.begin; i < b.end - 1; ++i) {
            run += weights[order[i]];
            cut = i + 1;
            if (run * 2 >= total)
                break;
        }
        Box low{b.begin, cut, 0, 0}, high{cut, b.end, 0, 0};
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
    // A few rounds of moving each palette colour to the mean of the colours nearest it.
    std::vector<size_t> owner(colours.size());
    for (int round = 0; round < 2; ++round) {
        std::vector<double> sum(palette.size() * 4, 0.0);
        const NearestColour nearest(palette);
        for (size_t i = 0; i < colours.size(); ++i) {
            owner[i] = nearest(colours[i]);
            double* s = &sum[owner[i] * 4];
            const double wt = weights[i];
            s[0] += Channel(colours[i], 16) * wt;
            s[1] += Channel(colours[i], 8) * wt;
            s[2] += Channel(colours[i], 0) * wt;
            s[3] += wt;
        }
        for (size_t k = 0; k < palette.size(); ++k) {
            const double* s = &sum[k * 4];
            if (s[3] > 0)
                palette[k] = (uint32_t)(s[0] / s[3] + 0.5) << 16 | (uint32_t)(s[1] / s[3] + 0.5) << 8 |
                             (uint32_t)(s[2] / s[3] + 0.5);
        }
    }
    return palette;
}

struct GifWriter::Impl {
    FileWriter file;
    std::string fileError; // why the file took no more bytes
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;
    bool first = true;
    size_t quantised = 0;
    std::vector<uint32_t> exact;   // the last frame as it was given
    std::vector<uint32_t> changed; // colours of the changed pixels, then the distinct ones
    std::vector<uint32_t> weights;
    std::vector<uint8_t> indices;  // the distinct colours' palette indices
    std::vector<GifByteType> line;

    bool Fail(int code, std::string& error)
    {
        // A failed write says why in the system's words; giflib's own text is for the rest.
        error = !fileError.empty() ? fileError : "cannot write " + file.Path() + ": GIF: " + GifErrorString(code);
        Discard();
        return false;
    }
    void Discard()
    {
        if (gif) {
            int code = 0;
            EGifCloseFile(gif, &code);
            gif = nullptr;
        }
        file.Abandon();
    }
    static int Output(GifFileType* gif, const GifByteType* bytes, int size)
    {
        auto* self = static_cast<Impl*>(gif->UserData);
        if (!self->fileError.empty() || !self->file.Write(bytes, (size_t)size, self->fileError))
            return 0;
        return size;
    }
    bool Fail(std::string& error) { return Fail(gif ? gif->Error : E_GIF_ERR_WRITE_FAILED, error); }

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
    m->fileError.clear();
    m->first = true;
    if (!m->file.Open(path, error))
        return false;
    int code = 0;
    m->gif = EGifOpen(m.get(), Impl::Output, &code);
    if (!m->gif)
        return m->Fail(code, error);
    m->width = width;
    m->height = height;
    m->exact.assign((size_t)width * height, 0);
    return true;
}

namespace {

// The screen, with the least palette there can be (every frame brings its own), and the
// animation's loop.
bool PutHeader(GifFileType* gif, int width, int height)
{
    EGifSetGifVersion(gif, true);
    GifColorType black[2] = {{0, 0, 0}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(2, black);
    const int put = map ? EGifPutScreenDesc(gif, width, height, 8, 0, map) : GIF_ERROR;
    GifFreeMapObject(map);
    if (put != GIF_OK)
        return false;
    // Shown over and over, as animated pictures are.
    static const char kLoop[] = "NETSCAPE2.0";
    const uint8_t loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kLoop) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

bool GifWriter::AddFrame(const uint32_t* pixels, int delayCs, std::string& error)
{
    Impl& g = *m;
    if (!g.gif) {
        error = "GIF: not open";
        return false;
    }
    if (g.first && !PutHeader(g.gif, g.width, g.height))
        return g.Fail(error);
    const int w = g.width, h = g.height;
    int left = w, top = h, right = -1, bottom = -1;
    g.changed.clear();
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + (size_t)y * w;
        const uint32_t* old = &g.exact[(size_t)y * w];
        int x = 0;
        if (!g.first) {
            // Most rows of most frames are unchanged.
            if (memcmp(src, old, (size_t)w * 4) == 0)
                continue;
        }
        for (; x < w; ++x) {
            if (g.first || src[x] != old[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                g.changed.push_back(src[x] & 0x00FFFFFFu);
            }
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
    g.indices.resize(n);
    if (n <= 255) {
        palette = g.changed;
        for (size_t i = 0; i < n; ++i)
            g.indices[i] = (uint8_t)i;
    } else {
        palette = FitPalette(g.changed, g.weights, 255);
        const NearestColour nearest(palette);
        for (size_t i = 0; i < n; ++i)
            g.indices[i] = (uint8_t)nearest(g.changed[i]);
        g.quantised++;
    }
    const int transparent = (int)palette.size();
    int bits = 1;
    while ((1 << bits) < transparent + 1)
        bits++;
    std::vector<GifColorType> colours((size_t)1 << bits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{(GifByteType)(palette[i] >> 16), (GifByteType)(palette[i] >> 8),
                                  (GifByteType)palette[i]};

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = std::clamp(delayCs, 0, 65535);
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    const int put = map ? EGifPutExtension(g.gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) : GIF_ERROR;
    const int desc = put == GIF_OK ? EGifPutImageDesc(g.gif, left, top, right - left + 1, bottom - top + 1, false, map)
                                   : GIF_ERROR;
    GifFreeMapObject(map);
    if (desc != GIF_OK)
        return g.Fail(error);
    g.line.resize((size_t)(right - left + 1));
    for (int y = top; y <= bottom; ++y) {
        const uint32_t* src = pixels + (size_t)y * w;
        const uint32_t* old = &g.exact[(size_t)y * w];
        for (int x = left; x <= right; ++x) {
            const uint32_t c = src[x] & 0x00FFFFFFu;
            g.line[(size_t)(x - left)] =
                (!g.first && src[x] == old[x]) || n == 0 ? (GifByteType)transparent : g.IndexOf(c);
        }
        if (EGifPutLine(g.gif, g.line.data(), right - left + 1) != GIF_OK)
            return g.Fail(error);
    }
    std::copy(pixels, pixels + (size_t)w * h, g.exact.begin());
    g.first = false;
    return true;
}

size_t GifWriter::QuantisedFrames() const
{
    return m->quantised;
}

bool GifWriter::Close(std::string& error)
{
    if (!m->gif)
        return true;
    int code = 0;
    const int closed = EGifCloseFile(m->gif, &code);
    m->gif = nullptr;
    if (closed != GIF_OK)
        return m->Fail(code, error);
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
