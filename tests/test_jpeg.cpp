// SPDX-FileCopyrightText: 2026 The Tessvan developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The JPEG reader and the picture-to-surface loader: decoding checked against
// ImageMagick, the bitmap rearrangements, stretching onto a surface, and every way a
// picture file can go wrong. Pictures are made in a temporary directory per test.
#include "Board.h"
#include "jpeg/JpegFile.h"
#include "jpeg/JpegSurface.h"
#include "platform/afx/afx.h"
#include "platform/win/ddraw.h"
#include "platform/hooks/test_hooks.h"
#include "platform/win/win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// One message box that the code under test tried to show, as the hook received it, so a test can
// check its owner window, text, caption and button/icon flags.
struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};
// Every box recorded since the last clear. SetUp clears it, and the tests clear it again just
// before the call they check, so boxes raised while preparing a picture are not counted.
std::vector<Box> g_boxes;

// Stands in for the message box. A null text or caption is stored as an empty string so the
// comparisons below never touch null. Answering IDOK lets the reader carry on as if the user had
// dismissed the box.
int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
    g_boxes.push_back({owner, text ? text : "", caption ? caption : "", type});
    return IDOK;
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, because the
// stream iterator starts at its end.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file. The temporary stream is flushed and closed at the end of the
// statement, so the bytes are on disk when this returns.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The decoded result, freed with the test.
struct Rgb {
    // The pixels, released with free, so they must come from malloc or be null. Width and height
    // are in pixels.
    BYTE* p = nullptr;
    UINT w = 0, h = 0;
    ~Rgb() { free(p); }
    // Pixels are packed three bytes each with no row padding. For example, with w = 40 the pixel
    // at (2, 1) starts at byte (1 * 40 + 2) * 3 = 126.
    const BYTE* at(UINT x, UINT y) const { return p + ((size_t)y * w + x) * 3; }
};

// Changes the current directory for its lifetime.
struct InDirectory {
    // A member initialiser runs before the constructor body, so the old directory is captured
    // before it is changed.
    std::filesystem::path old = std::filesystem::current_path();
    explicit InDirectory(const std::string& dir) { std::filesystem::current_path(dir); }
    ~InDirectory() { std::filesystem::current_path(old); }
};

// Gives each test its own empty temporary directory and records every message box shown while the
// test runs.
class JpegTest : public ::testing::Test {
public:
    // mkdtemp replaces the XXXXXX in place and creates the directory, so tmpl holds the real path
    // afterwards.
    void SetUp() override
    {
        char tmpl[] = "/tmp/tessvan-jpeg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        g_boxes.clear();
        platform::test::SetMessageBoxHook(RecordBox);
    }
    void TearDown() override
    {
        // Puts back a hook that answers IDOK without recording, so later code no longer writes
        // into g_boxes.
        platform::test::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        // Removes every picture the test made, along with the directory.
        std::filesystem::remove_all(m_dir);
    }

    // Every file a test writes goes through this, so TearDown's remove_all cleans it up.
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Runs ImageMagick's convert with the arguments, writing the file "name" (in the
    // given file format, JPEG by default).
    std::string Convert(const std::string& args, const std::string& name, const std::string& format = "")
    {
        // The format prefix, such as "bmp3:", goes in front of the path inside the quotes.
        // ImageMagick then picks its writer from the prefix and not from the .jpg extension.
        const std::string out = Path(name);
        const std::string cmd = "convert " + args + " '" + format + out + "' 2>&1";
        // std::system returns 0 only when convert succeeded. Its stderr is merged into stdout so
        // that messages show in the test log.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return out;
    }

    // ImageMagick's own decoding of a picture, as packed RGB bytes.
    std::vector<uint8_t> ReferenceRgb(const std::string& jpg)
    {
        const std::string raw = Path("reference.rgb");
        // The "rgb:" prefix writes raw interleaved bytes with no header. -depth 8 gives one byte
        // per channel, and -colorspace sRGB turns CMYK and grey sources into the same three-byte
        // layout that ReadRgb returns.
        const std::string cmd = "convert '" + jpg + "' -colorspace sRGB -depth 8 'rgb:" + raw + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return ReadBytes(raw);
    }

    std::string m_dir;
};

// A picture of four flat quarters: red, green / blue, yellow.
std::string Quarters(int w, int h, const std::string& extra = "-quality 95")
{
    // Each quarter is w/2 by h/2. +append joins two canvases side by side, and -append stacks the
    // two rows. For Quarters(200, 100) every quarter is 100x50. The parentheses are escaped for
    // the shell.
    const std::string q = std::to_string(w / 2) + "x" + std::to_string(h / 2);
    return "-size " + q + " xc:red xc:lime +append \\( -size " + q + " xc:blue xc:yellow +append \\) -append " +
           extra;
}

// Writes a picture through the library's compressor, for the layouts ImageMagick
// does not write: two channels, and CMYK holding plain ink amounts with no Adobe marker.
void WriteWithLibrary(const std::string& path, int nComponents, const uint8_t* pPixel, int w, int h)
{
    // Every pixel of the picture gets the same nComponents bytes from pPixel.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = nComponents;
    // Two channels have no named colour space, so JCS_UNKNOWN makes the library store them as
    // given.
    c.in_color_space = nComponents == 4 ? JCS_CMYK : JCS_UNKNOWN;
    jpeg_set_defaults(&c);
    // Keeps the stored colour space equal to the input, so CMYK ink amounts are written unchanged.
    jpeg_set_colorspace(&c, c.in_color_space);
    // This comes after jpeg_set_colorspace, because that call turns the Adobe marker on for CMYK.
    // Set earlier, it would be overwritten.
    c.write_Adobe_marker = FALSE;
    // Quality 100 keeps the flat ink values close to their inputs. TRUE forces baseline
    // quantisation tables.
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    // One row of w identical pixels, built once.
    for (int x = 0; x < w; ++x)
        row.insert(row.end(), pPixel, pPixel + nComponents);
    JSAMPROW pRow = row.data();
    // The same row is fed for every scanline until the library has taken image_height of them.
    while (c.next_scanline < c.image_height)
        jpeg_write_scanlines(&c, &pRow, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

// Sets the size declared in the frame header of a JPEG file, leaving its data alone.
void DeclareSize(const std::string& path, int w, int h)
{
    // The walk starts at offset 2, just past the start-of-image marker. Each segment is 0xFF, a
    // code byte and a big-endian length that counts its own two bytes, so the next marker sits at
    // i + 2 + length.
    std::vector<uint8_t> data = ReadBytes(path);
    size_t i = 2;
    // The walk stops at frame headers 0xC0 to 0xC2: baseline, extended sequential and progressive.
    while (i + 9 < data.size() && !(data[i + 1] >= 0xC0 && data[i + 1] <= 0xC2))
        i += 2 + (data[i + 2] << 8 | data[i + 3]);
    // The loop fell off the end without finding a frame header. ASSERT only returns from this void
    // helper, and the failure is still recorded against the test.
    ASSERT_LT(i + 9, data.size()) << "no frame header in " << path;
    // In the frame header, i + 4 is the sample precision, i + 5 and i + 6 the height, and i + 7
    // and i + 8 the width, each big-endian. For example, a height of 5462 is written as 0x15 0x56.
    data[i + 5] = (uint8_t)(h >> 8);
    data[i + 6] = (uint8_t)h;
    data[i + 7] = (uint8_t)(w >> 8);
    data[i + 8] = (uint8_t)w;
    WriteBytes(path, data);
}

// --- decoding -----------------------------------------------------------------------

struct DecodeCase {
    // Shown by SCOPED_TRACE, so a failure names the case.
    const char* name;
    const char* convertArgs; // how ImageMagick makes the picture; null for a system file
    const char* systemFile;  // a JPEG file shipped by a Debian package
};

// The cases cover 4:2:0 and 4:4:4 subsampling, progressive coding, greyscale, Adobe CMYK, an odd
// size and a one-pixel-wide picture. The last three read files that may or may not be installed.
const DecodeCase kDecodeCases[] = {
    {"baseline 4:2:0 at board size", "-size 590x310 -seed 7 plasma:fractal -quality 90", nullptr},
    {"progressive", "-size 123x77 -seed 8 plasma:fractal -interlace Plane", nullptr},
    {"greyscale", "-size 64x48 -seed 9 plasma:fractal -colorspace Gray", nullptr},
    {"CMYK with the Adobe marker", "-size 40x30 -seed 10 plasma:fractal -colorspace CMYK -quality 100", nullptr},
    {"4:4:4, odd size", "-size 37x23 -seed 11 plasma:fractal -sampling-factor 1x1", nullptr},
    {"one pixel wide", "-size 1x50 gradient:red-blue", nullptr},
    {"Qt documentation", nullptr, "/usr/share/qt6/doc/global/template/images/Qt-header-bg.jpg"},
    {"libsndfile documentation", nullptr, "/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg"},
    {"Node.js documentation, progressive", nullptr, "/usr/share/doc/nodejs/full-white-stripe.jpg"},
};

TEST_F(JpegTest, ReadRgbDecodesEveryKindOfPictureAsImageMagickDoes)
{
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::string file;
        if (c.convertArgs) {
            file = Convert(c.convertArgs, "picture.jpg");
        } else if (std::filesystem::exists(c.systemFile)) {
            file = c.systemFile;
        } else {
            // A system file that is absent is skipped, not failed.
            continue; // that package is not installed here
        }
        // Cleared after the picture is made, so only boxes raised by ReadRgb are counted.
        g_boxes.clear();
        const std::vector<uint8_t> expected = ReferenceRgb(file);

        Rgb rgb;
        rgb.p = JpegFile::ReadRgb(file.c_str(), &rgb.w, &rgb.h);
        ASSERT_NE(rgb.p, nullptr);
        EXPECT_TRUE(g_boxes.empty());
        // Equal byte counts mean the reported width times height matches ImageMagick's decode.
        ASSERT_EQ((size_t)rgb.w * rgb.h * 3, expected.size());
        int worst = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            worst = std::max(worst, std::abs(rgb.p[i] - expected[i]));
        // Two decoders may round the colour conversion and upsampling differently, so a difference
        // of up to 2 per byte is allowed.
        EXPECT_LE(worst, 2);
    }
}

// The bottom-up BGR buffer must hold exactly the ReadRgb pixels: rows in reverse order, red and
// blue swapped, each row padded.
TEST_F(JpegTest, TheBottomUpDecodeIsTheRgbDecodeRearrangedForGdi)
{
    for (const DecodeCase& c : kDecodeCases) {
        if (!c.convertArgs)
            continue;
        SCOPED_TRACE(c.name);
        const std::string file = Convert(c.convertArgs, "picture.jpg");
        Rgb rgb;
        rgb.p = JpegFile::ReadRgb(file.c_str(), &rgb.w, &rgb.h);
        ASSERT_NE(rgb.p, nullptr);
        UINT w = 0, h = 0, rowBytes = 0;
        BYTE* dib = JpegFile::ReadBottomUpBgr(file.c_str(), &w, &h, &rowBytes);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(w, rgb.w);
        EXPECT_EQ(h, rgb.h);
        // 24-bit rows rounded up to a whole number of 32-bit words. For the 37-wide case: (888 +
        // 31) / 32 * 4 = 112 bytes, one more than the 111 used.
        EXPECT_EQ(rowBytes, (w * 24 + 31) / 32 * 4);
        int wrong = 0;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const BYTE* want = rgb.at(x, y);
                // Picture row y is stored at buffer row h - 1 - y, and each pixel is in blue,
                // green, red order.
                const BYTE* got = dib + (size_t)(h - 1 - y) * rowBytes + x * 3;
                // Each bool adds 0 or 1, so wrong counts the mismatched pixels.
                wrong += got[0] != want[2] || got[1] != want[1] || got[2] != want[0];
            }
        EXPECT_EQ(wrong, 0);
        // The buffer is freed with free, as the Rgb guard does.
        free(dib);
    }
}

TEST_F(JpegTest, GreyscalePictureGivesThreeEqualBytesPerPixel)
{
    const std::string file = Convert("-size 33x17 -seed 3 plasma:fractal -colorspace Gray", "grey.jpg");
    Rgb rgb;
    rgb.p = JpegFile::ReadRgb(file.c_str(), &rgb.w, &rgb.h);
    ASSERT_NE(rgb.p, nullptr);
    // bSomeLight makes sure an all-black result cannot pass the grey check on its own.
    bool bAllGrey = true, bSomeLight = false;
    for (UINT y = 0; y < rgb.h; ++y) {
        for (UINT x = 0; x < rgb.w; ++x) {
            const BYTE* p = rgb.at(x, y);
            bAllGrey = bAllGrey && p[0] == p[1] && p[1] == p[2];
            bSomeLight = bSomeLight || p[0] > 64;
        }
    }
    EXPECT_TRUE(bAllGrey);
    EXPECT_TRUE(bSomeLight);
}

TEST_F(JpegTest, PlainCmykWithoutTheAdobeMarkerIsReadAsInkAmounts)
{
    // The values are written as plain ink amounts, 0 meaning no ink.
    const uint8_t cmyk[4] = {0, 128, 255, 64}; // no cyan, half magenta, full yellow, a quarter black
    WriteWithLibrary(Path("plain.jpg"), 4, cmyk, 16, 16);
    Rgb rgb;
    rgb.p = JpegFile::ReadRgb(Path("plain.jpg").c_str(), &rgb.w, &rgb.h);
    ASSERT_NE(rgb.p, nullptr);
    const BYTE* p = rgb.at(7, 7);
    EXPECT_NEAR(p[0], 191, 2); // 255 * (1 - 0) * (1 - 64/255)
    // 255 * (1 - 128/255) * (191/255) gives about 95.
    EXPECT_NEAR(p[1], 95, 2);
    // Full yellow leaves no blue.
    EXPECT_NEAR(p[2], 0, 2);
}

// --- what goes wrong -------------------------------------------------------------------

struct FailureCase {
    const char* name;
    // Builds the file for the case in the fixture's directory, or just returns a name.
    std::function<std::string(JpegTest&)> make; // returns the name to read
    // Without a caption, only the text prefix and the type are checked.
    const char* caption;                         // null: the framework's box
    std::string text;                            // the start of the box's text
    UINT type;
    // When true, a picture of the full declared 300 x 200 is still expected despite the box.
    // Otherwise null and 0 x 0 are expected.
    bool bPicture; // a picture still comes back (at full size)
};

TEST_F(JpegTest, EachBadFileShowsOneBoxAndReadsWhatItCan)
{
    const std::vector<FailureCase> cases = {
        {"missing file", [](JpegTest&) { return std::string("backmap\\none.jpg"); }, nullptr,
         "JPEG :\nCan't open backmap\\none.jpg\n", MB_OK, false},
        {"BMP under a .jpg name",
         [](JpegTest& t) { return t.Convert("-size 8x8 xc:red", "bitmap.jpg", "bmp3:"); },
         "JPEG Fatal Error", "Not a JPEG file", MB_ICONERROR, false},
        {"empty file",
         [](JpegTest& t) {
             // A zero-byte file, which the library rejects before any header is read.
             const std::string p = t.Path("empty.jpg");
             WriteBytes(p, {});
             return p;
         },
         "JPEG Fatal Error", "Empty input file", MB_ICONERROR, false},
        {"two colour channels",
         [](JpegTest& t) {
             const uint8_t two[2] = {10, 200};
             const std::string p = t.Path("two.jpg");
             WriteWithLibrary(p, 2, two, 16, 16);
             return p;
         },
         "JPEG Fatal Error", "Unsupported picture: 2 colour channels", MB_ICONERROR, false},
        {"file cut short",
         [](JpegTest& t) {
             // Keeping only the first third leaves the header whole but loses most of the
             // compressed rows.
             const std::string p = t.Convert("-size 300x200 -seed 5 plasma:fractal", "cut.jpg");
             std::vector<uint8_t> data = ReadBytes(p);
             data.resize(data.size() / 3);
             WriteBytes(p, data);
             return p;
         },
         "JPEG Error", "Premature end of JPEG file", MB_OK, true},
    };
    // Relative names such as backmap\none.jpg are resolved inside the empty temporary directory,
    // so that file cannot exist.
    InDirectory inTemp(m_dir);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.make(*this);
        g_boxes.clear();
        Rgb rgb;
        // Width and height start at 99, so a failing read must really write 0 to them.
        rgb.w = rgb.h = 99;
        rgb.p = JpegFile::ReadRgb(name.c_str(), &rgb.w, &rgb.h);

        // Exactly one box for each bad file, never one per problem found.
        ASSERT_EQ(g_boxes.size(), 1u);
        const Box& box = g_boxes[0];
        // rfind with position 0 returns 0 only when the text starts with the expected prefix.
        EXPECT_EQ(box.text.rfind(c.text, 0), 0u) << box.text;
        EXPECT_EQ(box.type, c.type);
        if (c.caption) {
            EXPECT_EQ(box.caption, c.caption);
            // A fatal error has no owner window; a warning belongs to the active window.
            EXPECT_EQ(box.owner, c.bPicture ? GetActiveWindow() : nullptr);
        }
        if (c.bPicture) {
            ASSERT_NE(rgb.p, nullptr);
            EXPECT_EQ(rgb.w, 300u);
            EXPECT_EQ(rgb.h, 200u);
        } else {
            EXPECT_EQ(rgb.p, nullptr);
            EXPECT_EQ(rgb.w, 0u);
            EXPECT_EQ(rgb.h, 0u);
        }
    }
}

// --- pictures past the memory cap ---------------------------------------------------------

// Writes a colour picture through the library's compressor, one row at a time.
void WriteRgb(const std::string& path, int w, int h, const std::function<void(int x, int y, uint8_t* rgb)>& pixel)
{
    // Like WriteWithLibrary, but every pixel comes from the callback, so large pictures are made
    // without holding them in memory.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // One row at a time: w * 3 bytes, reused for every scanline.
    std::vector<uint8_t> row((size_t)w * 3);
    JSAMPROW pRow = row.data();
    while (c.next_scanline < c.image_height) {
        for (int x = 0; x < w; ++x)
            pixel(x, (int)c.next_scanline, &row[(size_t)x * 3]);
        jpeg_write_scanlines(&c, &pRow, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
}

// Red, green / blue, yellow quarters.
void QuarterPixel(int w, int h, int x, int y, uint8_t* rgb)
{
    // The index is 2 for the bottom half plus 1 for the right half. For w = 6000, h = 4000, x =
    // 3000, y = 0 it is 1, which is green.
    static const uint8_t kColours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    const uint8_t* c = kColours[(y >= h / 2) * 2 + (x >= w / 2)];
    std::copy(c, c + 3, rgb);
}

// A w x h picture in the four quarters' colours, written row by row.
std::string Quartered(JpegTest& t, const char* name, int w, int h)
{
    const std::string p = t.Path(name);
    WriteRgb(p, w, h, [w, h](int x, int y, uint8_t* rgb) { QuarterPixel(w, h, x, y, rgb); });
    return p;
}

// A 16 x 16 picture whose header claims the given size: the data ends early.
std::string Declared(JpegTest& t, int w, int h, const std::string& extra = "")
{
    // A navy 16x16 picture whose header then claims the larger size. The compressed data runs out
    // early, so the library warns about corrupt data, and the picture is not made of quarters.
    const std::string p = t.Convert("-size 16x16 xc:navy " + extra, "declared.jpg");
    DeclareSize(p, w, h);
    return p;
}

// Each case gives the size ReadRgb returns and whether one box appears. For 20000 x 20000: whole
// is 1.2e9 bytes, a half 3e8, a quarter 7.5e7, all more than 4096 * 5462 * 3 = 67,117,056. Only an
// eighth, 2500 x 2500, remains.
TEST_F(JpegTest, PicturesPastTheMemoryCapComeAtTheLargestFractionThatFits)
{
    const struct Case {
        const char* name;
        std::function<std::string(JpegTest&)> make;
        // A 6000 x 4000 photo needs 72,000,000 bytes whole, and comes back as a half at 3000 x
        // 2000.
        UINT w, h;       // what ReadRgb gives; 0 x 0 when it refuses
        const char* box; // the start of the one box shown, or null for none
    } cases[] = {
        {"24 megapixel photo: a half", [](JpegTest& t) { return Quartered(t, "photo.jpg", 6000, 4000); }, 3000,
         2000, nullptr},
        {"65500 x 2 strip: whole", [](JpegTest& t) { return Quartered(t, "strip.jpg", 65500, 2); }, 65500, 2,
         nullptr},
        {"2 x 65500 column: whole", [](JpegTest& t) { return Quartered(t, "column.jpg", 2, 65500); }, 2, 65500,
         nullptr},
        // 4096 * 5462 * 3 is a little over the cap.
        {"just past the cap: a half", [](JpegTest& t) { return Declared(t, 4096, 5462); }, 2048, 2731,
         "Corrupt JPEG data"},
        {"20000 x 20000: an eighth", [](JpegTest& t) { return Declared(t, 20000, 20000); }, 2500, 2500,
         "Corrupt JPEG data"},
        // 7500 x 7500 at an eighth still needs 160 MiB. Progressive, so the library
        // would want memory for the whole picture at once were it not refused first.
        {"60000 x 60000: refused, an eighth passes the cap too",
         [](JpegTest& t) { return Declared(t, 60000, 60000, "-interlace Plane"); }, 0, 0,
         "Picture too large: 60000 x 60000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.make(*this);
        g_boxes.clear();
        Rgb rgb;
        rgb.p = JpegFile::ReadRgb(file.c_str(), &rgb.w, &rgb.h);
        EXPECT_EQ(rgb.w, c.w);
        EXPECT_EQ(rgb.h, c.h);
        // A buffer comes back exactly when a non-zero size is expected.
        EXPECT_EQ(rgb.p != nullptr, c.w != 0);
        if (c.box) {
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0].text.rfind(c.box, 0), 0u) << g_boxes[0].text;
        } else {
            EXPECT_TRUE(g_boxes.empty());
        }
        // The quarters keep their colours and places at any fraction (a picture two
        // pixels thin mixes them in its subsampled colour).
        if (rgb.p && !c.box && rgb.w > 2 && rgb.h > 2) {
            for (int q = 0; q < 4; ++q) {
                // A point a quarter of the way in from each edge. Bit 0 of q picks the right side
                // and bit 1 the bottom. For w = 3000 that is x = 750 or 2249.
                const UINT x = q % 2 ? rgb.w - 1 - rgb.w / 4 : rgb.w / 4;
                const UINT y = q / 2 ? rgb.h - 1 - rgb.h / 4 : rgb.h / 4;
                uint8_t expected[3];
                // The expected colour is found at the decoded size, since the quarter borders
                // shrink with the picture.
                QuarterPixel(rgb.w, rgb.h, x, y, expected);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(rgb.at(x, y)[i], expected[i], 8) << "quarter " << q << " at " << x << ", " << y;
            }
        }
    }
}

// --- the bitmap rearrangements ------------------------------------------------------

std::vector<BYTE> Numbered(size_t n)
{
    // i / 251 shifts the pattern every 251 bytes, so rows longer than 256 bytes do not repeat, and
    // a row in the wrong place is caught.
    std::vector<BYTE> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (BYTE)(i * 7 + i / 251);
    return v;
}

TEST(JpegRearrange, PadRowsGivesEachRowAMultipleOfFourBytes)
{
    const struct {
        UINT width, rowBytes;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {590, 1772}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const UINT h = 3;
        const std::vector<BYTE> packed = Numbered((size_t)c.width * 3 * h);
        UINT rowBytes = 0;
        BYTE* padded = JpegFile::PadRows(packed.data(), c.width, h, &rowBytes);
        ASSERT_NE(padded, nullptr);
        EXPECT_EQ(rowBytes, c.rowBytes);
        for (UINT r = 0; r < h; ++r)
            EXPECT_EQ(memcmp(padded + r * rowBytes, packed.data() + r * c.width * 3, c.width * 3), 0) << "row " << r;
        free(padded);
    }
}

TEST(JpegRearrange, FlipRowsPutsTheBottomRowFirst)
{
    const struct {
        UINT rowBytes, height;
    } cases[] = {{4, 1}, {8, 2}, {4, 3}, {12, 4}, {1772, 310}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const std::vector<BYTE> before = Numbered((size_t)c.rowBytes * c.height);
        std::vector<BYTE> rows = before;
        ASSERT_TRUE(JpegFile::FlipRows(rows.data(), c.rowBytes, c.height));
        for (UINT i = 0; i < c.height; ++i)
            EXPECT_EQ(memcmp(rows.data() + i * c.rowBytes, before.data() + (c.height - 1 - i) * c.rowBytes,
                             c.rowBytes),
                      0)
                << "row " << i;
    }
}

TEST(JpegRearrange, SwapRedBlueExchangesTheOuterBytesAndTwiceRestores)
{
    const std::vector<BYTE> before = Numbered(5 * 3 * 3);
    std::vector<BYTE> pixels = before;
    ASSERT_TRUE(JpegFile::SwapRedBlue(pixels.data(), 5, 3));
    for (size_t i = 0; i < pixels.size(); i += 3) {
        EXPECT_EQ(pixels[i], before[i + 2]);
        EXPECT_EQ(pixels[i + 1], before[i + 1]);
        EXPECT_EQ(pixels[i + 2], before[i]);
    }
    // Swapping twice must give back the original bytes exactly.
    ASSERT_TRUE(JpegFile::SwapRedBlue(pixels.data(), 5, 3));
    EXPECT_EQ(pixels, before);
}

TEST(JpegRearrange, NullBuffersAndImpossibleWidthsAreRefused)
{
    // The 123 shows whether a refused call leaves rowBytes unwritten.
    UINT rowBytes = 123;
    EXPECT_FALSE(JpegFile::SwapRedBlue(nullptr, 4, 4));
    EXPECT_EQ(JpegFile::PadRows(nullptr, 4, 4, &rowBytes), nullptr);
    EXPECT_FALSE(JpegFile::FlipRows(nullptr, 12, 4));
    // Counted in 32 bits this width's rows would come out 0 bytes long, and the copy
    // would run far past them.
    BYTE tiny[3] = {1, 2, 3};
    // 0xFFFFFFFF wide needs more than 32 bits to count its row bytes. Refusing it must also leave
    // rowBytes at 123.
    EXPECT_EQ(JpegFile::PadRows(tiny, 0xFFFFFFFFu, 1, &rowBytes), nullptr);
    EXPECT_EQ(rowBytes, 123u);
}

// --- onto a surface ---------------------------------------------------------------------

class JpegSurfaceTest : public JpegTest {
public:
    // Counts live objects before the DirectDraw object exists, so TearDown can check that every
    // surface and the object itself were released.
    void SetUp() override
    {
        JpegTest::SetUp();
        platform::test::EnsureApplication();
        m_nObjectsBefore = platform::test::LiveObjects();
        ASSERT_EQ(DirectDrawCreate(nullptr, &m_pDD, nullptr), DD_OK);
    }
    void TearDown() override
    {
        // Released before the count is compared, so the comparison sees the state from before
        // SetUp.
        if (m_pDD)
            m_pDD->Release();
        EXPECT_EQ(platform::test::LiveObjects(), m_nObjectsBefore);
        JpegTest::TearDown();
    }

    LPDIRECTDRAW m_pDD = nullptr;
    int m_nObjectsBefore = 0;
};

// The pitch is counted in pixels, not bytes. The top byte is masked off so comparisons use
// 0xRRGGBB only.
uint32_t Pixel(IDirectDrawSurface* s, int x, int y) { return s->Pixels()[y * s->PitchPixels() + x] & 0xFFFFFFu; }

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // Compares blue, green and red in turn, and fails if any one channel differs by more than the
    // tolerance.
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

struct Sample {
    int x, y;
    uint32_t rgb; // 0xRRGGBB
};

const uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00, WHITE = 0xFFFFFF, BLACK = 0;

// The middles of the board's quarters, and a point near each corner.
const std::vector<Sample> kQuarterSamples = {
    {147, 77, RED}, {442, 77, GREEN}, {147, 232, BLUE}, {442, 232, YELLOW},
    {3, 3, RED},    {586, 3, GREEN},  {3, 306, BLUE},   {586, 306, YELLOW},
};

std::vector<Sample> StripeSamples()
{
    std::vector<Sample> samples;
    // x = 5, 15, 25 and so on is the centre of each 10-pixel stripe. x / 10 even means white, so x
    // = 15 gives 1 and is black. The three y values cover the top, middle and bottom.
    for (int x = 5; x < 590; x += 10) // 10-pixel stripes, white first
        for (int y : {2, 155, 307})
            samples.push_back({x, y, (x / 10) % 2 ? BLACK : WHITE});
    return samples;
}

TEST_F(JpegSurfaceTest, PictureIsStretchedUprightOverTheWholeSurface)
{
    const struct {
        const char* name;
        std::string convertArgs;
        std::vector<Sample> samples;
    } cases[] = {
        {"larger", Quarters(1180, 620), kQuarterSamples},
        {"smaller", Quarters(200, 100), kQuarterSamples},
        {"tall and narrow", Quarters(64, 400), kQuarterSamples},
        {"wide and flat", Quarters(2000, 64), kQuarterSamples},
        {"CMYK", Quarters(96, 64, "-colorspace CMYK -quality 100"), kQuarterSamples},
        {"progressive", Quarters(96, 64, "-interlace Plane -quality 95"), kQuarterSamples},
        {"one pixel wide", "-size 1x20 xc:red -size 1x20 xc:blue -append",
         {{0, 40, RED}, {589, 40, RED}, {0, 270, BLUE}, {589, 270, BLUE}}},
        {"590 wide, stripes",
         "-size 590x100 xc:black -fx 'floor(i/10)%2==0' -type TrueColor -sampling-factor 1x1 -quality 100",
         StripeSamples()},
    };
    // Pictures larger, smaller and of other aspect ratios must all fill the whole surface the
    // right way up, so corner and middle samples land in the right quarter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Convert(c.convertArgs, "picture.jpg");
        g_boxes.clear();
        // The picture is stretched to the surface size given here, not kept at its own size.
        LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, file.c_str(), kBoardWidth, kBoardHeight);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_EQ(s->Width(), kBoardWidth);
        EXPECT_EQ(s->Height(), kBoardHeight);
        for (const Sample& p : c.samples)
            EXPECT_TRUE(Near(Pixel(s, p.x, p.y), p.rgb, 24))
                << "at " << p.x << "," << p.y << ": " << std::hex << Pixel(s, p.x, p.y) << " not " << p.rgb;
        // Each surface is released, or TearDown's count of live objects would fail.
        s->Release();
    }
}

TEST_F(JpegSurfaceTest, PictureOfTheSurfaceSizeIsCopiedPixelForPixel)
{
    // A picture the same size as the surface needs no stretching, so each pixel must equal the
    // ReadRgb decode exactly.
    const std::string file = Convert("-size 590x310 -seed 4 plasma:fractal -quality 90", "exact.jpg");
    Rgb rgb;
    rgb.p = JpegFile::ReadRgb(file.c_str(), &rgb.w, &rgb.h);
    ASSERT_NE(rgb.p, nullptr);
    LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, file.c_str(), kBoardWidth, kBoardHeight);
    ASSERT_NE(s, nullptr);
    int mismatches = 0;
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            const BYTE* p = rgb.at(x, y);
            // The decoded bytes are packed into 0xRRGGBB, as Pixel returns them.
            mismatches += Pixel(s, x, y) != ((uint32_t)p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    EXPECT_EQ(mismatches, 0);
    s->Release();
}

TEST_F(JpegSurfaceTest, GreyscalePictureGivesAGreyBackground)
{
    const std::string file = Convert("-size 200x120 -seed 6 plasma:fractal -colorspace Gray", "grey.jpg");
    LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, file.c_str(), kBoardWidth, kBoardHeight);
    ASSERT_NE(s, nullptr);
    int coloured = 0;
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            const uint32_t p = Pixel(s, x, y);
            // A pixel is grey when red equals green and blue equals green.
            coloured += !((p >> 16) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 8) & 0xFF));
        }
    }
    EXPECT_EQ(coloured, 0);
    s->Release();
}

TEST_F(JpegSurfaceTest, UnreadablePictureMakesNoSurface)
{
    // The backslash name does not exist in the empty directory, so the load fails at open.
    InDirectory inTemp(m_dir);
    // Counted after SetUp, so any object made and then left behind by the failed load shows up.
    const int nObjects = platform::test::LiveObjects();
    EXPECT_EQ(LoadJpegSurface(m_pDD, "backmap\\1.jpg", kBoardWidth, kBoardHeight), nullptr);
    EXPECT_EQ(platform::test::LiveObjects(), nObjects);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "JPEG :\nCan't open backmap\\1.jpg\n");
}

TEST_F(JpegSurfaceTest, FailedSurfaceCreationGivesNullWithoutABox)
{
    const std::string file = Convert("-size 40x40 xc:teal", "teal.jpg");
    // Only the next surface creation fails. The setting is reset right after the call so later
    // tests create surfaces normally even if an assertion below fails.
    platform::test::FailSurfaceCreation(1);
    LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, file.c_str(), kBoardWidth, kBoardHeight);
    platform::test::FailSurfaceCreation(0);
    EXPECT_EQ(s, nullptr);
    // A surface that cannot be made produces no box, unlike an unreadable file.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(JpegSurfaceTest, PictureCutShortStillFillsTheSurface)
{
    const std::string file = Convert(Quarters(320, 160, "-quality 95"), "cut.jpg");
    std::vector<uint8_t> data = ReadBytes(file);
    // Losing the last quarter of the bytes takes the bottom rows, so only the top quarters are
    // sampled.
    data.resize(data.size() * 3 / 4); // the bottom quarter of the rows is lost
    WriteBytes(file, data);
    LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, file.c_str(), kBoardWidth, kBoardHeight);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    // A truncated file gives a warning box with "JPEG Error", yet the surface is still made.
    EXPECT_EQ(g_boxes[0].caption, "JPEG Error");
    EXPECT_TRUE(Near(Pixel(s, 147, 77), RED, 24));
    EXPECT_TRUE(Near(Pixel(s, 442, 77), GREEN, 24));
    s->Release();
}

// The game's own background, found under its backslash name from the data directory.
TEST_F(JpegSurfaceTest, ShippedBackgroundLoadsAndStaysDark)
{
    // The existence check uses a forward slash, while the loader gets the backslash name the game
    // uses.
    ASSERT_TRUE(std::filesystem::exists("backmap/1.jpg")) << "tests run in data/";
    LPDIRECTDRAWSURFACE s = LoadJpegSurface(m_pDD, "backmap\\1.jpg", kBoardWidth, kBoardHeight);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(g_boxes.empty());
    double sum = 0;
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x) {
            const uint32_t p = Pixel(s, x, y);
            // The usual 0.299, 0.587 and 0.114 luma weights turn each pixel into one brightness.
            sum += 0.299 * (p >> 16) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
        }
    const double mean = sum / ((double)kBoardWidth * kBoardHeight);
    EXPECT_GT(mean, 5.0);  // a picture, not a black surface
    EXPECT_LT(mean, 50.0); // dark enough for the sprites and the yellow texts
    s->Release();
}

} // namespace
