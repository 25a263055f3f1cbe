// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The GIF writer on giflib (one palette quantised from the first frame, a colour lookup
// table for the rest, changed rectangles only) and the PNG writer on Qt.
#include "platform/picture_output.h"

#include <QBuffer>
#include <QImage>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

const int kQuantisedColours = 240;
// Kept exactly whatever the first frame holds: the colours of the game's texts and the
// primaries its sprites are drawn in.
const uint32_t kFixedColours[] = {0x000000, 0xFFFFFF, 0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF,
                                  0xFF00FF, 0x808080, 0xC0C0C0, 0x800000, 0x008000, 0x000080, 0x808000,
                                  0x800080, 0x008080};

// Keeps the top five bits of each channel, red in bits 10 to 14, green in 5 to 9 and blue in 0 to
// 4: 0xFF8040 gives 31, 16 and 8, packed as 0x7E08.
int Index15(uint32_t rgb)
{
    return (int)(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
}

} // namespace

// State shared by Open, AddFrame and Close. The shown and next buffers hold palette indexes per
// pixel and trade places after every frame written.
struct GifWriter::Impl {
    FileWriter file;
    std::string fileError; // why the file took no more bytes
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;
    std::vector<GifColorType> palette;
    std::vector<uint8_t> lookup; // 15-bit colour to palette index
    std::vector<uint8_t> shown;  // the picture as the GIF shows it so far
    std::vector<uint8_t> next;
    bool first = true;

    // Prefers the reason Output kept from the file writer over giflib's code. It then drops the
    // half-written file, so nothing appears at the name.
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
    // giflib's write callback, found through UserData set in Open. Returning 0 instead of size
    // makes giflib report a write failure. Once fileError is set, every later write is refused, so
    // the first reason is the one kept.
    static int Output(GifFileType* gif, const GifByteType* bytes, int size)
    {
        auto* self = static_cast<Impl*>(gif->UserData);
        if (!self->fileError.empty() || !self->file.Write(bytes, (size_t)size, self->fileError))
            return 0;
        return size;
    }
    // Takes giflib's own recorded error, or a write failure when no GIF handle is open.
    bool Fail(std::string& error) { return Fail(gif ? gif->Error : E_GIF_ERR_WRITE_FAILED, error); }

    // Linear search with the squared channel differences weighted 2, 4 and 3 for red, green and
    // blue. On a tie the lower index wins.
    uint8_t Nearest(int r, int g, int b) const
    {
        int best = 0;
        int bestDistance = INT32_MAX;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = r - palette[i].Red, dg = g - palette[i].Green, db = b - palette[i].Blue;
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = (int)i;
            }
        }
        return (uint8_t)best;
    }

    // The quantiser may use up to kQuantisedColours entries, leaving room for the 16 fixed ones in
    // a 256-entry palette. If it fails, the palette is only the fixed colours padded with black.
    void BuildPalette(const uint32_t* frame)
    {
        const size_t n = (size_t)width * height;
        std::vector<GifByteType> r(n), g(n), b(n), out(n);
        for (size_t i = 0; i < n; ++i) {
            r[i] = (GifByteType)(frame[i] >> 16);
            g[i] = (GifByteType)(frame[i] >> 8);
            b[i] = (GifByteType)frame[i];
        }
        int size = kQuantisedColours;
        palette.assign(256, GifColorType{0, 0, 0});
        if (GifQuantizeBuffer((unsigned)width, (unsigned)height, &size, r.data(), g.data(), b.data(), out.data(),
                              palette.data()) != GIF_OK)
            size = 0;
        palette.resize((size_t)size);
        for (uint32_t c : kFixedColours)
            palette.push_back(GifColorType{(GifByteType)(c >> 16), (GifByteType)(c >> 8), (GifByteType)c});
        palette.resize(256, GifColorType{0, 0, 0});
        // All 32768 15-bit colours get their nearest entry up front, so each pixel of a frame
        // costs one table read. Each 5-bit channel is widened by repeating its top bits: 31
        // becomes 255 and 16 becomes 132.
        lookup.resize(1 << 15);
        for (int i = 0; i < (1 << 15); ++i) {
            const int r5 = (i >> 10) & 0x1F, g5 = (i >> 5) & 0x1F, b5 = i & 0x1F;
            lookup[(size_t)i] = Nearest(r5 << 3 | r5 >> 2, g5 << 3 | g5 >> 2, b5 << 3 | b5 >> 2);
        }
        // The fixed colours map to themselves, not to a near neighbour of the 15-bit grid.
        for (size_t i = 0; i < std::size(kFixedColours); ++i)
            lookup[(size_t)Index15(kFixedColours[i])] = (uint8_t)(kQuantisedColours + i);
    }
};

GifWriter::GifWriter() : m(std::make_unique<Impl>()) {}

// A writer destroyed before a successful Close leaves no file behind.
GifWriter::~GifWriter()
{
    m->Discard();
}

// Drops any earlier file first. Passing the Impl as user data is what lets Output reach the file.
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
    m->shown.assign((size_t)width * height, 0);
    m->next.resize((size_t)width * height);
    return true;
}

namespace {

// The screen with its one palette, and the animation's loop.
bool PutHeader(GifFileType* gif, int width, int height, std::vector<GifColorType>& palette)
{
    // Selects GIF89, which the graphics-control and application extensions need.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    const int put = map ? EGifPutScreenDesc(gif, width, height, 8, 0, map) : GIF_ERROR;
    GifFreeMapObject(map);
    if (put != GIF_OK)
        return false;
    // Shown over and over, as animated pictures are.
    static const char kLoop[] = "NETSCAPE2.0";
    // The sub-block id 1 is followed by a two-byte loop count of 0, which by the NETSCAPE
    // convention means repeat forever. The 11 below is the length of kLoop without its terminator.
    const uint8_t loop[3] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kLoop) == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

} // namespace

// Must follow a successful Open.
bool GifWriter::AddFrame(const uint32_t* pixels, int delayCs, std::string& error)
{
    Impl& g = *m;
    if (!g.gif) {
        error = "GIF: not open";
        return false;
    }
    // Only the first frame builds the palette and header, so later frames are mapped through
    // colours chosen from the first.
    if (g.first) {
        g.BuildPalette(pixels);
        if (!PutHeader(g.gif, g.width, g.height, g.palette))
            return g.Fail(error);
    }
    const int w = g.width, h = g.height;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + (size_t)y * w;
        uint8_t* dst = &g.next[(size_t)y * w];
        const uint8_t* old = &g.shown[(size_t)y * w];
        for (int x = 0; x < w; ++x) {
            dst[x] = g.lookup[(size_t)Index15(src[x])];
            // The first frame marks every pixel so the whole screen is written. Later frames
            // compare palette indexes, so colour changes that map to the same index are not
            // redrawn.
            if (g.first || dst[x] != old[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // giflib needs an image for the delay to count, so an unchanged frame writes a 1×1 rectangle
    // at the origin with the pixel it already shows.
    if (right < 0) // nothing changed: one pixel carries the delay
        left = right = top = bottom = 0;
    g.first = false;

    GraphicsControlBlock gcb{};
    // The previous picture stays in place, so the rectangle only overlays the changed part.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    // The delay field holds 16 bits; negative delays become 0.
    gcb.DelayTime = std::clamp(delayCs, 0, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(g.gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
        EGifPutImageDesc(g.gif, left, top, right - left + 1, bottom - top + 1, false, nullptr) != GIF_OK)
        return g.Fail(error);
    for (int y = top; y <= bottom; ++y) {
        if (EGifPutLine(g.gif, &g.next[(size_t)y * w + left], right - left + 1) != GIF_OK)
            return g.Fail(error);
    }
    // The frame just written becomes the reference for the next comparison. The old buffer is
    // overwritten in full by the next AddFrame.
    std::swap(g.shown, g.next);
    return true;
}

// With no GIF open, for example after a failure already discarded it, there is nothing to finish.
bool GifWriter::Close(std::string& error)
{
    if (!m->gif)
        return true;
    int code = 0;
    // Closing writes the trailer and frees the handle even when it fails, hence the handle is
    // cleared before Fail. The file only reaches its name through Commit.
    const int closed = EGifCloseFile(m->gif, &code);
    m->gif = nullptr;
    if (closed != GIF_OK)
        return m->Fail(code, error);
    return m->file.Commit(error);
}

// Each 0x00RRGGBB row is copied into a 32-bit RGB image, one row of width pixels at a time.
bool WritePng(FileWriter& file, const uint32_t* pixels, int width, int height, std::string& error)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), pixels + (size_t)y * width, (size_t)width * 4);
    // Made in memory and written by our own writer, so the name stays the bytes it was given.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The file was opened by the caller, so a failed encode must abandon it here.
    if (!image.save(&buffer, "PNG")) {
        file.Abandon();
        error = "cannot write " + file.Path() + ": the picture could not be made into a PNG";
        return false;
    }
    return file.Write(bytes.constData(), (size_t)bytes.size(), error) && file.Commit(error);
}

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string& error)
{
    FileWriter file;
    return file.Open(path, error) && WritePng(file, pixels, width, height, error);
}

bool ReadPicture(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height)
{
    OutsideFile file;
    // Files over 256 MiB are refused before any decoding.
    if (!ReadOutsideFile(path, 256u << 20, file))
        return false;
    QImage image;
    if (!image.loadFromData(file.bytes.data(), (int)file.bytes.size()))
        return false;
    // Any source format becomes 32-bit RGB. Masking off the top byte below gives the 0x00RRGGBB
    // layout the writers take.
    image = image.convertToFormat(QImage::Format_RGB32);
    width = image.width();
    height = image.height();
    pixels.resize((size_t)width * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[(size_t)y * width + x] = row[x] & 0x00FFFFFFu;
    }
    return true;
}

} // namespace platform
