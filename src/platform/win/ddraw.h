// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// DirectDraw (version 1 interfaces) as the game uses it: software surfaces of 32-bit
// pixels, scaled and colour-keyed blits, device contexts on surfaces, a clipper that
// sends blits on the primary surface to a window.
#pragma once

#include "platform/win/win.h"

// --- results -------------------------------------------------------------------
#define DD_OK ((HRESULT)0)
#define DDERR_GENERIC ((HRESULT)0x80004005u)
#define DDERR_INVALIDPARAMS ((HRESULT)0x80070057u)
#define DDERR_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096u)
#define DDERR_NOCLIPPERATTACHED ((HRESULT)0x887600DDu) // unused by the game
#define DDERR_SURFACELOST ((HRESULT)0x887601C2u)
#define DDERR_NODC ((HRESULT)0x8876024Bu)
#define DDERR_CANTCREATEDC ((HRESULT)0x88760249u)
#define DDERR_NOTFOUND ((HRESULT)0x887600FFu)

#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)

// --- flags -----------------------------------------------------------------------
#define DDSCL_NORMAL 0x00000008u

#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u

#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u

#define DDCKEY_SRCBLT 0x00000008u

#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_WAIT 0x01000000u

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};

// Laid out as the 32-bit Windows record (108 bytes); the surface-pointer slot is
// kept as a 32-bit word since nothing here locks surfaces.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    DWORD dwSurfaceReserved;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
static_assert(sizeof(DDSURFACEDESC) == 108, "DDSURFACEDESC keeps its classic size");

struct DDBLTFX; // effects are never used; always passed as null

class IDirectDrawSurface;
class IDirectDrawClipper;

class IDirectDraw {
public:
    virtual ~IDirectDraw() = default;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    virtual HRESULT CreateSurface(DDSURFACEDESC* lpDesc, IDirectDrawSurface** lplpSurface, void* pUnkOuter) = 0;
    virtual HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** lplpClipper, void* pUnkOuter) = 0;
};

class IDirectDrawClipper {
public:
    virtual ~IDirectDrawClipper() = default;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) = 0;
    virtual HWND GetHWndForBlit() const = 0;
};

// One sprite of a batch (IDirectDrawSurface::BltSprites): the whole of `src` into `dest`.
struct SPRITEBLT {
    RECT dest;
    IDirectDrawSurface* src;
};

class IDirectDrawSurface {
public:
    virtual ~IDirectDrawSurface() = default;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Scales lpSrcRect of the source into lpDestRect of this surface (nearest
    // neighbour). Null rectangles mean the whole surface. With DDBLT_KEYSRC, source
    // pixels equal to the source colour key are skipped. Without a clipper a
    // destination not wholly inside the surface, or an empty one, draws nothing.
    virtual HRESULT Blt(LPRECT lpDestRect, IDirectDrawSurface* lpSrc, LPRECT lpSrcRect, DWORD dwFlags,
                        DDBLTFX* lpFx) = 0;
    virtual HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* lpKey) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* lpDesc) = 0;
    virtual HRESULT GetDC(HDC* lphDC) = 0;
    virtual HRESULT ReleaseDC(HDC hDC) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* lpClipper) = 0;

    // Not a DirectDraw method: Blt(&s.dest, s.src, NULL, DDBLT_WAIT | DDBLT_KEYSRC, NULL)
    // for each of the count sprites in turn, drawing the same pixels and answering the
    // same, in one call. It stops at the first blit that does not answer DD_OK and
    // returns that answer, with *lpDone the number of sprites drawn before it (all of
    // them when it returns DD_OK).
    virtual HRESULT BltSprites(const SPRITEBLT* lpSprites, int count, int* lpDone) = 0;

    // Pixel access for the platform layer and tests (not a DirectDraw method).
    // Pixels are 0x00RRGGBB in 32-bit words; the top byte is ignored everywhere.
    // Pixels() is for writing, as a Lock: writes through the pointer must come before
    // the surface is next used (blitted into or from, given a device context), since
    // other surfaces may remember what it held. ReadPixels() is for looking only.
    virtual uint32_t* Pixels() = 0;
    virtual const uint32_t* ReadPixels() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int PitchPixels() const = 0; // words per row
};

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

struct GUID;
HRESULT DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, void* pUnkOuter);
