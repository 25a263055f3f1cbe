// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// GDI on surfaces: text placement and colours, character spacing, GBK texts, DIBs
// stretched onto a surface, bitmap resources copied through memory contexts.
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/win/gdi.h"
#include "platform/hooks/test_hooks.h"
#include "support/SurfaceTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test first repaints the whole surface with this value, so any pixel that differs from it
// afterwards was drawn by the call under test.
const uint32_t kBackground = 0x203040; // a dark blue the texts never use
// The surface's 0x00RRGGBB form of yellow. RGB() packs red into the lowest byte, so kYellow is
// 0x00FFFF and the two constants differ although they name one colour.
const uint32_t kYellowPixel = 0xFFFF00;
const COLORREF kYellow = RGB(255, 255, 0);

// A bounding box of changed pixels. It starts inverted (left and top huge, right and bottom -1),
// so the first Add sets all four edges: Add(3, 4) alone gives left 3, top 4, right 4, bottom 5,
// count 1. With count 0 the edges keep their start values, so check count before trusting them.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right/bottom exclusive
    int count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
        ++count;
    }
};

// Gives each test a 200 x 40 offscreen surface filled with kBackground. Drawing goes through the
// surface's own context, and checks read the pixels back through At and Changed.
class SurfaceGdiTest : public SurfaceTest {
protected:
    void SetUp() override
    {
        SurfaceTest::SetUp();
        // An ASSERT inside SetUp only returns from SetUp, so this stops the surface being made
        // when the base fixture has already failed fatally.
        if (HasFatalFailure())
            return;
        m_surface = Offscreen(200, 40);
        ASSERT_NE(m_surface, nullptr);
        FillSurface(kBackground);
    }
    // Fills pitch times height, padding columns included, although Changed only reads up to Width.
    void FillSurface(uint32_t value)
    {
        for (int i = 0; i < m_surface->PitchPixels() * m_surface->Height(); ++i)
            m_surface->Pixels()[i] = value;
    }
    // Indexes by the pitch in pixels, not the width, and masks off the top byte so it cannot
    // affect comparisons with the 0x00RRGGBB constants.
    uint32_t At(IDirectDrawSurface* surface, int x, int y) const
    {
        return surface->Pixels()[y * surface->PitchPixels() + x] & 0xFFFFFF;
    }
    // Where the surface no longer shows the background.
    Box Changed() const
    {
        // Scans every visible pixel, so a stray write anywhere on the surface widens the box.
        Box box;
        for (int y = 0; y < m_surface->Height(); ++y)
            for (int x = 0; x < m_surface->Width(); ++x)
                if (At(m_surface, x, y) != kBackground)
                    box.Add(x, y);
        return box;
    }
    // Draws GBK text on the surface with the given context set-up.
    void Draw(int x, int y, const char* text, void (*setUp)(HDC))
    {
        // The surface allows one context at a time, so Draw always releases it before returning. A
        // failed ASSERT here returns from Draw only, not from the test. A null setUp leaves the
        // new context's defaults, which the opaque test shows to be black on white.
        HDC hdc = nullptr;
        ASSERT_EQ(m_surface->GetDC(&hdc), DD_OK);
        if (setUp)
            setUp(hdc);
        EXPECT_TRUE(TextOutA(hdc, x, y, text, (int)strlen(text)));
        EXPECT_EQ(m_surface->ReleaseDC(hdc), DD_OK);
    }

    IDirectDrawSurface* m_surface = nullptr;
};

void TransparentYellow(HDC hdc)
{
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kYellow);
}

TEST_F(SurfaceGdiTest, TransparentYellowTextIsPureYellowInsideItsCellAndNowhereElse)
{
    // One plain ASCII text and one double-byte GBK text, both held to the same placement and
    // colour rules.
    const char* texts[] = {"GAME OVER", "\xbb\xb6\xd3\xad\xbd\xf8\xc8\xeb\xb5\xda  2\xb9\xd8" /* 欢迎进入第  2关 */};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        FillSurface(kBackground);
        Draw(10, 5, text, TransparentYellow);
        Box ink = Changed();
        // At least 30 ink pixels, so an empty or almost empty draw fails before the edge checks
        // mean anything.
        ASSERT_GT(ink.count, 30);
        // The cell's top-left is the given point; glyphs start close to it.
        EXPECT_GE(ink.left, 10);
        EXPECT_LE(ink.left, 13);
        EXPECT_GE(ink.top, 5);
        EXPECT_LE(ink.top, 10);
        EXPECT_LE(ink.bottom, 5 + 16);
        // Every pixel must be either untouched or exactly yellow: transparent mode leaves the
        // background alone and no blended edge colours are allowed.
        for (int y = 0; y < m_surface->Height(); ++y)
            for (int x = 0; x < m_surface->Width(); ++x) {
                const uint32_t pixel = At(m_surface, x, y);
                ASSERT_TRUE(pixel == kBackground || pixel == kYellowPixel) << "at " << x << "," << y;
            }
    }
}

TEST_F(SurfaceGdiTest, OpaqueTextFillsItsWholeCellWithTheBackgroundColour)
{
    // The null setUp case checks the colours of a new context; the second case sets the colours
    // the start screen uses.
    struct Case {
        const char* name;
        void (*setUp)(HDC);
        uint32_t background, text;
    } cases[] = {
        {"a new context: black on white", nullptr, 0xFFFFFF, 0x000000},
        {"the start screen: yellow on black",
         [](HDC hdc) {
             SetTextColor(hdc, kYellow);
             SetBkColor(hdc, RGB(0, 0, 0));
         },
         0x000000, kYellowPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillSurface(kBackground);
        Draw(20, 10, "Scores", c.setUp);
        Box cell = Changed();
        // With an opaque fill the changed box is the whole cell: it starts exactly at the given
        // point and is 16 pixels high.
        EXPECT_EQ(cell.left, 20);
        EXPECT_EQ(cell.top, 10);
        EXPECT_EQ(cell.bottom - cell.top, 16);
        EXPECT_GT(cell.right - cell.left, 30);
        int textPixels = 0, backgroundPixels = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) {
                uint32_t pixel = At(m_surface, x, y);
                ASSERT_TRUE(pixel == c.background || pixel == c.text) << "at " << x << "," << y;
                (pixel == c.text ? textPixels : backgroundPixels)++;
            }
        // The cell must hold real glyphs (over 20 pixels), and its fill must outnumber them.
        EXPECT_GT(textPixels, 20);
        EXPECT_GT(backgroundPixels, textPixels);
    }
}

TEST_F(SurfaceGdiTest, CharacterExtraWidensTheCellByThatManyPixelsPerCharacter)
{
    // Drawn at x = 0 on a new context (opaque by default), the box's right edge equals the cell
    // width. SetTextCharacterExtra returns the previous spacing, which is 0 on a new context.
    // "Scores" has six characters, so 2 extra pixels each adds 12: a plain width of 48 would
    // become 60.
    Draw(0, 0, "Scores", nullptr);
    const int plain = Changed().right;
    FillSurface(kBackground);
    Draw(0, 0, "Scores", [](HDC hdc) { EXPECT_EQ(SetTextCharacterExtra(hdc, 2), 0); });
    const int spaced = Changed().right;
    EXPECT_EQ(spaced - plain, 6 * 2);

    // Measuring with the same spacing must give the width that was drawn and the 16-pixel cell
    // height.
    HDC hdc = nullptr;
    ASSERT_EQ(m_surface->GetDC(&hdc), DD_OK);
    SetTextCharacterExtra(hdc, 2);
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32A(hdc, "Scores", 6, &extent));
    EXPECT_EQ(extent.cx, spaced);
    EXPECT_EQ(extent.cy, 16);
    m_surface->ReleaseDC(hdc);
}

// Six characters at -20 each take 120 pixels off the cell, more than the glyphs add. Since white
// is drawn nowhere else, any white pixel would come from a fill of a negative-width box.
TEST_F(SurfaceGdiTest, OpaqueTextWhoseSpacingLeavesNoCellFillsNothing)
{
    // A spacing negative enough to make the cell's width negative: the background box
    // is empty, not a fill running backwards over the surface.
    Draw(100, 10, "Scores", [](HDC hdc) {
        SetBkColor(hdc, RGB(255, 255, 255));
        SetTextCharacterExtra(hdc, -20);
    });
    for (int y = 0; y < m_surface->Height(); ++y)
        for (int x = 0; x < m_surface->Width(); ++x)
            ASSERT_NE(At(m_surface, x, y), 0xFFFFFFu) << "at " << x << "," << y;
}

TEST_F(SurfaceGdiTest, CallsOnAMissingOrEndedContextFailWithoutDrawing)
{
    // While one context is out, a second GetDC fails; releasing the same context twice also fails.
    HDC hdc = nullptr;
    ASSERT_EQ(m_surface->GetDC(&hdc), DD_OK);
    HDC second = nullptr;
    EXPECT_TRUE(FAILED(m_surface->GetDC(&second))); // one at a time
    EXPECT_EQ(m_surface->ReleaseDC(hdc), DD_OK);
    EXPECT_TRUE(FAILED(m_surface->ReleaseDC(hdc)));

    // Both a null handle and a released one must fail each call with its own failure value: FALSE,
    // 0 for SetBkMode, CLR_INVALID for SetTextColor, FALSE for DeleteDC.
    for (HDC bad : {HDC(nullptr), hdc}) {
        EXPECT_FALSE(TextOutA(bad, 0, 0, "GAME OVER", 9));
        EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
        EXPECT_EQ(SetTextColor(bad, kYellow), CLR_INVALID);
        EXPECT_FALSE(DeleteDC(bad));
    }
    // None of the failed calls may leave a mark on the surface.
    EXPECT_EQ(Changed().count, 0);
}

TEST(GbkTextTest, ProgramTextsDecodeToTheirChinese)
{
    // %3d pads to three places, so 2 becomes two spaces then 2 and 20 becomes one space then 20,
    // matching the spaces in the expected UTF-8.
    char buffer[128];
    snprintf(buffer, sizeof(buffer),
             "\xb9\xa7\xcf\xb2\xc4\xe3\xcd\xa8\xb9\xfd\xb5\xda%3d\xb9\xd8\xa3\xac\xc4\xfa\xb5\xc4\xd7\xdc\xb7\xd6\xca\xc7"
             "%3d\xbf\xc5", // 恭喜你通过第%3d关，您的总分是%3d颗
             2, 20);
    struct Case {
        const char* gbk;
        const char* utf8;
    } cases[] = {
        {"GAME OVER", "GAME OVER"},
        {buffer, "恭喜你通过第  2关，您的总分是 20颗"},
        {"Tessvan 1.0 \xb0\xe6", "Tessvan 1.0 版"},
        {"\xb3\xd4\xc2\xfa" "10\xbf\xc5\xb9\xfd\xb9\xd8\xa3\xac" "30\xbf\xc5\xbc\xd3\xd2\xbb\xcc\xf5\xc9\xfa\xc3\xfc",
         "吃满10颗过关，30颗加一条生命"},
        {"", ""},
    };
    // The empty case checks that an empty input gives an empty result and not a replacement
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(platform::test::GbkToUtf8(c.gbk), c.utf8);
    // A length cuts the bytes; a lead byte cut off from its trail becomes a replacement.
    EXPECT_EQ(platform::test::GbkToUtf8("Tessvan 1.0 \xb0\xe6", 7), "Tessvan");
    // A length of 7 keeps exactly "Tessvan". In "ab\xb0" the last byte has lost its trail byte, so
    // it becomes the three-byte UTF-8 replacement character U+FFFD.
    EXPECT_EQ(platform::test::GbkToUtf8("ab\xb0", 3), "ab\xEF\xBF\xBD");
}

// --- device-independent bitmaps ------------------------------------------------------

// A 3 x 2 picture, top row first, as 0x00RRGGBB.
const uint32_t kPicture[2][3] = {{0x112233, 0x445566, 0x778899}, {0xAABBCC, 0xDDEEFF, 0x010203}};

// Bottom-up blue-green-red rows padded to 4 bytes; padding filled with junk.
std::vector<unsigned char> BottomUpBits(const uint32_t* topDown, int width, int height)
{
    // Rows round up to a multiple of 4 bytes: width 3 gives 9 bytes, padded to 12; width 1 gives 3
    // bytes, padded to 4.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    // The padding keeps the 0xAB filler, so a reader that steps rows by the packed width instead
    // of the padded pitch picks up wrong colours.
    std::vector<unsigned char> bits((size_t)rowBytes * height, 0xAB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = topDown[y * width + x];
            // Top-down row y is stored as row height - 1 - y, so the picture's bottom row comes
            // first in memory.
            unsigned char* p = &bits[(size_t)(height - 1 - y) * rowBytes + x * 3];
            // Each pixel is stored blue, green, red, lowest byte first.
            p[0] = pixel & 0xFF;
            p[1] = (pixel >> 8) & 0xFF;
            p[2] = (pixel >> 16) & 0xFF;
        }
    return bits;
}

// The header is zeroed so that biSizeImage is 0 and no colour table is used. A positive height
// declares the rows bottom-up.
BITMAPINFO DibHeader(int width, int height)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The expected colour is the nearest source pixel by integer scaling. At twice the size, (x 5, y
// 3) maps to column 15 / 6 = 2 and row 6 / 4 = 1, which is kPicture[1][2]. StretchDIBits returns
// the number of scan lines, 2.
TEST_F(SurfaceGdiTest, StretchDIBitsDrawsABottomUpPictureUprightExactlyAndStretched)
{
    const std::vector<unsigned char> bits = BottomUpBits(&kPicture[0][0], 3, 2);
    const BITMAPINFO info = DibHeader(3, 2);
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"one to one", 3, 2}, {"twice the size", 6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirectDrawSurface* target = Offscreen(c.width, c.height);
        HDC hdc = nullptr;
        ASSERT_EQ(target->GetDC(&hdc), DD_OK);
        EXPECT_EQ(StretchDIBits(hdc, 0, 0, c.width, c.height, 0, 0, 3, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY),
                  2);
        target->ReleaseDC(hdc);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(At(target, x, y), kPicture[y * 2 / c.height][x * 3 / c.width]) << "at " << x << "," << y;
    }
}

// A one-pixel row is 3 bytes padded to 4, so the three rows take 12 bytes. Stepping 3 bytes per
// row would read the padding and shift green and blue.
TEST_F(SurfaceGdiTest, StretchDIBitsReadsOnePixelWideRowsAtTheirFourBytePitch)
{
    const uint32_t column[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    const std::vector<unsigned char> bits = BottomUpBits(column, 1, 3);
    ASSERT_EQ(bits.size(), 12u);
    const BITMAPINFO info = DibHeader(1, 3);
    IDirectDrawSurface* target = Offscreen(1, 3);
    HDC hdc = nullptr;
    ASSERT_EQ(target->GetDC(&hdc), DD_OK);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 1, 3, 0, 0, 1, 3, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 3);
    target->ReleaseDC(hdc);
    EXPECT_EQ(At(target, 0, 0), 0xFF0000u);
    EXPECT_EQ(At(target, 0, 1), 0x00FF00u);
    EXPECT_EQ(At(target, 0, 2), 0x0000FFu);
}

// Each case spoils one field of a valid call; StretchDIBits must return 0 and leave the surface
// untouched. A biSizeImage of 12 is short of the 24 bytes that two padded rows need, and a source
// width of 4 is wider than the 3-pixel picture.
TEST_F(SurfaceGdiTest, StretchDIBitsRefusesBadArgumentsAndDrawsNothing)
{
    const std::vector<unsigned char> bits = BottomUpBits(&kPicture[0][0], 3, 2);
    struct Case {
        const char* name;
        void (*spoil)(BITMAPINFO*, int* srcWidth);
    } cases[] = {
        {"header too small", [](BITMAPINFO* i, int*) { i->bmiHeader.biSize = 12; }},
        {"32 bits per pixel", [](BITMAPINFO* i, int*) { i->bmiHeader.biBitCount = 32; }},
        {"compressed", [](BITMAPINFO* i, int*) { i->bmiHeader.biCompression = 1; }},
        {"zero width", [](BITMAPINFO* i, int*) { i->bmiHeader.biWidth = 0; }},
        {"top-down height", [](BITMAPINFO* i, int*) { i->bmiHeader.biHeight = -2; }},
        {"stated size shorter than the rows", [](BITMAPINFO* i, int*) { i->bmiHeader.biSizeImage = 12; }},
        {"source wider than the picture", [](BITMAPINFO*, int* w) { *w = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info = DibHeader(3, 2);
        int srcWidth = 3;
        c.spoil(&info, &srcWidth);
        HDC hdc = nullptr;
        ASSERT_EQ(m_surface->GetDC(&hdc), DD_OK);
        EXPECT_EQ(
            StretchDIBits(hdc, 0, 0, 3, 2, 0, 0, srcWidth, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
        m_surface->ReleaseDC(hdc);
        EXPECT_EQ(Changed().count, 0);
    }
}

// --- bitmap resources and memory contexts --------------------------------------------

// A BMP file of the picture; negative height stores it top-down.
std::vector<unsigned char> BmpFile(int height, int bitCount = 24)
{
    // The width is fixed at 3, so each row is 12 bytes. Pixels start after the 14-byte file header
    // and the 40-byte info header.
    const uint32_t rowBytes = 12;
    const uint32_t offBits = 14 + 40;
    std::vector<unsigned char> file(offBits + rowBytes * 2, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = (unsigned char)(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // Standard BMP offsets: file size at 2, pixel offset at 10, header size at 14, width at 18,
    // height at 22 (a negative height is stored as its two's complement), planes at 26, bit count
    // at 28. The compression field at 30 stays 0, which is BI_RGB.
    put32(2, (uint32_t)file.size());
    put32(10, offBits);
    put32(14, 40);
    put32(18, 3);
    put32(22, (uint32_t)height);
    file[26] = 1;
    file[28] = (unsigned char)bitCount;
    std::vector<unsigned char> bits = BottomUpBits(&kPicture[0][0], 3, 2);
    // Swapping the first and second rows reverses a two-row picture, which is all this needs.
    if (height < 0) // top-down: the rows in picture order
        std::swap_ranges(bits.begin(), bits.begin() + rowBytes, bits.begin() + rowBytes);
    std::copy(bits.begin(), bits.end(), file.begin() + offBits);
    return file;
}

class BitmapResourceTest : public SurfaceGdiTest {
protected:
    void SetUp() override
    {
        SurfaceGdiTest::SetUp();
        m_saved = AfxGetResources();
        // Resource ids 200 to 203 are, in order: bottom-up, top-down, 32 bits per pixel, and
        // truncated.
        m_files = {BmpFile(2), BmpFile(-2), BmpFile(2, 32), BmpFile(2)};
        m_files[3].resize(m_files[3].size() - 1); // one byte short of its last row
        for (size_t i = 0; i < m_files.size(); ++i)
            m_bitmaps.push_back(AFX_BINARY{(UINT)(200 + i), m_files[i].data(), m_files[i].size()});
        // The resource table points into m_bitmaps and m_files, so those members must stay
        // unchanged until TearDown puts the saved table back.
        m_resources = AFX_RESOURCES{};
        m_resources.bitmaps = m_bitmaps.data();
        m_resources.bitmapCount = (int)m_bitmaps.size();
        AfxSetResources(&m_resources);
    }
    void TearDown() override
    {
        // Also turns off the CreateCompatibleDC failure, in case a test left it on.
        AfxSetResources(m_saved);
        platform::test::FailCreateCompatibleDC(false);
        SurfaceGdiTest::TearDown();
    }
    // The sprite loader's path: bitmap into a memory context, copied onto a surface.
    void CopyOntoSurface(HBITMAP bitmap, IDirectDrawSurface* surface)
    {
        // While the bitmap is selected, deleting it must fail. DeleteDC then frees the context,
        // after which the caller can delete the bitmap.
        HDC memory = CreateCompatibleDC(nullptr);
        ASSERT_NE(memory, nullptr);
        EXPECT_NE(SelectObject(memory, (HGDIOBJ)bitmap), nullptr);
        HDC hdc = nullptr;
        ASSERT_EQ(surface->GetDC(&hdc), DD_OK);
        EXPECT_TRUE(BitBlt(hdc, 0, 0, surface->Width(), surface->Height(), memory, 0, 0, SRCCOPY));
        surface->ReleaseDC(hdc);
        EXPECT_FALSE(DeleteObject((HGDIOBJ)bitmap)); // still selected
        EXPECT_TRUE(DeleteDC(memory));
    }

    const AFX_RESOURCES* m_saved = nullptr;
    std::vector<std::vector<unsigned char>> m_files;
    std::vector<AFX_BINARY> m_bitmaps;
    AFX_RESOURCES m_resources{};
};

TEST_F(BitmapResourceTest, BottomUpAndTopDownBitmapsReachASurfaceUpright)
{
    for (UINT id : {200u, 201u}) {
        SCOPED_TRACE(id);
        HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(id));
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        // GetObjectA returns the number of bytes it wrote, so a complete answer equals
        // sizeof(BITMAP).
        EXPECT_EQ(GetObjectA((HGDIOBJ)bitmap, sizeof(info), &info), (int)sizeof(BITMAP));
        EXPECT_EQ(info.bmWidth, 3);
        EXPECT_EQ(info.bmHeight, 2);
        EXPECT_EQ(info.bmBitsPixel, 24);
        IDirectDrawSurface* sprite = Offscreen(info.bmWidth, info.bmHeight);
        CopyOntoSurface(bitmap, sprite);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(sprite, x, y), kPicture[y][x]) << "at " << x << "," << y;
        // The memory context that held the bitmap is gone, so deleting the bitmap now succeeds.
        EXPECT_TRUE(DeleteObject((HGDIOBJ)bitmap));
    }
}

// A window keeps its pixels with an alpha channel; what the bitmap's pixels leave in
// their top byte must not make the window see-through.
TEST_F(BitmapResourceTest, ABitmapCopiedOntoAWindowIsOpaque)
{
    HBITMAP bitmap = LoadBitmapA(nullptr, MAKEINTRESOURCE(200));
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(memory, nullptr);
    SelectObject(memory, (HGDIOBJ)bitmap);
    // The result is read as rows of 4 pixels, with the 3 x 2 copy placed at (1, 1) inside them.
    const std::vector<uint32_t> window = platform::test::BitBltOntoWindow(4, 3, 1, 1, 3, 2, memory, 0, 0);
    ASSERT_EQ(window.size(), 12u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(window[(y + 1) * 4 + x + 1], 0xFF000000u | kPicture[y][x]) << "at " << x << "," << y;
    // Pixel 0 lies outside the copied area and must keep its zero, so the copy may not spill
    // beyond its rectangle.
    EXPECT_EQ(window[0], 0u); // outside the copy the window is untouched
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteObject((HGDIOBJ)bitmap));
}

TEST_F(BitmapResourceTest, UnusableBitmapResourcesLoadAsNothing)
{
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(202)), nullptr); // 32 bits per pixel
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(203)), nullptr); // truncated
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCE(999)), nullptr); // no such resource
    // A null handle gives 0 bytes and writes nothing.
    EXPECT_EQ(GetObjectA(nullptr, sizeof(BITMAP), nullptr), 0);
}

TEST_F(BitmapResourceTest, CreateCompatibleDCFailsWhileInjected)
{
    // The failure stays on until it is turned off; TearDown turns it off as well.
    platform::test::FailCreateCompatibleDC(true);
    EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
    platform::test::FailCreateCompatibleDC(false);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_NE(memory, nullptr);
    EXPECT_TRUE(DeleteDC(memory));
}

} // namespace
