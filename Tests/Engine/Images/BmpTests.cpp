/*
 * Exercises the 8-bit and 24-bit BMP loaders and savers through files on disk. Expected pixels
 * come from raw colour dumps of ImageMagick pictures, or from the formula in Bmp, which builds a
 * file in memory so that a test can work out its values by hand. The refusal test spoils such a
 * file in one way at a time and expects 0 from Load. Where a save succeeds, the written bytes are
 * read back and checked at fixed offsets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "KBitmap16.h"
#include "KBmpFile.h"
#include "KBmpFile24.h"

using images::Fixture;
using images::FirstDifference;
using images::Le16;
using images::Le32;
using images::Put16;
using images::Put32;
using images::ReadFixture;
using images::Save;

namespace
{
// An uncompressed bottom-up BMP of the given depth; pixel (x, y) is (x + 2y) for 8 bits and the
// bytes (x, y, 7) (blue, green, red) for 24; palette entry i is (i, 2i, 3i, 0) (blue, green, red, reserved).
std::string Bmp(int bits, int width, int height, int colorsUsed)
{
    // A colorsUsed of 0 still writes 256 entries while the header field stays 0, the BMP way of
    // saying a full palette. A 24-bit file gets no palette.
    const int paletteEntries = bits == 8 ? (colorsUsed ? colorsUsed : 256) : 0;
    // Rows are rounded up to a multiple of 4 bytes, as BMP requires: 3 pixels of 24 bits take 9
    // bytes, and (9 + 3) & ~3 gives 12.
    const int pitch = (width * bits / 8 + 3) & ~3;
    const uint32_t offset = 54 + 4 * paletteEntries;
    std::string file = "BM" + Le32(offset + pitch * height) + Le32(0) + Le32(offset);
    // Width lands at byte 18, height at 22, depth at 28, compression at 30 and colours used at 46.
    // Entries of kBadFiles patch these offsets, so a field added or moved here would make them
    // damage something else.
    file += Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(bits) + Le32(0) + Le32(0) + Le32(2880) +
            Le32(2880) + Le32(colorsUsed) + Le32(0);
    for (int i = 0; i < paletteEntries; ++i)
        file += std::string{static_cast<char>(i), static_cast<char>(2 * i), static_cast<char>(3 * i), 0};
    for (int row = height - 1; row >= 0; --row)
    {
        std::string bytes;
        for (int x = 0; x < width; ++x)
            bytes += bits == 8 ? std::string(1, static_cast<char>(x + 2 * row))
                               : std::string{static_cast<char>(x), static_cast<char>(row), 7};
        // Padding is 0xEE rather than zero, so a loader that took it for pixels would show 238, a
        // value the small pictures here do not contain.
        bytes.resize(pitch, '\xEE');
        file += bytes;
    }
    return file;
}

struct BadFile
{
    const char* what;
    int bits;
    // Edits the bytes in place and may replace them whole, as the entries that swap depths do. The
    // lambdas must capture nothing, or they would not convert to this plain pointer.
    void (*spoil)(std::string& file);
};

// The starting picture is 5 x 4: 54 + 64 + 32 = 150 bytes at 8 bits with 16 colours, 54 + 64 = 118
// at 24. Several sizes overflow 32-bit arithmetic: 65536 x 65536 is 2^32, which wraps to 0,
// 0x40000000 palette entries of 4 bytes wrap the same way, and 30000 x 30000 at 3 bytes is
// 2,700,000,000, above the signed limit.
const BadFile kBadFiles[] = {
    {"not BM", 8, [](std::string& f) { f[1] = 'A'; }},
    {"shorter than its headers", 8, [](std::string& f) { f.resize(40); }},
    {"pixels cut short", 8, [](std::string& f) { f.pop_back(); }},
    {"palette cut short", 8, [](std::string& f) { f.resize(54 + 40); }},
    {"257 colours", 8, [](std::string& f) { Put32(f, 46, 257); }},
    {"a colour count far past the file", 8, [](std::string& f) { Put32(f, 46, 0x40000000); }},
    {"pixel offset past the end", 8, [](std::string& f) { Put32(f, 10, 0xFFFFFFF0); }},
    {"width that overflows the pitch", 8, [](std::string& f) { Put32(f, 18, 0x7FFFFFFF); }},
    {"height of 2^31 - 1", 8, [](std::string& f) { Put32(f, 22, 0x7FFFFFFF); }},
    {"65536 x 65536", 8, [](std::string& f) { Put32(f, 18, 65536); Put32(f, 22, 65536); }},
    {"zero width", 8, [](std::string& f) { Put32(f, 18, 0); }},
    {"top-down rows", 8, [](std::string& f) { Put32(f, 22, static_cast<uint32_t>(-4)); }},
    {"run-length compressed", 8, [](std::string& f) { Put32(f, 30, 1); }},
    {"4 bits per pixel", 8, [](std::string& f) { Put16(f, 28, 4); }},
    {"a 12-byte information header", 8, [](std::string& f) { Put32(f, 14, 12); }},
    {"24-bit pixels cut short", 24, [](std::string& f) { f.resize(f.size() - 5); }},
    {"24-bit 30000 x 30000", 24, [](std::string& f) { Put32(f, 18, 30000); Put32(f, 22, 30000); }},
    {"24-bit file read as 8-bit", 8, [](std::string& f) { f = Bmp(24, 5, 4, 0); }},
    {"8-bit file read as 24-bit", 24, [](std::string& f) { f = Bmp(8, 5, 4, 0); }},
};
}

TEST(BmpFile, ReadsImageMagicksEightBitFiles)
{
    for (const char* name : {"bmp8", "bmp8-long"})
    {
        KBitmap bitmap;
        KBmpFile file;
        ASSERT_TRUE(file.Load(Fixture(std::string(name) + ".bmp").c_str(), &bitmap)) << name;
        EXPECT_EQ(bitmap.GetWidth(), 37);
        EXPECT_EQ(bitmap.GetHeight(), 21);
        EXPECT_EQ(FirstDifference(bitmap, ReadFixture(std::string(name) + ".rgb")), "") << name;
        // Masking with 0xFF undoes sign extension: where char is signed, a red of 200 comes out of
        // the string as -56 and would reach g_RGB negative.
        EXPECT_EQ(bitmap.GetPal16()[bitmap.GetPixel(3, 4)],
                  g_RGB(images::PaletteRgb(bitmap, 3, 4)[0] & 0xFF, images::PaletteRgb(bitmap, 3, 4)[1] & 0xFF,
                        images::PaletteRgb(bitmap, 3, 4)[2] & 0xFF))
            << "the 16-bit palette is made";
    }
}

TEST(BmpFile, ReadsImageMagicksTwentyFourBitFile)
{
    KBitmap16 bitmap;
    KBmpFile24 file;
    ASSERT_TRUE(file.Load(Fixture("bmp24.bmp").c_str(), &bitmap));
    // The size checks are ASSERT, not EXPECT, because the loop below indexes 37 * 21 pixels in
    // both buffers and would run past the end of a smaller one.
    ASSERT_EQ(bitmap.GetWidth(), 37);
    ASSERT_EQ(bitmap.GetHeight(), 21);
    const std::string rgb = ReadFixture("bmp24.rgb");
    ASSERT_EQ(rgb.size(), 37u * 21 * 3);
    for (int i = 0; i < 37 * 21; ++i)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data()) + i * 3;
        ASSERT_EQ(bitmap.GetBitmap()[i], g_RGB(p[0], p[1], p[2])) << "pixel " << i;
    }
}

TEST(BmpFile, SixteenColoursFindThePixelsThroughTheOffset)
{
    tq::ScratchDir dir;
    KBitmap bitmap;
    KBmpFile file;
    // With 16 colours the pixels start at byte 54 + 64 = 118; a loader that assumed a full palette
    // would look for them at 54 + 1024 = 1078.
    ASSERT_TRUE(file.Load(Save(dir, "a.bmp", Bmp(8, 3, 2, 16)).c_str(), &bitmap));
    EXPECT_EQ(bitmap.GetColors(), 16);
    EXPECT_EQ(bitmap.GetPal32()[15].Red, 45);
    // Rows of 3 pixels are stored 4 bytes long; the padding is not taken.
    const std::vector<int> pixels(bitmap.GetBitmap(), bitmap.GetBitmap() + 6);
    EXPECT_EQ(pixels, (std::vector<int>{0, 1, 2, 2, 3, 4}));

    ASSERT_TRUE(file.Load(Save(dir, "b.bmp", Bmp(8, 3, 2, 0)).c_str(), &bitmap));
    EXPECT_EQ(bitmap.GetColors(), 256) << "colours used 0 means 256";
}

TEST(BmpFile, TwentyFourBitRowsOfThreePixels)
{
    tq::ScratchDir dir;
    KBitmap16 bitmap;
    KBmpFile24 file;
    ASSERT_TRUE(file.Load(Save(dir, "a.bmp", Bmp(24, 3, 2, 0)).c_str(), &bitmap));
    const std::vector<unsigned short> pixels(bitmap.GetBitmap(), bitmap.GetBitmap() + 6);
    EXPECT_EQ(pixels, (std::vector<unsigned short>{g_RGB(7, 0, 0), g_RGB(7, 0, 1), g_RGB(7, 0, 2), g_RGB(7, 1, 0),
                                                   g_RGB(7, 1, 1), g_RGB(7, 1, 2)}));
}

TEST(BmpFile, RefusesDamagedFiles)
{
    tq::ScratchDir dir;
    for (const BadFile& bad : kBadFiles)
    {
        std::string bytes = Bmp(bad.bits, 5, 4, bad.bits == 8 ? 16 : 0);
        bad.spoil(bytes);
        const std::string path = Save(dir, "bad.bmp", bytes);
        if (bad.bits == 8)
        {
            KBitmap bitmap;
            EXPECT_EQ(KBmpFile().Load(path.c_str(), &bitmap), 0) << bad.what;
        }
        else
        {
            KBitmap16 bitmap;
            EXPECT_EQ(KBmpFile24().Load(path.c_str(), &bitmap), 0) << bad.what;
        }
    }
    KBitmap bitmap;
    EXPECT_EQ(KBmpFile().Load(dir.File("missing.bmp").c_str(), &bitmap), 0);
    EXPECT_EQ(KBmpFile().Load(Save(dir, "good.bmp", Bmp(8, 5, 4, 16)).c_str(), nullptr), 0);
}

TEST(BmpFile, SavesAndReadsBackEightBits)
{
    tq::ScratchDir dir;
    KBitmap bitmap;
    ASSERT_TRUE(bitmap.Init(3, 2, 16));
    for (int i = 0; i < 16; ++i)
        bitmap.GetPal32()[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(16 * i), 200, 0};
    for (int i = 0; i < 6; ++i)
        bitmap.GetBitmap()[i] = static_cast<unsigned char>(i * 3);
    const std::string path = dir.File("saved.bmp");
    ASSERT_TRUE(KBmpFile().Save(path.c_str(), &bitmap));
    const std::string bytes = tq::ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 54u + 64 + 8);
    EXPECT_EQ(bytes.substr(10, 4), Le32(54 + 64)) << "pixel offset";
    EXPECT_EQ(bytes.substr(46, 4), Le32(16)) << "colours used";
    EXPECT_EQ(bytes.substr(38, 8), Le32(2880) + Le32(2880));
    // The explicit length of 8 keeps the zeros in the literal, the first of which would otherwise
    // end the string after three bytes.
    EXPECT_EQ(bytes.substr(118), std::string("\x09\x0C\x0F\0\0\x03\x06\0", 8)) << "bottom row first, padded";

    KBitmap back;
    ASSERT_TRUE(KBmpFile().Load(path.c_str(), &back));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.GetBitmap()), 6),
              std::string(reinterpret_cast<char*>(bitmap.GetBitmap()), 6));
    EXPECT_EQ(back.GetPal32()[5].Green, 80);
}

TEST(BmpFile, SaveBuffer24OfTwoPixelsIs62Bytes)
{
    tq::ScratchDir dir;
    const unsigned char pixels[6] = {1, 2, 3, 4, 5, 6};
    const std::string path = dir.File("shot.bmp");
    // With a single row, the pitch of 999 has no second row to lead to. The file's own row length
    // comes from the width, 2 * 3 = 6 padded to 8, hence 54 + 8 = 62 bytes.
    ASSERT_TRUE(KBmpFile24::SaveBuffer24(path.c_str(), pixels, 999, 2, 1));
    const std::string bytes = tq::ReadWholeFile(path);
    ASSERT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes.substr(2, 4), Le32(62));
    EXPECT_EQ(bytes.substr(28, 2), Le16(24));
    EXPECT_EQ(bytes.substr(54), std::string("\x01\x02\x03\x04\x05\x06\0\0", 8));
}

TEST(BmpFile, SaveBuffer32DropsTheFourthByteAndKeepsThePitch)
{
    tq::ScratchDir dir;
    // Two rows of one pixel, 8 bytes apart; the caller's first row is the top of the picture.
    const unsigned char pixels[16] = {1, 2, 3, 99, 0, 0, 0, 0, 4, 5, 6, 99, 0, 0, 0, 0};
    const std::string path = dir.File("shot.bmp");
    // A saver that stepped by width * 4 instead of the pitch would take the zeros at byte 4 as the
    // second row.
    ASSERT_TRUE(KBmpFile24::SaveBuffer32(path.c_str(), pixels, 8, 1, 2));
    EXPECT_EQ(tq::ReadWholeFile(path).substr(54), std::string("\x04\x05\x06\0\x01\x02\x03\0", 8));
}

TEST(BmpFile, SavesThatCannotWriteReportFailure)
{
    tq::ScratchDir dir;
    const std::string nowhere = dir.File("no-such-folder\\x.bmp");
    const unsigned char pixels[12] = {};
    EXPECT_EQ(KBmpFile24::SaveBuffer24(nowhere.c_str(), pixels, 6, 2, 1), 0);
    EXPECT_EQ(KBmpFile24::SaveBuffer32(nowhere.c_str(), pixels, 8, 1, 1), 0);
    // The same folder accepts files in the other tests, so these two failures have to come from
    // the arguments: no pixels, then a width of 0.
    EXPECT_EQ(KBmpFile24::SaveBuffer24(dir.File("a.bmp").c_str(), nullptr, 6, 2, 1), 0);
    EXPECT_EQ(KBmpFile24::SaveBuffer24(dir.File("a.bmp").c_str(), pixels, 6, 0, 1), 0);

    KBitmap bitmap;
    ASSERT_TRUE(bitmap.Init(2, 2, 4));
    EXPECT_EQ(KBmpFile().Save(nowhere.c_str(), &bitmap), 0);
    KBitmap noColours;
    // Init accepts a palette of 0 colours, so the refusal has to come from Save.
    ASSERT_TRUE(noColours.Init(2, 2, 0));
    EXPECT_EQ(KBmpFile().Save(dir.File("b.bmp").c_str(), &noColours), 0) << "a palette of no colours";
    KBitmap empty;
    EXPECT_EQ(KBmpFile().Save(dir.File("c.bmp").c_str(), &empty), 0);

    KBitmap16 wide;
    ASSERT_TRUE(wide.Init(2, 2));
    EXPECT_EQ(KBmpFile24().Save(nowhere.c_str(), &wide), 0);
    KBitmap16 none;
    EXPECT_EQ(KBmpFile24().Save(dir.File("d.bmp").c_str(), &none), 0);
}
