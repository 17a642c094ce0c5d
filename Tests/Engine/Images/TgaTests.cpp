/*
 * Composes TGA files byte by byte and checks that the reader turns them into 32-bit pixels in red,
 * green, blue, alpha order, top left first. Stored pixels carry a number that can be read back
 * from their colour, so a whole picture is compared as a short string of digits. That covers the
 * four origins, run-length packets and skipped header fields; damaged files must be refused, and a
 * few ImageMagick files are compared with stored pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "ImageFixtures.h"
#include "KTgaFile32.h"

using images::Fixture;
using images::Le16;
using images::ReadFixture;
using images::Save;

namespace
{
// Gives the 18 bytes of the header: 8 for the fields up to the colour map, four 16-bit numbers for
// origin and size, then depth and descriptor. Tests overwrite single bytes of it to add or damage
// fields.
std::string TgaHeader(int type, int width, int height, int descriptor, int depth = 32)
{
    return std::string{0, 0, static_cast<char>(type), 0, 0, 0, 0, 0} + Le16(0) + Le16(0) + Le16(width) +
           Le16(height) + static_cast<char>(depth) + static_cast<char>(descriptor);
}

// Stored pixel n (blue, green, red, alpha) is (n, 10 + n, 20 + n, 30 + n).
std::string Stored(int n)
{
    return std::string{static_cast<char>(n), static_cast<char>(10 + n), static_cast<char>(20 + n),
                       static_cast<char>(30 + n)};
}

// The buffer's pixels as stored-pixel numbers (from the first byte, red = 20 + n), row by row.
std::string Order(KTgaFile32& tga)
{
    std::string order;
    const unsigned char* pixel = static_cast<const unsigned char*>(tga.GetBuffer());
    for (int i = 0; i < tga.GetWidth() * tga.GetHeight(); ++i, pixel += 4)
    {
        // Stored pixel 3 is (3, 13, 23, 33) and must arrive as 23, 13, 3, 33. A wrong channel
        // order fails here, even if the digits come out right.
        EXPECT_EQ(pixel[1], pixel[0] - 10);
        EXPECT_EQ(pixel[2], pixel[0] - 20);
        EXPECT_EQ(pixel[3], pixel[0] + 10);
        // One digit a pixel, so the stored numbers must stay within 0 to 9.
        order += static_cast<char>('0' + pixel[0] - 20);
    }
    return order;
}
}

TEST(TgaFile, ReadsImageMagicksFiles)
{
    for (const char* name : {"tga-bottom", "tga-top", "tga-rle"})
    {
        KTgaFile32 tga;
        ASSERT_TRUE(tga.Load2Buffer(Fixture(std::string(name) + ".tga").c_str())) << name;
        EXPECT_EQ(tga.GetWidth(), 37);
        EXPECT_EQ(tga.GetHeight(), 21);
        const std::string rgba = ReadFixture(std::string(name) + ".rgba");
        ASSERT_EQ(rgba.size(), 37u * 21 * 4);
        // Compared as a bool, so a mismatch prints the name and not 3108 bytes of pixels.
        EXPECT_EQ(std::string(static_cast<const char*>(tga.GetBuffer()), rgba.size()) == rgba, true) << name;
    }
}

TEST(TgaFile, EachOriginComesOutTopLeftFirst)
{
    tq::ScratchDir dir;
    const std::string pixels = Stored(0) + Stored(1) + Stored(2) + Stored(3) + Stored(4) + Stored(5);
    struct Case
    {
        // Bit 0x20 says that the first stored row is the top one, bit 0x10 that rows run from
        // right to left. With neither, the stored rows 012 and 345 come out as 345 above 012.
        int descriptor;
        const char* order;
    };
    // Three stored pixels a row, two rows.
    const Case cases[] = {{0x00, "345012"}, {0x10, "543210"}, {0x20, "012345"}, {0x30, "210543"}};
    for (const Case& c : cases)
    {
        KTgaFile32 tga;
        // The 8 added to the descriptor is the number of alpha bits.
        ASSERT_TRUE(tga.Load2Buffer(Save(dir, "a.tga", TgaHeader(2, 3, 2, c.descriptor | 8) + pixels).c_str()));
        EXPECT_EQ(Order(tga), c.order) << "descriptor " << c.descriptor;
    }
}

TEST(TgaFile, RunLengthPackets)
{
    tq::ScratchDir dir;
    KTgaFile32 tga;
    // A run of 2, a raw packet of 3; a run of 4 cut at the picture's end.
    const std::string packets = "\x81" + Stored(1) + "\x02" + Stored(2) + Stored(3) + Stored(4) + "\x83" + Stored(5);
    ASSERT_TRUE(tga.Load2Buffer(Save(dir, "a.tga", TgaHeader(10, 3, 2, 0x20) + packets).c_str()));
    // A packet holds one pixel more than its low seven bits say: 0x81 is a run of 2, 0x02 three
    // raw pixels, which here cross from the first row into the second. Those fill 5 of the 6
    // places, so the run of 4 gives only one.
    EXPECT_EQ(Order(tga), "112345");
    // An identification field and a colour map of 32-bit entries are skipped.
    std::string header = TgaHeader(10, 3, 2, 0x20);
    header[0] = 3;
    header[1] = 1;
    // Two entries of 32 bits take 8 bytes; with the 3 of the identification the packets start at
    // offset 18 + 3 + 8 = 29.
    header.replace(5, 2, Le16(2));
    header[7] = 32;
    ASSERT_TRUE(tga.Load2Buffer(Save(dir, "b.tga", header + "abc" + std::string(8, '\x77') + packets).c_str()));
    EXPECT_EQ(Order(tga), "112345");
}

TEST(TgaFile, RefusesDamagedFiles)
{
    tq::ScratchDir dir;
    const std::string pixels = Stored(0) + Stored(1) + Stored(2) + Stored(3);
    std::string colourMap24 = TgaHeader(2, 2, 2, 0);
    colourMap24[1] = 1;
    colourMap24[5] = 1;
    colourMap24[7] = 24;
    std::string longId = TgaHeader(2, 2, 2, 0);
    // Claims 200 bytes of identification, while only 16 bytes follow the header.
    longId[0] = static_cast<char>(200);
    struct Case
    {
        const char* what;
        std::string file;
    };
    // A 2 x 2 picture needs 16 bytes of plain pixels or packets for 4 pixels; the short cases stop
    // just before that. The 65535 x 65535 one would need over 17 thousand million bytes, more than
    // 32 bits can count.
    const Case cases[] = {
        {"24-bit pixels", TgaHeader(2, 2, 2, 0, 24) + pixels},
        {"a colour map of 24-bit entries", colourMap24 + "abc" + pixels},
        {"colour-mapped pixels", TgaHeader(1, 2, 2, 0) + pixels},
        {"an identification field past the end", longId + pixels},
        {"plain pixels cut short", TgaHeader(2, 2, 2, 0) + pixels.substr(0, 15)},
        {"run packets cut short", TgaHeader(10, 2, 2, 0) + "\x82" + Stored(1)},
        {"a run packet without its pixel", TgaHeader(10, 2, 2, 0) + "\x02" + Stored(1) + Stored(2) + Stored(3) + "\x80"},
        {"a raw packet cut short", TgaHeader(10, 2, 2, 0) + "\x03" + Stored(1) + "ab"},
        {"no width", TgaHeader(2, 0, 2, 0) + pixels},
        {"65535 x 65535", TgaHeader(10, 65535, 65535, 0) + "\xFF" + Stored(1)},
        {"a header cut short", TgaHeader(2, 2, 2, 0).substr(0, 17)},
    };
    for (const Case& c : cases)
    {
        KTgaFile32 tga;
        EXPECT_EQ(tga.Load2Buffer(Save(dir, "bad.tga", c.file).c_str()), 0) << c.what;
    }
    KTgaFile32 tga;
    // The same header and pixels undamaged, to show that the refusals above come from the changes.
    EXPECT_TRUE(tga.Load2Buffer(Save(dir, "good.tga", TgaHeader(2, 2, 2, 0) + pixels).c_str()));
}
