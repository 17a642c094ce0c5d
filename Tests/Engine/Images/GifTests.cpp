/*
 * Decodes GIF files with KGifFile and compares the resulting palette indexes or colours. Some
 * files come from ImageMagick with raw dumps of their pixels; the rest are strings joined from
 * Screen, Descriptor, an optional GraphicControl, LZW data from CodeWriter and a ";" trailer.
 * CodeWriter counts table entries as the decoder does, so that both change code width at the same
 * code and a test can send exact codes, good or bad. Open comes before FirstImage, and NextImage
 * moves on from there; Decode does the first two for a built file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "KGifFile.h"

using images::Fixture;
using images::FirstDifference;
using images::Le16;
using images::ReadFixture;
using images::Save;

namespace
{
// Codes packed least-significant bit first into data sub-blocks, with the code width the decoder
// follows: one bit more once the table's next free entry reaches 2^width.
class CodeWriter
{
public:
    // m_width is still 0 here, so the first clear code is written at m_min + 1 bits by the
    // fallback in Put.
    explicit CodeWriter(int minCodeSize) : m_min(minCodeSize) { Clear(); }

    // The clear code goes out before the width is reset, since the decoder reads it at the old
    // width. For a minimum size of 4 it is 16, the end code is 17 and the first free entry is 18.
    void Clear()
    {
        Put(1 << m_min);
        m_width = m_min + 1;
        m_next = (1 << m_min) + 2;
        m_first = true;
    }
    // A code that adds a table entry (every code but the first after a clear).
    void Code(int code)
    {
        Put(code);
        // The decoder has no previous string to extend at this point, so the first code makes no
        // entry.
        if (m_first)
        {
            m_first = false;
            return;
        }
        // The count stops at 4096 and the width at 12. With a minimum size of 4, the 15th code
        // after a clear makes entry 31, the count reaches 32, and the next code takes 6 bits.
        if (m_next < 4096 && ++m_next == 1 << m_width && m_width < 12)
            ++m_width;
    }
    void End() { Put((1 << m_min) + 1); }
    // The minimum code size byte and the sub-blocks with their terminator.
    std::string Data() const
    {
        std::string bytes = m_bytes;
        if (m_bits)
            bytes += static_cast<char>(m_buffer);
        std::string out(1, static_cast<char>(m_min));
        // A sub-block's length is one byte, so 600 bytes become blocks of 255, 255 and 90.
        for (size_t at = 0; at < bytes.size(); at += 255)
        {
            const std::string block = bytes.substr(at, 255);
            out += static_cast<char>(block.size()) + block;
        }
        return out + '\0';
    }
    int Width() const { return m_width; }

private:
    // Places the code above the bits still waiting, then moves out whole bytes. Clear code 16 in 5
    // bits followed by 1 in 5 bits makes 0x30: that byte goes out and 2 zero bits wait. At most 7
    // + 12 bits are held, so a 32-bit buffer is enough.
    void Put(int code)
    {
        m_buffer |= static_cast<unsigned long>(code) << m_bits;
        m_bits += m_width ? m_width : m_min + 1;
        while (m_bits >= 8)
        {
            m_bytes += static_cast<char>(m_buffer & 0xFF);
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }

    int m_min;
    int m_width = 0;
    int m_next = 0;
    bool m_first = true;
    unsigned long m_buffer = 0;
    int m_bits = 0;
    std::string m_bytes;
};

// The flag byte 0xF3 announces a global table of 2^(3 + 1) = 16 colours, so the result is 13 + 48
// = 61 bytes. The refusal test cuts it at byte 6, after the signature, and at 10, after the size.
std::string Screen(int width, int height, int background)
{
    std::string file = "GIF89a" + Le16(width) + Le16(height) + std::string{'\xF3', static_cast<char>(background), 0};
    for (int i = 0; i < 16; ++i)
        file += std::string{static_cast<char>(i * 16), static_cast<char>(255 - i), static_cast<char>(i)};
    return file;
}

// The result is 10 bytes long, which lets tests drop it from an image with substr(10). In flags,
// 0x40 means interlaced and 0x80 a local colour table.
std::string Descriptor(int left, int top, int width, int height, int flags)
{
    return std::string(1, '\x2C') + Le16(left) + Le16(top) + Le16(width) + Le16(height) + static_cast<char>(flags);
}

std::string GraphicControl(int transparent)
{
    return std::string("\x21\xF9\x04\x01\0\0", 6) + static_cast<char>(transparent) + '\0';
}

// An image of literal codes only.
std::string Literals(const std::vector<int>& pixels, int minCodeSize = 4)
{
    CodeWriter codes(minCodeSize);
    for (int pixel : pixels)
        codes.Code(pixel);
    codes.End();
    return codes.Data();
}

std::vector<int> Pixels(KBitmap& bitmap)
{
    return std::vector<int>(bitmap.GetBitmap(), bitmap.GetBitmap() + bitmap.GetWidth() * bitmap.GetHeight());
}

// Gives 0 whether Open or FirstImage refuses, so a refusal test does not tell which of the two
// noticed.
int Decode(const tq::ScratchDir& dir, const std::string& file, KBitmap& bitmap)
{
    KGifFile gif;
    return gif.Open(Save(dir, "a.gif", file).c_str(), &bitmap) && gif.FirstImage();
}
}

TEST(GifFile, ReadsImageMagicksFiles)
{
    for (const char* name : {"gif-plain", "gif-interlaced", "gif-small-interlaced"})
    {
        KBitmap bitmap;
        KGifFile gif;
        ASSERT_TRUE(gif.Open(Fixture(std::string(name) + ".gif").c_str(), &bitmap)) << name;
        ASSERT_TRUE(gif.FirstImage()) << name;
        EXPECT_EQ(FirstDifference(bitmap, ReadFixture(std::string(name) + ".rgb")), "") << name;
        EXPECT_EQ(gif.NextImage(), 0) << name << " has one image";
    }
}

TEST(GifFile, EveryImageInTurn)
{
    KBitmap bitmap;
    KGifFile gif;
    ASSERT_TRUE(gif.Open(Fixture("gif-two.gif").c_str(), &bitmap));
    ASSERT_TRUE(gif.FirstImage());
    EXPECT_EQ(FirstDifference(bitmap, ReadFixture("gif-two-0.rgb")), "");
    ASSERT_TRUE(gif.NextImage());
    EXPECT_EQ(FirstDifference(bitmap, ReadFixture("gif-two-1.rgb")), "");
    EXPECT_EQ(gif.NextImage(), 0);
    ASSERT_TRUE(gif.FirstImage()) << "back to the first";
    EXPECT_EQ(FirstDifference(bitmap, ReadFixture("gif-two-0.rgb")), "");
}

// A 20 x 11 frame at (9, 6) of a 37 x 21 screen: what ImageMagick shows transparent is the
// transparent index, inside the frame and around it.
TEST(GifFile, ImageMagicksTransparentFrame)
{
    const std::string file = ReadFixture("gif-transparent.gif");
    const size_t control = file.find("\x21\xF9\x04");
    ASSERT_NE(control, std::string::npos);
    ASSERT_EQ(file[control + 3] & 1, 1);
    // The index is the seventh byte of the block, after introducer, label, size, flags and two
    // bytes of delay.
    const unsigned char transparent = static_cast<unsigned char>(file[control + 6]);
    KBitmap bitmap;
    KGifFile gif;
    ASSERT_TRUE(gif.Open(Fixture("gif-transparent.gif").c_str(), &bitmap));
    ASSERT_TRUE(gif.FirstImage());
    ASSERT_EQ(bitmap.GetWidth(), 37);
    ASSERT_EQ(bitmap.GetHeight(), 21);
    const std::string rgba = ReadFixture("gif-transparent.rgba");
    ASSERT_EQ(rgba.size(), 37u * 21 * 4);
    int clear = 0;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const std::string pixel = rgba.substr((y * 37 + x) * 4, 4);
            if (pixel[3] == 0)
            {
                ++clear;
                ASSERT_EQ(bitmap.GetPixel(x, y), transparent) << x << "," << y;
            }
            else
            {
                ASSERT_NE(bitmap.GetPixel(x, y), transparent) << x << "," << y;
                ASSERT_EQ(images::PaletteRgb(bitmap, x, y), pixel.substr(0, 3)) << x << "," << y;
            }
        }
    // The frame leaves 777 - 220 = 557 pixels uncovered, so a higher count means that some inside
    // it are clear as well.
    EXPECT_GT(clear, 37 * 21 - 20 * 11) << "transparent pixels inside the frame too";
}

TEST(GifFile, UncoveredPixelsTakeTheTransparentOrBackgroundIndex)
{
    tq::ScratchDir dir;
    const std::string image = Descriptor(1, 1, 2, 1, 0) + Literals({9, 10});
    KBitmap bitmap;
    // The frame covers (1, 1) and (2, 1), places 5 and 6 of the 4-wide screen. Transparent index 5
    // wins over background 3 when a control block gives one.
    ASSERT_TRUE(Decode(dir, Screen(4, 3, 3) + GraphicControl(5) + image + ";", bitmap));
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{5, 5, 5, 5, 5, 9, 10, 5, 5, 5, 5, 5}));
    ASSERT_TRUE(Decode(dir, Screen(4, 3, 3) + image + ";", bitmap));
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{3, 3, 3, 3, 3, 9, 10, 3, 3, 3, 3, 3}));
    EXPECT_EQ(bitmap.GetColors(), 16);
    EXPECT_EQ(bitmap.GetPal32()[2].Red, 32);
    EXPECT_EQ(bitmap.GetPal32()[2].Green, 253);
}

TEST(GifFile, InterlacedRowsComeInFourPasses)
{
    tq::ScratchDir dir;
    KBitmap bitmap;
    // Each value is the place of its row in the stream: row 1 holds 4 because rows 0, 4, 2 and 6
    // are sent before it.
    ASSERT_TRUE(Decode(dir, Screen(1, 8, 0) + Descriptor(0, 0, 1, 8, 0x40) + Literals({0, 1, 2, 3, 4, 5, 6, 7}) + ";",
                       bitmap));
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{0, 4, 2, 5, 1, 6, 3, 7})) << "rows 0, 4, 2, 6, 1, 3, 5, 7";
    // Short images skip the passes that have no rows; extra pixels are dropped.
    for (int height = 1; height <= 5; ++height)
    {
        ASSERT_TRUE(Decode(dir, Screen(2, height, 0) + Descriptor(0, 0, 2, height, 0x40) +
                                    Literals(std::vector<int>(30, 8)) + ";",
                           bitmap))
            << height;
        EXPECT_EQ(Pixels(bitmap), std::vector<int>(2 * height, 8)) << height;
    }
}

// Two codes that repeat what came before, one of them the entry being made (the previous string
// and its own first byte).
TEST(GifFile, CodesFromTheTable)
{
    tq::ScratchDir dir;
    CodeWriter codes(2);
    codes.Code(1);
    codes.Code(6);   // the entry being made: 1 1
    codes.Code(6);   // and now in the table
    // The last code made entry 7, so the count is 8 and the end code takes 4 bits instead of 3.
    codes.End();
    KBitmap bitmap;
    ASSERT_TRUE(Decode(dir, Screen(5, 1, 0) + Descriptor(0, 0, 5, 1, 0) + codes.Data() + ";", bitmap));
    EXPECT_EQ(Pixels(bitmap), (std::vector<int>{1, 1, 1, 1, 1}));
}

// 4000 literals fill the table; the codes stay 12 bits wide and the last entry stays as it was made
// until a clear code starts the table again.
TEST(GifFile, FullTableWaitsForAClearCode)
{
    tq::ScratchDir dir;
    CodeWriter codes(8);
    std::vector<int> expected;
    for (int i = 0; i < 4000; ++i)
    {
        // Literal i makes entry 257 + i, so the table is full at i = 3838 and 161 more literals
        // follow. A decoder that kept rewriting the last entry would hold 82, 89 there instead of
        // 235, 242.
        codes.Code(i * 7 % 256);
        expected.push_back(i * 7 % 256);
    }
    EXPECT_EQ(codes.Width(), 12);
    // Entry 4095 was made from literals 3837 and 3838.
    codes.Code(4095);
    expected.insert(expected.end(), {expected[3837], expected[3838]});
    codes.Clear();
    codes.Code(3);
    codes.Code(258);   // the entry being made: 3 3
    codes.End();
    expected.insert(expected.end(), {3, 3, 3});
    KBitmap bitmap;
    ASSERT_TRUE(Decode(dir, Screen(4005, 1, 0) + Descriptor(0, 0, 4005, 1, 0) + codes.Data() + ";", bitmap));
    EXPECT_EQ(Pixels(bitmap), expected);
}

TEST(GifFile, RefusesDamagedFiles)
{
    tq::ScratchDir dir;
    const std::string screen = Screen(4, 3, 0);
    const std::string image = Descriptor(0, 0, 4, 3, 0) + Literals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    struct Case
    {
        const char* what;
        std::string file;
    };
    CodeWriter beyond(4);
    beyond.Code(1);
    beyond.Code(19);   // the next free entry is 18
    beyond.End();
    CodeWriter notLiteral(4);
    notLiteral.Code(18);
    notLiteral.End();
    CodeWriter noEnd(4);
    noEnd.Code(1);
    std::string cutBlock = screen + Descriptor(0, 0, 4, 3, 0) + "\x04\x20" + "ab";
    // Where a case joins its own descriptor to image.substr(10), the code data is sound and only
    // the descriptor differs. The right-edge case needs 1 + 4 = 5 of 4 columns, the bottom one 2 +
    // 2 = 4 of 3 rows.
    const Case cases[] = {
        {"another signature", "GIF" + std::string("88a") + screen.substr(6) + image + ";"},
        {"no global colour table", "GIF89a" + Le16(4) + Le16(3) + std::string("\x03\0\0", 3) + image + ";"},
        {"colour table cut short", screen.substr(0, 13 + 20)},
        {"a local colour table", screen + Descriptor(0, 0, 4, 3, 0x80) + std::string(6, '\0') + image.substr(10)},
        {"image past the screen's right edge", screen + Descriptor(1, 0, 4, 3, 0) + image.substr(10) + ";"},
        {"image past the screen's bottom", screen + Descriptor(0, 2, 4, 2, 0) + image.substr(10) + ";"},
        {"image of no rows", screen + Descriptor(0, 0, 4, 0, 0) + image.substr(10) + ";"},
        {"minimum code size 12", screen + Descriptor(0, 0, 4, 3, 0) + "\x0C\x01\x00\x00;"},
        {"minimum code size 0", screen + Descriptor(0, 0, 4, 3, 0) + std::string("\0\x01\0\0;", 5)},
        {"a code beyond the table", screen + Descriptor(0, 0, 4, 3, 0) + beyond.Data() + ";"},
        {"a table code just after a clear", screen + Descriptor(0, 0, 4, 3, 0) + notLiteral.Data() + ";"},
        {"data ending without its end code", screen + Descriptor(0, 0, 4, 3, 0) + noEnd.Data() + ";"},
        {"a sub-block longer than the file", cutBlock},
        {"descriptor cut short", screen + Descriptor(0, 0, 4, 3, 0).substr(0, 6)},
        {"extension cut short", screen + "\x21\xFE\x10" + "abc"},
        {"an unknown block", screen + "\x42" + image + ";"},
        {"trailer only", screen + ";"},
    };
    for (const Case& c : cases)
    {
        KBitmap bitmap;
        EXPECT_EQ(Decode(dir, c.file, bitmap), 0) << c.what;
    }
    KBitmap bitmap;
    KGifFile gif;
    // 65535 x 65535 is 4,294,836,225 pixels, which fits 32 bits only when unsigned. Open itself
    // has to refuse here, before an image is asked for.
    EXPECT_EQ(gif.Open(Save(dir, "huge.gif", "GIF89a" + Le16(65535) + Le16(65535) + screen.substr(10) + image + ";")
                           .c_str(),
                       &bitmap),
              0)
        << "a 65535 x 65535 screen";
    EXPECT_EQ(gif.FirstImage(), 0) << "nothing opened";
    // Shows that the screen and image shared by the cases decode when left alone, so the refusals
    // are not due to them.
    EXPECT_TRUE(Decode(dir, screen + image + ";", bitmap)) << "the undamaged file";
}
