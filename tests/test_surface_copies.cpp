// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-surface copies that only restore what changed: whatever wrote to the copy (or to
// the surface it copies) in between, the next whole copy leaves exactly the pixels a
// plain copy would.
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "support/SurfaceTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Sizes that are not a whole number of tracking tiles, so edge tiles are partial; wide
// enough for more than 64 tiles a row.
const int kWidth = 531;
const int kHeight = 37;

uint32_t BoardPixel(int x, int y)
{
    return 0x010000u * (uint32_t)(x * 3 % 251) + 0x000100u * (uint32_t)(y * 7 % 253) + 0x40u;
}

class SurfaceCopyTest : public SurfaceTest {
protected:
    void SetUp() override
    {
        SurfaceTest::SetUp();
        if (HasFatalFailure())
            return;
        m_board = Offscreen(kWidth, kHeight);
        m_back = Offscreen(kWidth, kHeight);
        m_sprite = Offscreen(20, 20);
        ASSERT_TRUE(m_board && m_back && m_sprite);
        uint32_t* board = m_board->Pixels();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                board[y * kWidth + x] = BoardPixel(x, y);
        uint32_t* sprite = m_sprite->Pixels();
        for (int i = 0; i < 400; ++i)
            sprite[i] = i % 5 == 0 ? 0 : 0xF00000u + (uint32_t)i;
        DDCOLORKEY key{0, 0};
        m_sprite->SetColorKey(DDCKEY_SRCBLT, &key);
    }
    HRESULT CopyBoard() { return m_back->Blt(nullptr, m_board, nullptr, DDBLT_WAIT, nullptr); }
    static std::vector<uint32_t> Read(IDirectDrawSurface* s)
    {
        std::vector<uint32_t> out(s->ReadPixels(), s->ReadPixels() + (size_t)s->Width() * s->Height());
        for (uint32_t& p : out)
            p &= 0xFFFFFFu;
        return out;
    }

    IDirectDrawSurface* m_board = nullptr;
    IDirectDrawSurface* m_back = nullptr;
    IDirectDrawSurface* m_sprite = nullptr;
};

void Text(IDirectDrawSurface* s, int x, int y, int mode)
{
    HDC hdc = nullptr;
    ASSERT_EQ(s->GetDC(&hdc), DD_OK);
    SetBkMode(hdc, mode);
    SetBkColor(hdc, RGB(0, 0, 255));
    SetTextColor(hdc, RGB(255, 255, 0));
    EXPECT_TRUE(TextOutA(hdc, x, y, "88", 2));
    EXPECT_EQ(s->ReleaseDC(hdc), DD_OK);
}

void Blit(IDirectDrawSurface* to, RECT dst, IDirectDrawSurface* from, const RECT* src, DWORD flags)
{
    RECT srcCopy = src ? *src : RECT{};
    EXPECT_EQ(to->Blt(&dst, from, src ? &srcCopy : nullptr, flags, nullptr), DD_OK);
}

// Every way pixels of a surface can be written.
struct WritePath {
    const char* name;
    std::function<void(IDirectDrawSurface* target, IDirectDrawSurface* sprite)> write;
};

std::vector<WritePath> WritePaths()
{
    return {
        {"plain blit", [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             RECT src{0, 0, 10, 10};
             Blit(t, RECT{3, 4, 13, 14}, s, &src, DDBLT_WAIT);
         }},
        {"keyed blit across tile edges", [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             RECT src{5, 5, 15, 15};
             Blit(t, RECT{50, 26, 60, 36}, s, &src, DDBLT_WAIT | DDBLT_KEYSRC);
         }},
        {"scaled keyed blit into the last pixels", [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             Blit(t, RECT{kWidth - 10, kHeight - 10, kWidth, kHeight}, s, nullptr, DDBLT_WAIT | DDBLT_KEYSRC);
         }},
        {"plain blit across the 512th column", [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             RECT src{0, 0, 16, 10};
             Blit(t, RECT{503, 4, 519, 14}, s, &src, DDBLT_WAIT);
         }},
        {"a batch of sprites, shrunk and one to one, across the 512th column",
         [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             const SPRITEBLT sprites[] = {{{505, 3, 515, 13}, s}, {{40, 10, 60, 30}, s}, {{3, 20, 13, 30}, s}};
             int done = 0;
             EXPECT_EQ(t->BltSprites(sprites, 3, &done), DD_OK);
             EXPECT_EQ(done, 3);
         }},
        {"blit within the surface", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             RECT src{0, 0, 20, 9};
             Blit(t, RECT{30, 20, 50, 29}, t, &src, DDBLT_WAIT);
         }},
        {"clipped blit half outside", [](IDirectDrawSurface* t, IDirectDrawSurface* s) {
             IDirectDrawClipper* clipper = nullptr;
             IDirectDraw* dd = nullptr;
             ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
             ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
             t->SetClipper(clipper);
             Blit(t, RECT{-8, 30, 12, 50}, s, nullptr, DDBLT_WAIT);
             t->SetClipper(nullptr);
             clipper->Release();
             dd->Release();
         }},
        {"transparent text", [](IDirectDrawSurface* t, IDirectDrawSurface*) { Text(t, 20, 8, TRANSPARENT); }},
        {"opaque text off the right edge", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             Text(t, kWidth - 6, 2, OPAQUE);
         }},
        {"BitBlt from a memory context", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             HDC hdc = nullptr;
             ASSERT_EQ(t->GetDC(&hdc), DD_OK);
             HDC memory = CreateCompatibleDC(hdc);
             // The stock 1 x 1 black bitmap, copied to one pixel.
             EXPECT_TRUE(BitBlt(hdc, 40, 17, 1, 1, memory, 0, 0, SRCCOPY));
             DeleteDC(memory);
             EXPECT_EQ(t->ReleaseDC(hdc), DD_OK);
         }},
        {"StretchDIBits", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             // A 2 x 1 picture of two colours, stretched over 6 x 3 pixels.
             const unsigned char bits[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0};
             BITMAPINFO info{};
             info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
             info.bmiHeader.biWidth = 2;
             info.bmiHeader.biHeight = 1;
             info.bmiHeader.biPlanes = 1;
             info.bmiHeader.biBitCount = 24;
             info.bmiHeader.biCompression = BI_RGB;
             HDC hdc = nullptr;
             ASSERT_EQ(t->GetDC(&hdc), DD_OK);
             EXPECT_EQ(StretchDIBits(hdc, 9, 25, 6, 3, 0, 0, 2, 1, bits, &info, DIB_RGB_COLORS, SRCCOPY), 1);
             EXPECT_EQ(t->ReleaseDC(hdc), DD_OK);
         }},
        {"direct pixel write", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             t->Pixels()[22 * t->PitchPixels() + 33] = 0x123456;
         }},
        {"lost and restored", [](IDirectDrawSurface* t, IDirectDrawSurface*) {
             platform::test::LoseSurface(t);
             EXPECT_EQ(t->Restore(), DD_OK);
             // Restored pixels are undefined until redrawn; here some are.
             t->Pixels()[0] = 0x654321;
         }},
    };
}

// The copy written over in all sorts of ways, then copied over again, is the board.
TEST_F(SurfaceCopyTest, EveryWriteToTheCopyIsUndoneByTheNextWholeCopy)
{
    const std::vector<uint32_t> board = Read(m_board);
    for (const WritePath& path : WritePaths()) {
        SCOPED_TRACE(path.name);
        ASSERT_EQ(CopyBoard(), DD_OK);
        ASSERT_EQ(Read(m_back), board);
        path.write(m_back, m_sprite);
        ASSERT_NE(Read(m_back), board) << "the write changed nothing, so proves nothing";
        ASSERT_EQ(CopyBoard(), DD_OK);
        EXPECT_EQ(Read(m_back), board);
        // Twice in a row: what the restoring copy itself wrote is not left marked wrongly.
        path.write(m_back, m_sprite);
        ASSERT_EQ(CopyBoard(), DD_OK);
        EXPECT_EQ(Read(m_back), board);
    }
}

// A change to the board itself is never missed: the next whole copy takes all of it.
TEST_F(SurfaceCopyTest, EveryWriteToTheBoardReachesTheNextWholeCopy)
{
    for (const WritePath& path : WritePaths()) {
        SCOPED_TRACE(path.name);
        ASSERT_EQ(CopyBoard(), DD_OK);
        const std::vector<uint32_t> before = Read(m_board);
        path.write(m_board, m_sprite);
        const std::vector<uint32_t> after = Read(m_board);
        ASSERT_NE(after, before) << "the write changed nothing, so proves nothing";
        ASSERT_EQ(CopyBoard(), DD_OK);
        EXPECT_EQ(Read(m_back), after);
    }
}

// A device context held across a whole copy: what it draws before the copy is covered by
// it, and what it draws after is undone by the next one, on either surface.
TEST_F(SurfaceCopyTest, AContextHeldAcrossACopyIsStillSeen)
{
    ASSERT_EQ(CopyBoard(), DD_OK);
    HDC hdc = nullptr;
    ASSERT_EQ(m_back->GetDC(&hdc), DD_OK);
    SetTextColor(hdc, RGB(0, 0, 255));
    EXPECT_TRUE(TextOutA(hdc, 12, 4, "7", 1));
    ASSERT_NE(Read(m_back), Read(m_board)) << "the text changed nothing, so proves nothing";
    ASSERT_EQ(CopyBoard(), DD_OK);
    EXPECT_EQ(Read(m_back), Read(m_board));
    EXPECT_EQ(m_back->ReleaseDC(hdc), DD_OK);

    ASSERT_EQ(CopyBoard(), DD_OK);
    ASSERT_EQ(m_back->GetDC(&hdc), DD_OK);
    ASSERT_EQ(CopyBoard(), DD_OK);
    SetTextColor(hdc, RGB(255, 0, 0));
    EXPECT_TRUE(TextOutA(hdc, 2, 2, "7", 1));
    EXPECT_EQ(m_back->ReleaseDC(hdc), DD_OK);
    ASSERT_EQ(CopyBoard(), DD_OK);
    EXPECT_EQ(Read(m_back), Read(m_board));

    // The board drawn on through a context while the copy is made from it twice.
    ASSERT_EQ(m_board->GetDC(&hdc), DD_OK);
    ASSERT_EQ(CopyBoard(), DD_OK);
    SetTextColor(hdc, RGB(0, 255, 0));
    EXPECT_TRUE(TextOutA(hdc, 30, 10, "7", 1));
    ASSERT_EQ(CopyBoard(), DD_OK);
    EXPECT_EQ(Read(m_back), Read(m_board));
    EXPECT_EQ(m_board->ReleaseDC(hdc), DD_OK);
}

// Copies from another board of the same size, or back and forth, never take one board's
// pixels for another's.
TEST_F(SurfaceCopyTest, CopiesFromAnotherBoardAreWhole)
{
    IDirectDrawSurface* other = Offscreen(kWidth, kHeight);
    uint32_t* pixels = other->Pixels();
    for (int i = 0; i < kWidth * kHeight; ++i)
        pixels[i] = 0x00FF00u + (uint32_t)i;
    ASSERT_EQ(CopyBoard(), DD_OK);
    Blit(m_back, RECT{1, 1, 11, 11}, m_sprite, nullptr, DDBLT_WAIT);
    ASSERT_EQ(m_back->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Read(m_back), Read(other));
    ASSERT_EQ(CopyBoard(), DD_OK);
    EXPECT_EQ(Read(m_back), Read(m_board));
    // The board copied from the back and the back from the board: both settle as one.
    Blit(m_back, RECT{40, 2, 50, 12}, m_sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC);
    ASSERT_EQ(m_board->Blt(nullptr, m_back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    Blit(m_board, RECT{5, 20, 15, 30}, m_sprite, nullptr, DDBLT_WAIT);
    ASSERT_EQ(CopyBoard(), DD_OK);
    EXPECT_EQ(Read(m_back), Read(m_board));
}

} // namespace
