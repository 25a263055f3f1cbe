// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Software DirectDraw: surfaces of 32-bit pixels, nearest-neighbour scaled and
// colour-keyed blits, device contexts on surfaces, and a clipper that sends blits on
// the primary surface into a window through the window bridge.
#include "platform/win/ddraw.h"

#include "platform/win/gdi.h"
#include "platform/win/pixels.h"
#include "platform/win/ddraw_hooks.h"
#include "platform/win/window_bridge.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Larger requests are taken as corrupt descriptions rather than honoured.
const int kMaxSurfaceSide = 16384;
// Only the low 24 bits of a pixel are colour; the top byte is ignored everywhere.
const uint32_t kColourMask = 0x00FFFFFFu;

// Scaled copies of a sprite's rectangles are kept only for sprite-sized destinations,
// and only so many per surface, so that no pattern of blits can make them grow.
const int64_t kMaxScaledCopyPixels = 64 * 64;
const size_t kMaxScaledCopies = 64;

// Description flags the game never passes but a full description reports.
const DWORD kDescPixelFormat = 0x00001000u;
const DWORD kDescSourceKey = 0x00010000u;
const DWORD kPixelFormatRgb = 0x00000040u;

// Changed pixels are remembered in tiles of this many pixels a side.
const int kTileShift = 3;
const int kTileSide = 1 << kTileShift;

int g_liveObjects = 0;
// Every state of a surface's pixels gets a stamp no other state of any surface has.
uint64_t g_lastStamp = 0;
bool g_failDirectDrawCreate = false;
int g_surfaceCallsUntilFailure = 0;

// Signed 64-bit geometry so that no rectangle a caller passes can overflow.
struct Box {
    int64_t left, top, right, bottom;
    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

Box ToBox(const RECT& r)
{
    return Box{r.left, r.top, r.right, r.bottom};
}

Box Intersect(const Box& a, const Box& b)
{
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

bool Contains(const Box& outer, const Box& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

using platform::NearestSource;

inline bool IsKey(uint32_t pixel, uint32_t key)
{
    return ((pixel ^ key) & kColourMask) == 0;
}

// --- blit loops: pointers at the first pixel to read and to write; sizes pre-clipped ---

void BltCopy(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height)
{
    const size_t rowBytes = (size_t)width * sizeof(uint32_t);
    if (srcPitch == width && dstPitch == width) {
        memcpy(dst, src, rowBytes * (size_t)height); // whole rows back to back: one copy
        return;
    }
    for (int y = 0; y < height; ++y)
        memcpy(dst + (ptrdiff_t)y * dstPitch, src + (ptrdiff_t)y * srcPitch, rowBytes);
}

// Keyed copies: source pixels equal to the key leave the destination as it was. Sprites
// are narrow, so rows go four pixels at a time, then two, then one, without a branch
// per pixel.
#ifdef __SSE2__
inline __m128i KeepMask(__m128i pixels, __m128i key, __m128i colour)
{
    return _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(pixels, key), colour), _mm_setzero_si128());
}

inline __m128i Blend(__m128i source, __m128i dest, __m128i keep)
{
    return _mm_or_si128(_mm_and_si128(keep, dest), _mm_andnot_si128(keep, source));
}
#endif

void BltCopyKeyed(const uint32_t* srcRows, int srcPitch, uint32_t* dstRows, int dstPitch, int width, int height,
                  uint32_t key)
{
#ifdef __SSE2__
    const __m128i keyQuad = _mm_set1_epi32((int)key);
    const __m128i colour = _mm_set1_epi32((int)kColourMask);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = srcRows + (ptrdiff_t)y * srcPitch;
        uint32_t* dst = dstRows + (ptrdiff_t)y * dstPitch;
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128((const __m128i*)(src + x));
            const __m128i d = _mm_loadu_si128((const __m128i*)(dst + x));
            _mm_storeu_si128((__m128i*)(dst + x), Blend(s, d, KeepMask(s, keyQuad, colour)));
        }
        if (x + 2 <= width) {
            const __m128i s = _mm_loadl_epi64((const __m128i*)(src + x));
            const __m128i d = _mm_loadl_epi64((const __m128i*)(dst + x));
            _mm_storel_epi64((__m128i*)(dst + x), Blend(s, d, KeepMask(s, keyQuad, colour)));
            x += 2;
        }
        if (x < width && !IsKey(src[x], key))
            dst[x] = src[x];
    }
#else
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = srcRows + (ptrdiff_t)y * srcPitch;
        uint32_t* dst = dstRows + (ptrdiff_t)y * dstPitch;
        for (int x = 0; x < width; ++x)
            if (!IsKey(src[x], key))
                dst[x] = src[x];
    }
#endif
}

// The same with the test made in advance: `keep` is all ones where the source is the
// key, and `opaque` the source with those pixels zero. Width is a template argument for
// the sizes sprites are drawn at, so their rows come out as straight-line code.
template <int kWidth>
void MaskedRows(const uint32_t* opaqueRows, const uint32_t* keepRows, int srcPitch, uint32_t* dstRows, int dstPitch,
                int width, int height)
{
    if (kWidth > 0)
        width = kWidth;
    for (int y = 0; y < height; ++y) {
        const uint32_t* opaque = opaqueRows + (ptrdiff_t)y * srcPitch;
        const uint32_t* keep = keepRows + (ptrdiff_t)y * srcPitch;
        uint32_t* dst = dstRows + (ptrdiff_t)y * dstPitch;
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= width; x += 4) {
            const __m128i d = _mm_loadu_si128((const __m128i*)(dst + x));
            const __m128i k = _mm_loadu_si128((const __m128i*)(keep + x));
            const __m128i s = _mm_loadu_si128((const __m128i*)(opaque + x));
            _mm_storeu_si128((__m128i*)(dst + x), _mm_or_si128(_mm_and_si128(k, d), s));
        }
        if (x + 2 <= width) {
            const __m128i d = _mm_loadl_epi64((const __m128i*)(dst + x));
            const __m128i k = _mm_loadl_epi64((const __m128i*)(keep + x));
            const __m128i s = _mm_loadl_epi64((const __m128i*)(opaque + x));
            _mm_storel_epi64((__m128i*)(dst + x), _mm_or_si128(_mm_and_si128(k, d), s));
            x += 2;
        }
#endif
        for (; x < width; ++x)
            dst[x] = (dst[x] & keep[x]) | opaque[x];
    }
}

void BltCopyMasked(const uint32_t* opaque, const uint32_t* keep, int srcPitch, uint32_t* dst, int dstPitch, int width,
                   int height)
{
    if (width == 10) // a body segment's cell
        MaskedRows<10>(opaque, keep, srcPitch, dst, dstPitch, width, height);
    else
        MaskedRows<0>(opaque, keep, srcPitch, dst, dstPitch, width, height);
}

// Rows are picked per destination row; xTable holds the source column of every
// destination column, relative to src.
struct RowMap {
    int64_t firstOffset; // offset of the first drawn row inside the full destination
    int64_t srcLen;
    int64_t dstLen;
    const uint32_t* SourceRow(const uint32_t* src, int srcPitch, int y) const
    {
        return src + NearestSource(firstOffset + y, srcLen, dstLen) * srcPitch;
    }
};

void BltStretch(const uint32_t* src, int srcPitch, uint32_t* dstRows, int dstPitch, int width, int height,
                const int* xTable, const RowMap& rows)
{
    for (int y = 0; y < height; ++y) {
        uint32_t* dst = dstRows + (ptrdiff_t)y * dstPitch;
        const uint32_t* srcRow = rows.SourceRow(src, srcPitch, y);
        for (int x = 0; x < width; ++x)
            dst[x] = srcRow[xTable[x]];
    }
}

void BltStretchKeyed(const uint32_t* src, int srcPitch, uint32_t* dstRows, int dstPitch, int width, int height,
                     const int* xTable, const RowMap& rows, uint32_t key)
{
    for (int y = 0; y < height; ++y) {
        uint32_t* dst = dstRows + (ptrdiff_t)y * dstPitch;
        const uint32_t* srcRow = rows.SourceRow(src, srcPitch, y);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = srcRow[xTable[x]];
            if (!IsKey(pixel, key))
                dst[x] = pixel;
        }
    }
}

// Reference counting shared by every DirectDraw object; each counts as live while it exists.
template <class Interface> class Counted : public Interface {
public:
    Counted() { ++g_liveObjects; }
    ~Counted() override { --g_liveObjects; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

private:
    ULONG m_refs = 1;
};

class Clipper final : public Counted<IDirectDrawClipper> {
public:
    HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) override
    {
        if (dwFlags != 0)
            return DDERR_INVALIDPARAMS;
        m_hWnd = hWnd;
        return DD_OK;
    }
    HWND GetHWndForBlit() const override { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

class Surface final : public Counted<IDirectDrawSurface> {
public:
    Surface(uint32_t* pixels, int width, int height, DWORD caps, bool primary)
        : m_pixels(pixels), m_width(width), m_height(height), m_caps(caps), m_primary(primary),
          m_stamp(++g_lastStamp), m_tileColumns((width + kTileSide - 1) >> kTileShift),
          m_tileRows((height + kTileSide - 1) >> kTileShift), m_tileWords((m_tileColumns + 63) / 64),
          m_fresh((size_t)m_tileWords * m_tileRows, 0)
    {
    }
    ~Surface() override
    {
        if (m_dc)
            platform::DeletePixelDC(m_dc);
        if (m_clipper)
            m_clipper->Release();
        free(m_pixels);
    }


    HRESULT Blt(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags, DDBLTFX* lpFx) override;

    HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* lpKey) override
    {
        if (dwFlags != DDCKEY_SRCBLT)
            return DDERR_INVALIDPARAMS;
        // Only the low value counts: the program keys single colours, never ranges.
        m_hasKey = lpKey != nullptr;
        m_key = lpKey ? lpKey->dwColorSpaceLowValue : 0;
        DropScaledCopies(); // their keyed forms were made with the old key
        return DD_OK;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC* lpDesc) override
    {
        if (!lpDesc || lpDesc->dwSize != sizeof(DDSURFACEDESC))
            return DDERR_INVALIDPARAMS;
        memset(lpDesc, 0, sizeof(*lpDesc));
        lpDesc->dwSize = sizeof(DDSURFACEDESC);
        lpDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | kDescPixelFormat;
        lpDesc->dwWidth = (DWORD)m_width;
        lpDesc->dwHeight = (DWORD)m_height;
        lpDesc->lPitch = (LONG)(m_width * sizeof(uint32_t));
        lpDesc->ddsCaps.dwCaps = m_caps;
        DDPIXELFORMAT& format = lpDesc->ddpfPixelFormat;
        format.dwSize = sizeof(DDPIXELFORMAT);
        format.dwFlags = kPixelFormatRgb;
        format.dwRGBBitCount = 32;
        format.dwRBitMask = 0x00FF0000u;
        format.dwGBitMask = 0x0000FF00u;
        format.dwBBitMask = 0x000000FFu;
        if (m_hasKey) {
            lpDesc->dwFlags |= kDescSourceKey;
            lpDesc->ddckCKSrcBlt.dwColorSpaceLowValue = m_key;
            lpDesc->ddckCKSrcBlt.dwColorSpaceHighValue = m_key;
        }
        return DD_OK;
    }

    HRESULT GetDC(HDC* lphDC) override
    {
        if (!lphDC)
            return DDERR_INVALIDPARAMS;
        *lphDC = nullptr;
        if (m_lost)
            return DDERR_SURFACELOST;
        if (m_dc)
            return DDERR_GENERIC; // one context at a time, as with a locked surface
        Changed();
        m_dc = platform::CreatePixelDC(m_pixels, m_width, m_height, m_width);
        if (!m_dc)
            return DDERR_CANTCREATEDC;
        *lphDC = m_dc;
        return DD_OK;
    }

    HRESULT ReleaseDC(HDC hDC) override
    {
        if (!m_dc)
            return DDERR_NODC;
        if (hDC != m_dc)
            return DDERR_INVALIDPARAMS;
        RECT drawn;
        platform::DeletePixelDC(m_dc, &drawn);
        m_dc = nullptr;
        Written(ToBox(drawn));
        return DD_OK;
    }

    // The pixels stay as they were: "undefined until redrawn" allows it.
    HRESULT Restore() override
    {
        m_lost = false;
        Forget();
        return DD_OK;
    }

    HRESULT IsLost() override { return m_lost ? DDERR_SURFACELOST : DD_OK; }

    HRESULT SetClipper(IDirectDrawClipper* lpClipper) override
    {
        if (lpClipper)
            lpClipper->AddRef();
        if (m_clipper)
            m_clipper->Release();
        m_clipper = lpClipper;
        return DD_OK;
    }

    // Whoever takes the pixels may write them, as after a Lock.
    uint32_t* Pixels() override
    {
        Forget();
        return m_pixels;
    }
    const uint32_t* ReadPixels() const override { return m_pixels; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    int PitchPixels() const override { return m_width; }

    void Lose()
    {
        m_lost = true;
        Forget();
    }

private:
    // A rectangle of this surface already scaled to one destination size.
    struct ScaledCopy {
        Box from;
        int64_t width, height;
        std::vector<uint32_t> pixels;
        // For keyed blits, made with the key the surface had: the key's pixels as
        // zero in `opaque`, as all ones in `keep`.
        std::vector<uint32_t> opaque, keep;
    };

    Box Bounds() const { return Box{0, 0, m_width, m_height}; }
    const ScaledCopy* Scaled(const Box& from, int64_t width, int64_t height);
    void DropScaledCopies() { m_scaled.clear(); }

    // The pixels are about to change, or have changed, in ways not known here.
    void Changed()
    {
        m_stamp = ++g_lastStamp;
        DropScaledCopies();
    }
    // As Changed, and this surface no longer follows any other.
    void Forget()
    {
        Changed();
        m_copyOf = 0;
        m_freshAll = true;
    }
    // The pixels inside `box` were written (a box inside the surface or empty).
    void Written(const Box& box)
    {
        Changed();
        if (box.Empty())
            return;
        if (m_copyOf != 0)
            MarkTiles(m_tiles, box);
        MarkTiles(m_fresh, box);
    }
    void MarkTiles(std::vector<uint64_t>& tiles, const Box& box) const;
    // Past half the tiles, one whole copy costs less than copying them tile row by row.
    bool MostTilesMarked() const
    {
        size_t marked = 0;
        for (uint64_t word : m_tiles)
            marked += (size_t)__builtin_popcountll(word);
        return marked * 2 > (size_t)m_tileColumns * (size_t)m_tileRows;
    }
    // Whether another surface may take this one's pixels as known from its stamp: not
    // while a device context may be drawing on them unseen.
    bool Settled() const { return m_dc == nullptr; }
    HRESULT CopyWhole(const Surface& src);
    HRESULT BltToWindow(HWND hWnd, const Box& dst, Surface& src, const Box& srcBox, bool keyed);
    platform::ShownChanges ShowingChanges(HWND hWnd, const Box& dst, const Box& visible, Surface& src,
                                          const Box& srcBox);
    static void Draw(const Box& dst, const Box& visible, const uint32_t* srcPixels, int srcPitch, const Box& srcBox,
                     bool keyed, uint32_t key, uint32_t* out, int outPitch, std::vector<int>& xTable);

    uint32_t* m_pixels;
    int m_width;
    int m_height;
    DWORD m_caps;
    bool m_primary;
    bool m_lost = false;
    bool m_hasKey = false;
    DWORD m_key = 0;
    IDirectDrawClipper* m_clipper = nullptr;
    HDC m_dc = nullptr;
    // Reused between blits so that steady drawing allocates nothing.
    std::vector<int> m_xTable;
    std::vector<uint32_t> m_staging;
    std::vector<uint32_t> m_selfCopy;
    // Sprites are drawn at the same few sizes every frame: each scaling is done once,
    // and forgotten whenever the pixels may have changed.
    std::vector<ScaledCopy> m_scaled;
    size_t m_nextScaledSlot = 0;
    size_t m_lastScaled = 0;

    // The stamp of these pixels as they are now.
    uint64_t m_stamp;
    // While non-zero: these pixels are those of the surface state with this stamp,
    // except in the tiles marked in m_tiles (one bit per tile, each row of tiles in
    // m_tileWords words). A whole-surface copy from that state then only needs to
    // restore the marked tiles.
    uint64_t m_copyOf = 0;
    int m_tileColumns;
    int m_tileRows;
    int m_tileWords;
    std::vector<uint64_t> m_tiles;
    // The tiles written since this surface was last shown in a window, as the picture
    // with number m_freshSince (0: never); all of them once unknown writes happened.
    std::vector<uint64_t> m_fresh;
    bool m_freshAll = true;
    uint64_t m_freshSince = 0;

    // A primary surface's last one-to-one present to a window: the picture's number and
    // where it went. The next picture of the same source in the same place differs from
    // it only in the source's fresh tiles.
    struct Shown {
        uint64_t picture = 0;
        HWND wnd = nullptr;
        Box dst{}, visible{}, srcBox{};
    };
    Shown m_shown;
    std::vector<RECT> m_changedRects;
};

// Bits first..last (0..63) of a word.
inline uint64_t BitRange(int first, int last)
{
    return (~0ull >> (63 - last)) & (~0ull << first);
}

void Surface::MarkTiles(std::vector<uint64_t>& tiles, const Box& box) const
{
    const int c0 = (int)(box.left >> kTileShift), c1 = (int)((box.right - 1) >> kTileShift);
    const int r0 = (int)(box.top >> kTileShift), r1 = (int)((box.bottom - 1) >> kTileShift);
    const int w0 = c0 >> 6, w1 = c1 >> 6;
    if (w0 == w1) { // a sprite: the same bits in a row or two of tiles
        const uint64_t bits = BitRange(c0 & 63, c1 & 63);
        for (int r = r0; r <= r1; ++r)
            tiles[(size_t)r * m_tileWords + w0] |= bits;
        return;
    }
    for (int r = r0; r <= r1; ++r) {
        uint64_t* words = &tiles[(size_t)r * m_tileWords];
        for (int w = w0; w <= w1; ++w)
            words[w] |= BitRange(w == w0 ? c0 & 63 : 0, w == w1 ? c1 & 63 : 63);
    }
}

// src, of the same size, copied over the whole of this surface: when these pixels
// already are src's except in the marked tiles, only those are copied back.
HRESULT Surface::CopyWhole(const Surface& src)
{
    // Not while a context is out on either: what it drew is not marked yet.
    if (m_copyOf != 0 && m_copyOf == src.m_stamp && src.Settled() && Settled() && !MostTilesMarked()) {
        for (int r = 0; r < m_tileRows; ++r) {
            uint64_t* words = &m_tiles[(size_t)r * m_tileWords];
            const int top = r << kTileShift, height = std::min(kTileSide, m_height - top);
            for (int w = 0; w < m_tileWords; ++w) {
                uint64_t bits = words[w];
                words[w] = 0;
                m_fresh[(size_t)r * m_tileWords + w] |= bits;
                // Each run of marked tiles is copied as one block.
                while (bits) {
                    const int first = __builtin_ctzll(bits);
                    const uint64_t from = bits >> first;
                    const int count = ~from == 0 ? 64 - first : __builtin_ctzll(~from);
                    bits = first + count >= 64 ? 0 : bits & ~(((1ull << count) - 1) << first);
                    const int left = (w * 64 + first) << kTileShift;
                    const int right = std::min((w * 64 + first + count) << kTileShift, m_width);
                    const size_t offset = (size_t)top * m_width + left;
                    BltCopy(src.m_pixels + offset, m_width, m_pixels + offset, m_width, right - left, height);
                }
            }
        }
    } else {
        BltCopy(src.m_pixels, src.m_width, m_pixels, m_width, m_width, m_height);
        m_tiles.assign((size_t)m_tileWords * m_tileRows, 0);
        m_freshAll = true;
    }
    Changed();
    // With a context out, what it draws next is not seen until it is released.
    m_copyOf = src.Settled() && Settled() ? src.m_stamp : 0;
    return DD_OK;
}

// The rectangle `from` scaled to width x height, pixel for pixel what a scaled blit
// draws; made on first use. Null when too large to keep.
const Surface::ScaledCopy* Surface::Scaled(const Box& from, int64_t width, int64_t height)
{
    if (width * height > kMaxScaledCopyPixels)
        return nullptr;
    auto matches = [&](const ScaledCopy& copy) {
        return copy.width == width && copy.height == height && copy.from.left == from.left &&
               copy.from.top == from.top && copy.from.right == from.right && copy.from.bottom == from.bottom;
    };
    // A sprite is mostly drawn at one size many times in a row: that one is tried first.
    if (m_lastScaled < m_scaled.size() && matches(m_scaled[m_lastScaled]))
        return &m_scaled[m_lastScaled];
    for (size_t i = 0; i < m_scaled.size(); ++i)
        if (matches(m_scaled[i])) {
            m_lastScaled = i;
            return &m_scaled[i];
        }
    ScaledCopy* copy;
    if (m_scaled.size() < kMaxScaledCopies) {
        copy = &m_scaled.emplace_back();
    } else {
        copy = &m_scaled[m_nextScaledSlot];
        m_nextScaledSlot = (m_nextScaledSlot + 1) % kMaxScaledCopies;
    }
    copy->from = from;
    copy->width = width;
    copy->height = height;
    copy->pixels.resize((size_t)(width * height));
    const Box whole{0, 0, width, height};
    Draw(whole, whole, m_pixels, m_width, from, false, 0, copy->pixels.data(), (int)width, m_xTable);
    copy->opaque.clear();
    copy->keep.clear();
    if (m_hasKey) {
        copy->opaque.resize(copy->pixels.size());
        copy->keep.resize(copy->pixels.size());
        for (size_t i = 0; i < copy->pixels.size(); ++i) {
            const bool key = IsKey(copy->pixels[i], m_key);
            copy->opaque[i] = key ? 0 : copy->pixels[i];
            copy->keep[i] = key ? ~0u : 0;
        }
    }
    return copy;
}

HRESULT Surface::Blt(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags, DDBLTFX*)
{
    if (m_lost)
        return DDERR_SURFACELOST;
    // Every surface is one of ours; the type test is cheaper than a dynamic_cast.
    Surface* src = lpSrc && typeid(*lpSrc) == typeid(Surface) ? static_cast<Surface*>(lpSrc) : nullptr;
    if (!src)
        return DDERR_INVALIDPARAMS;
    if (src->m_lost)
        return DDERR_SURFACELOST;

    Box srcBox = lpSrcRect ? ToBox(*lpSrcRect) : src->Bounds();
    if (srcBox.Empty() || !Contains(src->Bounds(), srcBox))
        return DDERR_INVALIDRECT;
    Box dst = lpDestRect ? ToBox(*lpDestRect) : Bounds();
    if (dst.right < dst.left || dst.bottom < dst.top)
        return DDERR_INVALIDRECT;
    if (dst.Empty())
        return DD_OK; // nothing to cover
    const bool keyed = (dwFlags & DDBLT_KEYSRC) && src->m_hasKey;

    HWND hWnd = m_primary && m_clipper ? m_clipper->GetHWndForBlit() : nullptr;
    if (hWnd)
        return BltToWindow(hWnd, dst, *src, srcBox, keyed);

    Box clipped{};
    if (m_clipper) {
        clipped = Intersect(dst, Bounds());
        if (clipped.Empty())
            return DD_OK;
    } else if (!Contains(Bounds(), dst)) {
        return DDERR_INVALIDRECT;
    }
    // Not a copy of dst: a sprite blit's cost is mostly its bookkeeping.
    const Box& visible = m_clipper ? clipped : dst;
    if (!keyed && src != this && src->m_width == m_width && src->m_height == m_height && dst.left == 0 &&
        dst.top == 0 && dst.right == m_width && dst.bottom == m_height && srcBox.left == 0 && srcBox.top == 0 &&
        srcBox.right == m_width && srcBox.bottom == m_height)
        return CopyWhole(*src);
    Written(visible);
    const uint32_t* srcPixels = src->m_pixels;
    int srcPitch = src->m_width;
    const bool scaled = dst.Width() != srcBox.Width() || dst.Height() != srcBox.Height();
    const ScaledCopy* ready = scaled && src != this ? src->Scaled(srcBox, dst.Width(), dst.Height()) : nullptr;
    if (ready && keyed) {
        const int64_t offset = (visible.top - dst.top) * dst.Width() + (visible.left - dst.left);
        BltCopyMasked(ready->opaque.data() + offset, ready->keep.data() + offset, (int)dst.Width(),
                      m_pixels + visible.top * m_width + visible.left, m_width, (int)visible.Width(),
                      (int)visible.Height());
        return DD_OK;
    }
    if (ready) {
        srcPixels = ready->pixels.data();
        srcPitch = (int)dst.Width();
        srcBox = Box{0, 0, dst.Width(), dst.Height()};
    } else if (src == this) {
        // Within one surface the rectangles may overlap: read from a copy of the source.
        m_selfCopy.resize((size_t)(srcBox.Width() * srcBox.Height()));
        BltCopy(m_pixels + srcBox.top * m_width + srcBox.left, m_width, m_selfCopy.data(), (int)srcBox.Width(),
                (int)srcBox.Width(), (int)srcBox.Height());
        srcPixels = m_selfCopy.data();
        srcPitch = (int)srcBox.Width();
        srcBox = Box{0, 0, srcBox.Width(), srcBox.Height()};
    }
    Draw(dst, visible, srcPixels, srcPitch, srcBox, keyed, src->m_key, m_pixels + visible.top * m_width + visible.left,
         m_width, m_xTable);
    return DD_OK;
}

// The primary surface stands for the screen; with a window on its clipper the
// destination is in screen coordinates and only the window's client area is drawn.
HRESULT Surface::BltToWindow(HWND hWnd, const Box& dst, Surface& src, const Box& srcBox, bool keyed)
{
    POINT origin{};
    SIZE size{};
    if (!platform::WindowClientArea(hWnd, &origin, &size))
        return DD_OK; // no window to show it in: nothing is visible
    // Keyed pixels would have to keep what the window shows, which is not ours to read.
    if (keyed)
        return DDERR_INVALIDPARAMS;
    Box client{origin.x, origin.y, (int64_t)origin.x + size.cx, (int64_t)origin.y + size.cy};
    Box visible = Intersect(dst, client);
    if (visible.Empty())
        return DD_OK;
    const int width = (int)visible.Width();
    const int height = (int)visible.Height();
    const int x = (int)(visible.left - origin.x);
    const int y = (int)(visible.top - origin.y);

    if (dst.Width() == srcBox.Width() && dst.Height() == srcBox.Height()) {
        // One to one: the window takes the pixels straight from the source.
        const uint32_t* first = src.m_pixels + (srcBox.top + visible.top - dst.top) * src.m_width +
                                (srcBox.left + visible.left - dst.left);
        const platform::ShownChanges changes = ShowingChanges(hWnd, dst, visible, src, srcBox);
        platform::WindowShowChangedPixels(hWnd, x, y, width, height, first, src.m_width, changes);
        return DD_OK;
    }
    m_shown.picture = 0;
    m_staging.resize((size_t)width * height);
    Draw(dst, visible, src.m_pixels, src.m_width, srcBox, false, 0, m_staging.data(), width, m_xTable);
    platform::WindowShowPixels(hWnd, x, y, width, height, m_staging.data(), width);
    return DD_OK;
}

// A new number for the picture about to be shown one to one, and what changed since the
// last one when that was the same source in the same place: the tiles written on the
// source since, as runs of tiles row by row (a run right under one just like it joins
// it), in the coordinates of the block shown.
platform::ShownChanges Surface::ShowingChanges(HWND hWnd, const Box& dst, const Box& visible, Surface& src,
                                               const Box& srcBox)
{
    platform::ShownChanges changes;
    changes.picture = ++g_lastStamp;
    if (m_shown.picture != 0 && src.m_freshSince == m_shown.picture && !src.m_freshAll && src.Settled() &&
        m_shown.wnd == hWnd && m_shown.dst == dst && m_shown.visible == visible && m_shown.srcBox == srcBox) {
        // Source pixel (sx, sy) is at (sx - dx, sy - dy) in the block.
        const int64_t dx = srcBox.left + visible.left - dst.left, dy = srcBox.top + visible.top - dst.top;
        const int64_t width = visible.Width(), height = visible.Height();
        m_changedRects.clear();
        for (int r = 0; r < src.m_tileRows; ++r) {
            const int64_t top = std::max<int64_t>(((int64_t)r << kTileShift) - dy, 0);
            const int64_t bottom =
                std::min<int64_t>(std::min<int64_t>((int64_t)(r + 1) << kTileShift, src.m_height) - dy, height);
            for (int w = 0; w < src.m_tileWords && top < bottom; ++w) {
                uint64_t bits = src.m_fresh[(size_t)r * src.m_tileWords + w];
                while (bits) {
                    const int first = __builtin_ctzll(bits);
                    const uint64_t from = bits >> first;
                    const int count = ~from == 0 ? 64 - first : __builtin_ctzll(~from);
                    bits = first + count >= 64 ? 0 : bits & ~(((1ull << count) - 1) << first);
                    const int64_t left = std::max<int64_t>(((int64_t)(w * 64 + first) << kTileShift) - dx, 0);
                    const int64_t right = std::min<int64_t>(
                        std::min<int64_t>((int64_t)(w * 64 + first + count) << kTileShift, src.m_width) - dx, width);
                    if (left >= right)
                        continue;
                    auto above = std::find_if(m_changedRects.begin(), m_changedRects.end(), [&](const RECT& a) {
                        return a.left == left && a.right == right && a.bottom == top;
                    });
                    if (above != m_changedRects.end())
                        above->bottom = (LONG)bottom;
                    else
                        m_changedRects.push_back(RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom});
                }
            }
        }
        changes.since = m_shown.picture;
        changes.rects = m_changedRects.data();
        changes.count = (int)m_changedRects.size();
    }
    m_shown.picture = changes.picture;
    m_shown.wnd = hWnd;
    m_shown.dst = dst;
    m_shown.visible = visible;
    m_shown.srcBox = srcBox;
    // From here on the source counts what is written on it anew.
    std::fill(src.m_fresh.begin(), src.m_fresh.end(), 0);
    src.m_freshAll = !src.Settled();
    src.m_freshSince = changes.picture;
    return changes;
}

// Fills `visible` (a part of `dst`, written at `out`) with srcBox scaled onto dst.
void Surface::Draw(const Box& dst, const Box& visible, const uint32_t* srcPixels, int srcPitch, const Box& srcBox,
                   bool keyed, uint32_t key, uint32_t* out, int outPitch, std::vector<int>& xTable)
{
    const int width = (int)visible.Width();
    const int height = (int)visible.Height();

    if (dst.Width() == srcBox.Width() && dst.Height() == srcBox.Height()) {
        const uint32_t* first =
            srcPixels + (srcBox.top + visible.top - dst.top) * srcPitch + (srcBox.left + visible.left - dst.left);
        if (keyed)
            BltCopyKeyed(first, srcPitch, out, outPitch, width, height, key);
        else
            BltCopy(first, srcPitch, out, outPitch, width, height);
        return;
    }

    xTable.resize((size_t)width);
    for (int x = 0; x < width; ++x)
        xTable[x] = (int)NearestSource(visible.left - dst.left + x, srcBox.Width(), dst.Width());
    RowMap rows{visible.top - dst.top, srcBox.Height(), dst.Height()};
    const uint32_t* first = srcPixels + srcBox.top * srcPitch + srcBox.left;
    if (keyed)
        BltStretchKeyed(first, srcPitch, out, outPitch, width, height, xTable.data(), rows, key);
    else
        BltStretch(first, srcPitch, out, outPitch, width, height, xTable.data(), rows);
}

class DirectDraw final : public Counted<IDirectDraw> {
public:

    // Windowed drawing on the shared desktop is the only mode there is.
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }

    HRESULT CreateSurface(DDSURFACEDESC* lpDesc, IDirectDrawSurface** lplpSurface, void* pUnkOuter) override
    {
        if (!lplpSurface)
            return DDERR_INVALIDPARAMS;
        *lplpSurface = nullptr;
        if (g_surfaceCallsUntilFailure > 0 && --g_surfaceCallsUntilFailure == 0)
            return DDERR_OUTOFMEMORY;
        if (!lpDesc || lpDesc->dwSize != sizeof(DDSURFACEDESC) || pUnkOuter)
            return DDERR_INVALIDPARAMS;

        DWORD caps = (lpDesc->dwFlags & DDSD_CAPS) ? lpDesc->ddsCaps.dwCaps : DDSCAPS_OFFSCREENPLAIN;
        const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
        int64_t width = 0, height = 0;
        if (primary) {
            width = GetSystemMetrics(SM_CXSCREEN);
            height = GetSystemMetrics(SM_CYSCREEN);
        } else {
            if ((lpDesc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
                return DDERR_INVALIDPARAMS;
            width = lpDesc->dwWidth;
            height = lpDesc->dwHeight;
        }
        if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
            return DDERR_INVALIDPARAMS;
        // calloc leaves untouched pages unmapped, so a screen-sized primary costs little.
        uint32_t* pixels = (uint32_t*)calloc((size_t)width * (size_t)height, sizeof(uint32_t));
        if (!pixels)
            return DDERR_OUTOFMEMORY;
        *lplpSurface = new Surface(pixels, (int)width, (int)height, caps, primary);
        return DD_OK;
    }

    HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** lplpClipper, void* pUnkOuter) override
    {
        if (!lplpClipper)
            return DDERR_INVALIDPARAMS;
        *lplpClipper = nullptr;
        if (dwFlags != 0 || pUnkOuter)
            return DDERR_INVALIDPARAMS;
        *lplpClipper = new Clipper();
        return DD_OK;
    }

private:
};

} // namespace

HRESULT DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, void* pUnkOuter)
{
    if (!lplpDD)
        return DDERR_INVALIDPARAMS;
    *lplpDD = nullptr;
    if (lpGUID || pUnkOuter)
        return DDERR_INVALIDPARAMS; // only the default driver exists
    if (g_failDirectDrawCreate)
        return DDERR_GENERIC;
    *lplpDD = new DirectDraw();
    return DD_OK;
}

namespace platform::test {

void FailDirectDrawCreate(bool fail)
{
    g_failDirectDrawCreate = fail;
}

void FailSurfaceCreation(int nth)
{
    g_surfaceCallsUntilFailure = nth > 0 ? nth : 0;
}

void LoseSurface(IDirectDrawSurface* surface)
{
    if (Surface* s = dynamic_cast<Surface*>(surface))
        s->Lose();
}

int LiveObjects()
{
    return g_liveObjects;
}

} // namespace platform::test
