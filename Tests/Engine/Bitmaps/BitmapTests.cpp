/*
 * Checks the 8-bit palette bitmap and the 16-bit bitmap: allocation, pixel access, saving and
 * loading. Expected files are put together byte by byte in the tests, so that the format is
 * checked on its own and not just by loading what was saved. Damaged files are loaded over a
 * filled bitmap, which must then still hold its old picture. What the 16-bit format and the
 * palettes look like depends on the display format, a global state that a Display object sets for
 * its lifetime.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BitmapFixtures.h"
#include "KBitmap.h"
#include "KBitmap16.h"
#include "TestSupport.h"

namespace
{
// A 3 x 2 bitmap of 16 colours whose pixels and palette bytes all differ.
void FillSample(KBitmap& bitmap)
{
    // In a helper ASSERT_EQ leaves only the helper, so a test goes on even if this fails.
    ASSERT_EQ(bitmap.Init(3, 2, 16), 1);
    for (int i = 0; i < 16; ++i)
        bitmap.GetPal32()[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(0x10 + i),
                                static_cast<unsigned char>(0x20 + i), static_cast<unsigned char>(0x30 + i)};
    // The pixels run from 10 to 15, row by row, so they stay below the 16 colours and the last
    // one, at (2, 1), is 15.
    for (int i = 0; i < 6; ++i)
        bitmap.PutPixel(i % 3, i / 3, static_cast<unsigned char>(10 + i));
}

// The file that FillSample's bitmap must give, built without using Save: 16 header bytes, 64
// palette bytes and 6 pixels, 86 in all. Both functions have to be changed together.
std::string SampleFile()
{
    std::string bytes = BitmapHeader("BM08", 3, 2, 16);
    for (int i = 0; i < 16; ++i)
        bytes += std::string{static_cast<char>(i), static_cast<char>(0x10 + i), static_cast<char>(0x20 + i),
                             static_cast<char>(0x30 + i)};
    return bytes + "\x0A\x0B\x0C\x0D\x0E\x0F";
}
}

TEST(Bitmap, InitAllocatesOnlyPossibleSizes)
{
    struct Case
    {
        int width, height, colors, result;
    };
    // Colours may be 0 to 256. The last two sizes are too large: 0x10000 squared is 2 to the power
    // of 32, which wraps to 0 in 32 bits, and 0x4001 times 0x1000 is just above 0x4000000 bytes.
    const Case cases[] = {{4, 3, 256, 1}, {1, 1, 0, 1},  {0, 3, 16, 0},      {3, 0, 16, 0},
                          {-1, 3, 16, 0}, {3, -2, 16, 0}, {3, 3, 257, 0},    {3, 3, -1, 0},
                          {0x10000, 0x10000, 16, 0}, {0x4001, 0x1000, 16, 0}};
    for (const Case& c : cases)
    {
        KBitmap bitmap;
        EXPECT_EQ(bitmap.Init(c.width, c.height, c.colors), c.result) << c.width << " x " << c.height << ", " << c.colors;
        // A refused size must leave no pixel memory behind.
        EXPECT_EQ(bitmap.GetBitmap() != nullptr, c.result == 1) << c.width << " x " << c.height;
    }
}

TEST(Bitmap, PixelsAreRowsFromTheTop)
{
    KBitmap bitmap;
    ASSERT_EQ(bitmap.Init(4, 3, 2), 1);
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    EXPECT_EQ(bitmap.GetColors(), 2);
    bitmap.Clear(5);
    bitmap.PutPixel(1, 2, 9);
    // Row 2 of a bitmap 4 wide starts at byte 8, so the pixel is byte 9; rows have no padding.
    EXPECT_EQ(bitmap.GetBitmap()[1 + 2 * 4], 9);
    EXPECT_EQ(bitmap.GetPixel(1, 2), 9);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 5);
    EXPECT_EQ(bitmap.GetPixel(3, 2), 5);
}

TEST(Bitmap, MakePaletteConvertsTheColoursInUse)
{
    // Sets a 5-6-5 display, which decides the 16-bit values that MakePalette produces.
    Display display(16, 0xFFFF);
    KBitmap bitmap;
    ASSERT_EQ(bitmap.Init(1, 1, 2), 1);
    // The bytes are blue, green, red and a fourth that does not affect the result: full red
    // becomes 0xF800 in 5-6-5.
    bitmap.GetPal32()[0] = {0, 0, 255, 7};    // red
    bitmap.GetPal32()[1] = {255, 255, 255, 0};
    bitmap.GetPal32()[2] = {255, 0, 0, 0};    // not in use
    bitmap.MakePalette();
    EXPECT_EQ(bitmap.GetPal16()[0], 0xF800);
    EXPECT_EQ(bitmap.GetPal16()[1], 0xFFFF);
    // Only 2 colours are in use, so the third entry is not converted although it holds a blue.
    EXPECT_EQ(bitmap.GetPal16()[2], 0);
}

TEST(Bitmap, SavesAndLoadsBm08)
{
    tq::ScratchDir dir;
    KBitmap bitmap;
    FillSample(bitmap);
    ASSERT_EQ(bitmap.Save(dir.File("a.bm8").c_str()), 1);
    // 16 colours carry 64 palette bytes: the pixels start at 80.
    const std::string bytes = tq::ReadWholeFile(dir.File("a.bm8"));
    EXPECT_EQ(bytes, SampleFile());
    EXPECT_EQ(bytes.size(), 86u);

    KBitmap loaded;
    ASSERT_EQ(loaded.Load(dir.File("a.bm8").c_str()), 1);
    EXPECT_EQ(loaded.GetWidth(), 3);
    EXPECT_EQ(loaded.GetHeight(), 2);
    EXPECT_EQ(loaded.GetColors(), 16);
    EXPECT_EQ(memcmp(loaded.GetPal32(), bitmap.GetPal32(), 16 * sizeof(KPAL32)), 0);
    EXPECT_EQ(memcmp(loaded.GetBitmap(), bitmap.GetBitmap(), 6), 0);
}

TEST(Bitmap, RefusesDamagedBm08AndStaysAsItWas)
{
    // Each case below spoils this file, or builds another one, in a single respect.
    const std::string good = SampleFile();
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The sizes are chosen to slip past careless arithmetic. In 32 bits 0x10000 times 0x10001
    // wraps to 0x10000, and 0x7FFFFFFF squared wraps to 1, for which the 16 bytes in the file
    // would be enough. The file with 257 colours carries its full palette and pixel, so it can be
    // refused only for the count.
    const Case cases[] = {
        {"empty file", ""},
        {"short header", good.substr(0, 15)},
        {"wrong magic", "BM16" + good.substr(4)},
        {"palette cut", good.substr(0, 16 + 63)},
        {"pixels cut", good.substr(0, good.size() - 1)},
        {"257 colours", BitmapHeader("BM08", 1, 1, 257) + std::string(257 * 4 + 1, '\0')},
        {"negative colours", BitmapHeader("BM08", 1, 1, -1) + std::string(1, '\0')},
        {"zero width", BitmapHeader("BM08", 0, 1, 0) + std::string(4, '\0')},
        {"negative height", BitmapHeader("BM08", 2, -2, 0) + std::string(4, '\0')},
        {"sides overflow", BitmapHeader("BM08", 0x10000, 0x10001, 0) + std::string(16, '\0')},
        {"huge pixel count", BitmapHeader("BM08", 0x7FFFFFFF, 0x7FFFFFFF, 0) + std::string(16, '\0')},
    };
    tq::ScratchDir dir;
    for (const Case& c : cases)
    {
        tq::WriteWholeFile(dir.File("bad.bm8"), c.bytes);
        KBitmap bitmap;
        // Filled anew for each case, so that damage done by one load cannot show up in the next.
        FillSample(bitmap);
        EXPECT_EQ(bitmap.Load(dir.File("bad.bm8").c_str()), 0) << c.what;
        EXPECT_EQ(bitmap.GetWidth(), 3) << c.what;
        EXPECT_EQ(bitmap.GetColors(), 16) << c.what;
        // The last pixel, 15 in the sample, shows that the old pixels survived along with the
        // size.
        EXPECT_EQ(bitmap.GetPixel(2, 1), 15) << c.what;
    }
    KBitmap bitmap;
    // Neither a missing file nor a null name may be taken for an empty picture.
    EXPECT_EQ(bitmap.Load(dir.File("missing.bm8").c_str()), 0);
    EXPECT_EQ(bitmap.Load(nullptr), 0);
}

TEST(Bitmap, LongerFileLoadsItsPicture)
{
    tq::ScratchDir dir;
    // The header says how many bytes belong to the picture; whatever follows them is ignored.
    tq::WriteWholeFile(dir.File("long.bm8"), SampleFile() + "trailing");
    KBitmap bitmap;
    ASSERT_EQ(bitmap.Load(dir.File("long.bm8").c_str()), 1);
    EXPECT_EQ(bitmap.GetPixel(2, 1), 15);
}

TEST(Bitmap, FailedSavesReportFailure)
{
    tq::ScratchDir dir;
    KBitmap empty;
    EXPECT_EQ(empty.Save(dir.File("empty.bm8").c_str()), 0);
    // An empty bitmap is refused before the file is created, so no empty file is left.
    EXPECT_EQ(GetFileAttributesA(dir.File("empty.bm8").c_str()), INVALID_FILE_ATTRIBUTES);
    KBitmap bitmap;
    FillSample(bitmap);
    EXPECT_EQ(bitmap.Save(dir.File("nofolder\\a.bm8").c_str()), 0);
    EXPECT_EQ(bitmap.Save(nullptr), 0);
}

TEST(Bitmap, SaveOntoAFullDiskReportsFailure)
{
    KBitmap bitmap;
    // Gives 10000 bytes of pixels here and 20000 in the 16-bit bitmap, large enough for the
    // refused write to show.
    ASSERT_EQ(bitmap.Init(100, 100, 16), 1);
    bitmap.Clear(3);
    EXPECT_EQ(bitmap.Save(kFullDevice), 0);
    KBitmap16 bitmap16;
    ASSERT_EQ(bitmap16.Init(100, 100), 1);
    EXPECT_EQ(bitmap16.Save(kFullDevice), 0);
}

TEST(Bitmap16, InitGetAndPutStayInside)
{
    KBitmap16 bitmap;
    // Without pixels a read gives 0 and a write does nothing.
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0);
    bitmap.PutPixel(0, 0, 1);
    EXPECT_EQ(bitmap.Init(0, 2), 0);
    EXPECT_EQ(bitmap.Init(2, -1), 0);
    // 2 to the power of 30 pixels of 2 bytes each make 2 to the power of 31 bytes, one more than a
    // signed 32-bit number holds.
    EXPECT_EQ(bitmap.Init(0x8000, 0x8000), 0);
    ASSERT_EQ(bitmap.Init(3, 2), 1);
    bitmap.Clear();
    bitmap.PutPixel(2, 1, 0x1234);
    EXPECT_EQ(bitmap.GetPixel(2, 1), 0x1234);
    EXPECT_EQ(*bitmap.GetPointer(2, 1), 0x1234);
    EXPECT_EQ(bitmap.GetBitmap()[5], 0x1234);

    // One step beyond each of the four edges.
    const int outside[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}};
    for (const auto& p : outside)
    {
        bitmap.PutPixel(p[0], p[1], 0xFFFF);
        EXPECT_EQ(bitmap.GetPixel(p[0], p[1]), 0) << p[0] << ", " << p[1];
    }
    // Without a check of x, the write to (3, 0) would land on index 3, the first pixel of the next
    // row. Index 5 is left out because it holds 0x1234.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bitmap.GetBitmap()[i], 0) << i;

    bitmap.Free();
    EXPECT_EQ(bitmap.GetBitmap(), nullptr);
    // After Free the bitmap behaves as it did before Init.
    EXPECT_EQ(bitmap.GetPixel(2, 1), 0);
    bitmap.PutPixel(2, 1, 1);
}

TEST(Bitmap16, SavesTheDisplayFormatAndConvertsOnLoad)
{
    tq::ScratchDir dir;
    const std::string file555 = dir.File("a555.bm16");
    {
        // A 5-5-5 display. Its mask is written as the last header field, which tells a later load
        // how to read the pixels.
        Display display(16, 0x7FFF);
        KBitmap16 bitmap;
        ASSERT_EQ(bitmap.Init(2, 1), 1);
        bitmap.PutPixel(0, 0, 0x7FFF);
        bitmap.PutPixel(1, 0, 0x7C00);
        ASSERT_EQ(bitmap.Save(file555.c_str()), 1);
        EXPECT_EQ(tq::ReadWholeFile(file555), BitmapHeader("BM16", 2, 1, 0x7FFF) + Le16(0x7FFF) + Le16(0x7C00));

        KBitmap16 same;
        ASSERT_EQ(same.Load(file555.c_str()), 1);
        EXPECT_EQ(same.GetPixel(0, 0), 0x7FFF);
        EXPECT_EQ(same.GetPixel(1, 0), 0x7C00);
    }
    {
        Display display(16, 0xFFFF);
        KBitmap16 converted;
        ASSERT_EQ(converted.Load(file555.c_str()), 1);
        EXPECT_EQ(converted.GetWidth(), 2);
        EXPECT_EQ(converted.GetHeight(), 1);
        // Green grows from 5 bits to 6 by a shift, so full green 31 becomes 62 and not 63. White
        // 0x7FFF therefore turns into 0xFFDF, while pure red 0x7C00 becomes exactly 0xF800.
        EXPECT_EQ(converted.GetPixel(0, 0), 0xFFDF);
        EXPECT_EQ(converted.GetPixel(1, 0), 0xF800);

        const std::string file565 = dir.File("a565.bm16");
        ASSERT_EQ(converted.Save(file565.c_str()), 1);
        EXPECT_EQ(tq::ReadWholeFile(file565).substr(0, 16), BitmapHeader("BM16", 2, 1, 0xFFFF));
        // Replaces the format set by the outer display. Going back drops the low green bit, 62 to
        // 31, so the original values return unchanged.
        Display narrow(16, 0x7FFF);
        KBitmap16 back;
        ASSERT_EQ(back.Load(file565.c_str()), 1);
        EXPECT_EQ(back.GetPixel(0, 0), 0x7FFF);
        EXPECT_EQ(back.GetPixel(1, 0), 0x7C00);
    }
}

// The canvas takes 16-bit pictures on a 32-bit display as 5-6-5, so such a display saves and loads
// them as 5-6-5 files, whatever its own mask.
TEST(Bitmap16, ThirtyTwoBitDisplayKeepsFiveSixFive)
{
    tq::ScratchDir dir;
    Display display(32, 0xFFFFFF);
    tq::WriteWholeFile(dir.File("a555.bm16"), BitmapHeader("BM16", 1, 1, 0x7FFF) + Le16(0x7C00));
    tq::WriteWholeFile(dir.File("a565.bm16"), BitmapHeader("BM16", 1, 1, 0xFFFF) + Le16(0xF800));
    KBitmap16 bitmap;
    ASSERT_EQ(bitmap.Load(dir.File("a555.bm16").c_str()), 1);
    // The 5-5-5 file is converted to 5-6-5, while the second file is in that form already and its
    // red stays 0xF800.
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xF800);
    ASSERT_EQ(bitmap.Load(dir.File("a565.bm16").c_str()), 1);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xF800);
    ASSERT_EQ(bitmap.Save(dir.File("out.bm16").c_str()), 1);
    EXPECT_EQ(tq::ReadWholeFile(dir.File("out.bm16")), BitmapHeader("BM16", 1, 1, 0xFFFF) + Le16(0xF800));
}

TEST(Bitmap16, RefusesDamagedBm16AndStaysAsItWas)
{
    // Four pixels of 2 bytes, each byte 0x11, so each pixel reads 0x1111 in either byte order.
    const std::string good = BitmapHeader("BM16", 2, 2, 0xFFFF) + std::string(8, '\x11');
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The sides in the last case give 0x80000000 pixels, and twice that wraps to 0 in 32 bits, so
    // a size computed that way would accept any file. The file with zero height has no pixel
    // bytes, so its length fits its header and only the height can be at fault.
    const Case cases[] = {
        {"short header", good.substr(0, 12)},
        {"wrong magic", "BM08" + good.substr(4)},
        {"pixels cut", good.substr(0, good.size() - 1)},
        {"zero height", BitmapHeader("BM16", 2, 0, 0xFFFF)},
        {"negative width", BitmapHeader("BM16", -2, 2, 0xFFFF) + std::string(8, '\0')},
        {"sides overflow", BitmapHeader("BM16", 0x10000, 0x8000, 0xFFFF) + std::string(8, '\0')},
    };
    tq::ScratchDir dir;
    for (const Case& c : cases)
    {
        tq::WriteWholeFile(dir.File("bad.bm16"), c.bytes);
        KBitmap16 bitmap;
        ASSERT_EQ(bitmap.Init(1, 1), 1);
        // A picture unlike the files' contents, so that a partial load would show.
        bitmap.PutPixel(0, 0, 0x4321);
        EXPECT_EQ(bitmap.Load(dir.File("bad.bm16").c_str()), 0) << c.what;
        EXPECT_EQ(bitmap.GetWidth(), 1) << c.what;
        EXPECT_EQ(bitmap.GetPixel(0, 0), 0x4321) << c.what;
    }
    // The undamaged file does load, so the refusals above come from the damage and not from the
    // base file.
    tq::WriteWholeFile(dir.File("good.bm16"), good);
    KBitmap16 bitmap;
    EXPECT_EQ(bitmap.Load(dir.File("good.bm16").c_str()), 1);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x1111);
    EXPECT_EQ(bitmap.Save(dir.File("nofolder\\a.bm16").c_str()), 0);
    KBitmap16 empty;
    // A bitmap without pixels has nothing to save and reports failure even for a good path.
    EXPECT_EQ(empty.Save(dir.File("empty.bm16").c_str()), 0);
}
