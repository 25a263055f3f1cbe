// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Software DirectDraw: surfaces of 32-bit pixels, nearest-neighbour scaled and
// colour-keyed blits, device contexts on surfaces, and a clipper that sends blits on
// the primary surface into a window through the window bridge. This file keeps the
// contract (checks, results, which blit is which); the pixel loops are blit*.cpp and
// what a surface remembers to draw less is surface_caches.cpp.
#include "platform/win/ddraw.h"

#include "platform/win/blit.h"
#include "platform/win/ddraw_hooks.h"
#include "platform/win/gdi.h"
#include "platform/win/surface_caches.h"
#include "platform/win/window_bridge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

using platform::blit::Box;
using platform::blit::ChangedTiles;
using platform::blit::Contains;
using platform::blit::Intersect;
using platform::blit::Rows;
using platform::blit::ScaledCopies;
using platform::blit::Scaling;

// A keyed sprite's pixels at `out`: from its scaled copy when it is drawn at another size
// (`ready`), else straight from its source, its key left out.
TESSVAN_BLIT_INLINE void CopySprite(uint32_t* out, int pitch, int width, int height, const ScaledCopies::Copy* ready,
                                    const uint32_t* src, int srcPitch, uint32_t key)
{
    if (ready)
        platform::blit::CopyMasked(Rows{ready->opaque.data(), width, out, pitch, width, height}, ready->keep.data());
    else
        platform::blit::CopyKeyed(Rows{src, srcPitch, out, pitch, width, height}, key);
}

// Larger requests are taken as corrupt descriptions rather than honoured.
const int kMaxSurfaceSide = 16384;

// Description flags the game never passes but a full description reports.
const DWORD kDescPixelFormat = 0x00001000u;
const DWORD kDescSourceKey = 0x00010000u;
const DWORD kPixelFormatRgb = 0x00000040u;

int g_liveObjects = 0;
bool g_failDirectDrawCreate = false;
int g_surfaceCallsUntilFailure = 0;

Box ToBox(const RECT& r)
{
    return Box{r.left, r.top, r.right, r.bottom};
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
          m_stamp(platform::blit::NewStamp()), m_tiles(width, height), m_fresh(width, height)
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


    HRESULT Blt(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags, DDBLTFX*) override
    {
        // A keyed sprite is drawn once per body segment each frame: it goes the short way.
        if (lpDestRect && lpSrc && (dwFlags & DDBLT_KEYSRC)) {
            Surface* src = AsSurface(lpSrc);
            if (src && BltSprite(*lpDestRect, *src, lpSrcRect))
                return DD_OK;
        }
        return BltAny(lpDestRect, lpSrc, lpSrcRect, dwFlags);
    }

    HRESULT BltSprites(const SPRITEBLT* lpSprites, int count, int* lpDone) override;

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
    // Every surface is one of ours; the type test is cheaper than a dynamic_cast.
    static Surface* AsSurface(IDirectDrawSurface* surface)
    {
        return surface && typeid(*surface) == typeid(Surface) ? static_cast<Surface*>(surface) : nullptr;
    }
    Box Bounds() const { return Box{0, 0, m_width, m_height}; }
    TESSVAN_BLIT_INLINE const ScaledCopies::Copy* Scaled(const Box& from, int64_t width, int64_t height)
    {
        return m_scaled.Get(m_pixels, m_width, from, width, height, m_hasKey ? &m_key : nullptr);
    }
    TESSVAN_BLIT_INLINE void DropScaledCopies()
    {
        if (!m_scaled.Empty())
            m_scaled.Clear();
    }

    // The pixels are about to change, or have changed, in ways not known here.
    TESSVAN_BLIT_INLINE void Changed()
    {
        m_stamp = platform::blit::NewStamp();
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
    TESSVAN_BLIT_INLINE void Written(const Box& box)
    {
        Changed();
        if (!box.Empty())
            MarkWritten(box);
    }
    // The tiles under `box` (inside the surface, not empty) as written, the stamp aside.
    TESSVAN_BLIT_INLINE void MarkWritten(const Box& box)
    {
        if (m_copyOf != 0)
            ChangedTiles::MarkBoth(m_tiles, m_fresh, box);
        else
            m_fresh.Mark(box);
    }
    // Whether another surface may take this one's pixels as known from its stamp: not
    // while a device context may be drawing on them unseen.
    bool Settled() const { return m_dc == nullptr; }
    HRESULT CopyWhole(const Surface& src);
    bool BltSprite(const RECT& dest, Surface& src, const RECT* srcRect);
    struct SpriteSource;
    bool LoadSpriteSource(SpriteSource& source, IDirectDrawSurface* given, int width, int height);
    [[gnu::noinline]] HRESULT BltAny(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags);
    HRESULT BltToWindow(HWND hWnd, const Box& dst, Surface& src, const Box& srcBox, bool keyed);
    platform::ShownChanges ShowingChanges(HWND hWnd, const Box& dst, const Box& visible, Surface& src,
                                          const Box& srcBox);

    uint32_t* m_pixels;
    int m_width;
    int m_height;
    DWORD m_caps;
    bool m_primary;
    bool m_lost = false;
    bool m_hasKey = false;
    uint32_t m_key = 0;
    IDirectDrawClipper* m_clipper = nullptr;
    HDC m_dc = nullptr;
    // Reused between blits so that steady drawing allocates nothing.
    std::vector<int> m_xTable;
    std::vector<uint32_t> m_staging;
    std::vector<uint32_t> m_selfCopy;
    // Sprites are drawn at the same few sizes every frame: each scaling is done once,
    // and forgotten whenever the pixels may have changed.
    ScaledCopies m_scaled;

    // The stamp of these pixels as they are now.
    uint64_t m_stamp;
    // While non-zero: these pixels are those of the surface state with this stamp,
    // except in the tiles marked in m_tiles. A whole-surface copy from that state then
    // only needs to restore the marked tiles.
    uint64_t m_copyOf = 0;
    ChangedTiles m_tiles;
    // The tiles written since this surface was last shown in a window, as the picture
    // with number m_freshSince (0: never); all of them once unknown writes happened.
    ChangedTiles m_fresh;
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

// src, of the same size, copied over the whole of this surface: when these pixels
// already are src's except in the marked tiles, only those are copied back.
HRESULT Surface::CopyWhole(const Surface& src)
{
    // Not while a context is out on either: what it drew is not marked yet.
    if (m_copyOf != 0 && m_copyOf == src.m_stamp && src.Settled() && Settled() && !m_tiles.MostMarked()) {
        m_tiles.CopyMarked(src.m_pixels, m_pixels, m_fresh);
    } else {
        platform::blit::Copy(Rows{src.m_pixels, src.m_width, m_pixels, m_width, m_width, m_height});
        m_tiles.Clear();
        m_freshAll = true;
    }
    Changed();
    // With a context out, what it draws next is not seen until it is released.
    m_copyOf = src.Settled() && Settled() ? src.m_stamp : 0;
    return DD_OK;
}

// A keyed blit wholly inside a surface without a clipper, from another surface: what
// BltAny would do in that case, with only the checks it needs. False, having done
// nothing, for any other blit (or a failing one): BltAny then takes it and answers.
TESSVAN_BLIT_INLINE bool Surface::BltSprite(const RECT& dest, Surface& src, const RECT* srcRect)
{
    if (m_lost || m_clipper || src.m_lost || !src.m_hasKey || &src == this)
        return false;
    const Box dst = ToBox(dest);
    const Box srcBox = srcRect ? ToBox(*srcRect) : src.Bounds();
    if (dst.Empty() || !Contains(Bounds(), dst) || srcBox.Empty() || !Contains(src.Bounds(), srcBox))
        return false;
    const int width = (int)dst.Width(), height = (int)dst.Height();
    const bool scaled = width != srcBox.Width() || height != srcBox.Height();
    const ScaledCopies::Copy* ready = scaled ? src.Scaled(srcBox, width, height) : nullptr;
    if (scaled && !ready)
        return false; // too large to keep scaled: drawn pixel by pixel
    Written(dst);
    CopySprite(m_pixels + dst.top * m_width + dst.left, m_width, width, height, ready,
               src.m_pixels + srcBox.top * src.m_width + srcBox.left, src.m_width, src.m_key);
    return true;
}

// What a batch of sprites needs of one source drawn at one size, found at its first
// sprite: the body's few colours then come from here rather than each from its checks.
struct Surface::SpriteSource {
    IDirectDrawSurface* given = nullptr;
    int width = 0, height = 0;
    // False: its sprites are drawn by Blt, which answers for them.
    bool shortWay = false;
    const ScaledCopies::Copy* ready = nullptr; // null: drawn one to one
    const uint32_t* pixels = nullptr;
    int pitch = 0;
    uint32_t key = 0;
};

// Fills `source` for `given` drawn at width x height (both positive, inside this surface,
// which is neither lost nor clipped): the short way when BltSprite would take it.
bool Surface::LoadSpriteSource(SpriteSource& source, IDirectDrawSurface* given, int width, int height)
{
    source = SpriteSource{};
    source.given = given;
    source.width = width;
    source.height = height;
    Surface* src = AsSurface(given);
    if (!src || src->m_lost || !src->m_hasKey || src == this)
        return false;
    const Box srcBox = src->Bounds();
    if (width != srcBox.Width() || height != srcBox.Height()) {
        source.ready = src->Scaled(srcBox, width, height);
        if (!source.ready)
            return false; // too large to keep scaled: drawn pixel by pixel
    }
    source.pixels = src->m_pixels;
    source.pitch = src->m_width;
    source.key = src->m_key;
    source.shortWay = true;
    return true;
}

HRESULT Surface::BltSprites(const SPRITEBLT* lpSprites, int count, int* lpDone)
{
    int done = 0;
    HRESULT result = DD_OK;
    if (count < 0 || (count > 0 && !lpSprites)) {
        result = DDERR_INVALIDPARAMS;
    } else if (m_lost || m_clipper) {
        for (; done < count; ++done) {
            RECT dest = lpSprites[done].dest;
            result = Blt(&dest, lpSprites[done].src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
            if (result != DD_OK)
                break;
        }
    } else {
        // A few sources at a time: the body's colours take turns.
        const int kSources = 4;
        SpriteSource sources[kSources];
        int nextSource = 0;
        bool stamped = false; // whether these pixels have had their new stamp since Blt last ran
        // Read once: the compiler cannot tell that the pixels written do not change them.
        uint32_t* const pixels = m_pixels;
        const int64_t surfaceWidth = m_width, surfaceHeight = m_height;
        for (; done < count; ++done) {
            const SPRITEBLT& sprite = lpSprites[done];
            const RECT& dest = sprite.dest;
            const int64_t width = (int64_t)dest.right - dest.left, height = (int64_t)dest.bottom - dest.top;
            SpriteSource* source = nullptr;
            // Not empty, and wholly inside this surface.
            if (width > 0 && height > 0 && dest.left >= 0 && dest.top >= 0 && dest.right <= surfaceWidth &&
                dest.bottom <= surfaceHeight) {
                for (SpriteSource& known : sources)
                    if (known.given == sprite.src && known.width == width && known.height == height) {
                        source = &known;
                        break;
                    }
                if (!source) {
                    // Another size of a known source may move its scaled copies: forget them.
                    for (SpriteSource& known : sources)
                        if (known.given == sprite.src)
                            known = SpriteSource{};
                    source = &sources[nextSource];
                    nextSource = (nextSource + 1) % kSources;
                    LoadSpriteSource(*source, sprite.src, (int)width, (int)height);
                }
            }
            if (!source || !source->shortWay) {
                RECT copy = dest;
                result = Blt(&copy, sprite.src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
                if (result != DD_OK)
                    break;
                // What Blt did may have changed any surface's scaled copies, and this stamp.
                for (SpriteSource& known : sources)
                    known = SpriteSource{};
                stamped = false;
                continue;
            }
            if (!stamped) {
                Changed();
                stamped = true;
            }
            MarkWritten(Box{dest.left, dest.top, dest.right, dest.bottom});
            CopySprite(pixels + dest.top * surfaceWidth + dest.left, (int)surfaceWidth, source->width, source->height,
                       source->ready, source->pixels, source->pitch, source->key);
        }
    }
    if (lpDone)
        *lpDone = done;
    return result;
}

HRESULT Surface::BltAny(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags)
{
    if (m_lost)
        return DDERR_SURFACELOST;
    Surface* src = AsSurface(lpSrc);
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
    const ScaledCopies::Copy* ready =
        scaled && src != this ? src->Scaled(srcBox, dst.Width(), dst.Height()) : nullptr;
    uint32_t* out = m_pixels + visible.top * m_width + visible.left;
    if (ready && keyed) {
        const int64_t offset = (visible.top - dst.top) * dst.Width() + (visible.left - dst.left);
        platform::blit::CopyMasked(Rows{ready->opaque.data() + offset, (int)dst.Width(), out, m_width,
                                        (int)visible.Width(), (int)visible.Height()},
                                   ready->keep.data() + offset);
        return DD_OK;
    }
    if (ready) {
        srcPixels = ready->pixels.data();
        srcPitch = (int)dst.Width();
        srcBox = Box{0, 0, dst.Width(), dst.Height()};
    } else if (src == this) {
        // Within one surface the rectangles may overlap: read from a copy of the source.
        m_selfCopy.resize((size_t)(srcBox.Width() * srcBox.Height()));
        platform::blit::Copy(Rows{m_pixels + srcBox.top * m_width + srcBox.left, m_width, m_selfCopy.data(),
                                  (int)srcBox.Width(), (int)srcBox.Width(), (int)srcBox.Height()});
        srcPixels = m_selfCopy.data();
        srcPitch = (int)srcBox.Width();
        srcBox = Box{0, 0, srcBox.Width(), srcBox.Height()};
    }
    platform::blit::Draw(Scaling{srcPixels, srcPitch, srcBox, dst, visible, out, m_width},
                         keyed ? &src->m_key : nullptr, m_xTable);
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
    platform::blit::Draw(Scaling{src.m_pixels, src.m_width, srcBox, dst, visible, m_staging.data(), width}, nullptr,
                         m_xTable);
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
    changes.picture = platform::blit::NewStamp();
    if (m_shown.picture != 0 && src.m_freshSince == m_shown.picture && !src.m_freshAll && src.Settled() &&
        m_shown.wnd == hWnd && m_shown.dst == dst && m_shown.visible == visible && m_shown.srcBox == srcBox) {
        // Source pixel (sx, sy) is at (sx - dx, sy - dy) in the block.
        const int64_t dx = srcBox.left + visible.left - dst.left, dy = srcBox.top + visible.top - dst.top;
        const int64_t width = visible.Width(), height = visible.Height();
        m_changedRects.clear();
        src.m_fresh.ForEachRun([&](const Box& run) {
            const int64_t top = std::max<int64_t>(run.top - dy, 0), bottom = std::min<int64_t>(run.bottom - dy, height);
            const int64_t left = std::max<int64_t>(run.left - dx, 0), right = std::min<int64_t>(run.right - dx, width);
            if (left >= right || top >= bottom)
                return;
            auto above = std::find_if(m_changedRects.begin(), m_changedRects.end(), [&](const RECT& a) {
                return a.left == left && a.right == right && a.bottom == top;
            });
            if (above != m_changedRects.end())
                above->bottom = (LONG)bottom;
            else
                m_changedRects.push_back(RECT{(LONG)left, (LONG)top, (LONG)right, (LONG)bottom});
        });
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
    src.m_fresh.Clear();
    src.m_freshAll = !src.Settled();
    src.m_freshSince = changes.picture;
    return changes;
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
