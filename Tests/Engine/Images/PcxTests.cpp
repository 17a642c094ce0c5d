/*
 * Builds small PCX files in memory, saves them to a scratch directory and checks what the reader
 * makes of them: pixel indexes, palette, and refusal of damaged headers or data. One picture made
 * by ImageMagick is checked against its stored pixels as well. The damaged files start from a good
 * one that is itself loaded at the end, so a refusal can be put down to the damage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "KPcxFile.h"

using images::Fixture;
using images::FirstDifference;
using images::Put16;
using images::ReadFixture;
using images::Save;

namespace
{
// A version 5 PCX file of one 8-bit plane; palette entry i is (i, 255 - i, 7).
std::string Pcx(int width, int height, const std::string& encoded, int lineBytes = 0)
{
    std::string header(128, '\0');
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // The corners are stored inclusive, and the picture starts at (2, 3) rather than the origin: a
    // width of 4 is stored as left 2, right 5, and the reader has to work out 5 - 2 + 1.
    Put16(header, 4, 2);
    Put16(header, 6, 3);
    Put16(header, 8, 2 + width - 1);
    Put16(header, 10, 3 + height - 1);
    header[65] = 1;
    // Zero stands for rows exactly as long as the picture is wide.
    Put16(header, 66, lineBytes ? lineBytes : width);
    std::string palette;
    for (int i = 0; i < 256; ++i)
        palette += std::string{static_cast<char>(i), static_cast<char>(255 - i), 7};
    // The marker byte 0x0C stands between the pixel data and the 768 bytes of palette.
    return header + encoded + '\x0C' + palette;
}

std::vector<int> Pixels(KBitmap& bitmap)
{
    return std::vector<int>(bitmap.GetBitmap(), bitmap.GetBitmap() + bitmap.GetWidth() * bitmap.GetHeight());
}
}

TEST(PcxFile, ReadsImageMagicksFile)
{
    KBitmap bitmap;
    KPcxFile file;
    ASSERT_TRUE(file.Load(Fixture("pcx8.pcx").c_str(), &bitmap));
    EXPECT_EQ(bitmap.GetWidth(), 37);
    EXPECT_EQ(bitmap.GetHeight(), 21);
    EXPECT_EQ(FirstDifference(bitmap, ReadFixture("pcx8.rgb")), "");
}

TEST(PcxFile, RunsAndLiterals)
{
    tq::ScratchDir dir;
    KBitmap bitmap;
    KPcxFile file;
    // A run of three 7s, then a run of six 9s cut at the end of its row; then four literals.
    ASSERT_TRUE(file.Load(Save(dir, "a.pcx", Pcx(4, 2, "\xC3\x07\xC6\x09\x01\x02\x03\x04")).c_str(), &bitmap));
    // A byte with its top two bits set is a run whose length is in the low six: 0xC3 gives three
    // 7s. 0xC6 asks for six 9s, but the row of 4 has one place left, and the next row starts with
    // the literal 1.
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{7, 7, 7, 9, 1, 2, 3, 4}));
    EXPECT_EQ(bitmap.GetColors(), 256);
    EXPECT_EQ(bitmap.GetPal32()[200].Red, 200);
    EXPECT_EQ(bitmap.GetPal32()[200].Green, 55);
    EXPECT_EQ(bitmap.GetPal32()[200].Blue, 7);
    // Rows stored one byte longer than the picture: the extra byte is not a pixel.
    ASSERT_TRUE(file.Load(Save(dir, "b.pcx", Pcx(3, 2, "\x01\x02\x03\x05\xC4\x06", 4)).c_str(), &bitmap));
    // A stored row has 4 bytes: 1, 2, 3 and the unused 5, then a run of four 6s of which three are
    // pixels.
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{1, 2, 3, 6, 6, 6}));
}

TEST(PcxFile, RefusesDamagedFiles)
{
    tq::ScratchDir dir;
    const std::string good = Pcx(2, 2, "\x01\x02\x03\x04");
    struct Case
    {
        const char* what;
        std::string file;
    };
    std::string wrongMaker = good;
    wrongMaker[0] = 11;
    std::string version3 = good;
    version3[1] = 3;
    std::string fourBits = good;
    fourBits[3] = 4;
    std::string threePlanes = good;
    threePlanes[65] = 3;
    std::string backwards = good;
    // The left edge is 2, so a right edge of 1 makes the width 0.
    Put16(backwards, 8, 1);
    std::string huge = good;
    Put16(huge, 4, 0);
    Put16(huge, 6, 0);
    Put16(huge, 8, 65534);
    Put16(huge, 10, 65534);
    // The line length matches the width, so the row check cannot be what refuses this file.
    Put16(huge, 66, 65535);
    // The palette's marker byte ends the pixel data; here a run byte takes its place.
    std::string noValue = Pcx(2, 2, "\x01\x02\x03");
    // Offset 131 follows the three literals. A run of one starts there, and the next byte already
    // belongs to the palette.
    noValue[128 + 3] = '\xC1';
    std::string shortLines = good;
    Put16(shortLines, 66, 1);
    // The last case has 895 bytes, one fewer than the 128 of the header and the 768 of the palette
    // together.
    const Case cases[] = {
        {"not a PCX file", wrongMaker},
        {"version 3", version3},
        {"4 bits per pixel", fourBits},
        {"three planes", threePlanes},
        {"right edge before the left", backwards},
        {"65535 x 65535", huge},
        {"lines shorter than the picture", shortLines},
        {"pixels cut short", Pcx(2, 2, "\x01\x02")},
        {"a run whose value is missing", noValue},
        {"shorter than header and palette", good.substr(0, 895)},
    };
    for (const Case& c : cases)
    {
        KBitmap bitmap;
        // A new reader and bitmap for each case keep one failure from affecting the next.
        EXPECT_EQ(KPcxFile().Load(Save(dir, "bad.pcx", c.file).c_str(), &bitmap), 0) << c.what;
    }
    KBitmap bitmap;
    EXPECT_TRUE(KPcxFile().Load(Save(dir, "good.pcx", good).c_str(), &bitmap)) << "the undamaged file";
    EXPECT_EQ(KPcxFile().Save(dir.File("out.pcx").c_str(), &bitmap), 0) << "PCX files are not written";
}
