/*
 * Checks the run-length encoder for single sprite frames, comparing its output byte by byte with
 * frames spelled out by hand. MakeBitmap turns rows of palette indices into a bitmap, Converted
 * runs the encoder on it, and Head plus literal runs joined with operator+ form the expected
 * bytes. A frame is four 16-bit values (width, height, x and y offset) followed by runs of a count
 * and a marker: marker 0 skips that many pixels, marker 255 is followed by that many indices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapFixtures.h"
#include "KBitmap.h"
#include "KBmp2Spr.h"

namespace
{
using Bytes = std::vector<unsigned char>;

// A bitmap from rows of palette indices, all of one width.
void MakeBitmap(KBitmap& bitmap, const std::vector<Bytes>& rows)
{
    // An ASSERT can only stand in a void function, hence the output parameter. On failure it
    // leaves this helper, not the calling test.
    ASSERT_EQ(bitmap.Init(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 16), 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            bitmap.PutPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
}

// Low byte first: a width of 300 (0x012C) becomes 0x2C, 0x01.
Bytes Head(unsigned width, unsigned height, unsigned x, unsigned y)
{
    Bytes bytes;
    for (unsigned value : {width, height, x, y})
    {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
    }
    return bytes;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Copies the frame out, so the result outlives the local converter. A null sprite becomes an empty
// vector and shows up as a mismatch instead of a crash.
Bytes Converted(KBitmap& bitmap, int transparent)
{
    KBmp2Spr converter;
    EXPECT_EQ(converter.Convert(&bitmap, transparent), 1);
    const unsigned char* frame = static_cast<const unsigned char*>(converter.GetSprite());
    return frame ? Bytes(frame, frame + converter.GetLength()) : Bytes();
}
}

TEST(Bmp2Spr, EncodesFramesByteForByte)
{
    // With the flag on, the expected frames treat the top-left pixel's index as transparent and
    // crop to the remaining pixels. In the second case index 0 is transparent and column 0 holds
    // nothing else, so the frame is 3 wide at x offset 1. Runs end with their row, even where two
    // transparent ones would meet.
    struct Case
    {
        const char*        what;
        std::vector<Bytes> rows;
        int                transparent;
        Bytes              frame;
    };
    const Case cases[] = {
        {"transparent run, then an opaque one of 7 and 9",
         {{1, 1, 1, 7, 9}, {4, 1, 1, 1, 1}}, 1,
         Head(5, 2, 0, 0) + Bytes{3, 0, 2, 255, 7, 9} + Bytes{1, 255, 4, 4, 0}},
        {"empty first column crops the left",
         {{0, 3, 0, 0}, {0, 0, 0, 5}}, 1,
         Head(3, 2, 1, 0) + Bytes{1, 255, 3, 2, 0} + Bytes{2, 0, 1, 255, 5}},
        {"cropped on every side",
         {{0, 0, 0, 0, 0, 0}, {0, 0, 5, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 6, 0}, {0, 0, 0, 0, 0, 0}}, 1,
         Head(3, 3, 2, 1) + Bytes{1, 255, 5, 2, 0} + Bytes{3, 0} + Bytes{2, 0, 1, 255, 6}},
        {"without transparency the whole bitmap, opaque runs only",
         {{0, 0, 2}, {0, 4, 0}}, 0,
         Head(3, 2, 0, 0) + Bytes{3, 255, 0, 0, 2} + Bytes{3, 255, 0, 4, 0}},
        {"nothing but the transparent colour: one transparent pixel",
         {{8, 8}, {8, 8}}, 1,
         Head(1, 1, 0, 0) + Bytes{1, 0}},
    };
    for (const Case& c : cases)
    {
        KBitmap bitmap;
        MakeBitmap(bitmap, c.rows);
        EXPECT_EQ(Converted(bitmap, c.transparent), c.frame) << c.what;
    }
}

TEST(Bmp2Spr, OpaqueRunsStopAt255)
{
    // The values run from 1 to 15, so index 0 stays free to act later as a transparent colour
    // found only in the first pixel.
    Bytes row(300);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<unsigned char>(1 + i % 15);
    KBitmap bitmap;
    MakeBitmap(bitmap, {row});
    // The count is a single byte, so 300 opaque pixels split into runs of 255 and 45, each with
    // its own marker.
    const Bytes expected = Head(300, 1, 0, 0) + Bytes{255, 255} + Bytes(row.begin(), row.begin() + 255) +
                           Bytes{45, 255} + Bytes(row.begin() + 255, row.end());
    EXPECT_EQ(Converted(bitmap, 0), expected);
    // With transparency on, the same row has no transparent pixel after the first.
    row[0] = 0;
    MakeBitmap(bitmap, {row});
    const Bytes cropped = Converted(bitmap, 1);
    // The next line copies ten bytes, which needs at least that many in the frame.
    ASSERT_GE(cropped.size(), 10u);
    EXPECT_EQ(Bytes(cropped.begin(), cropped.begin() + 10), (Head(299, 1, 1, 0) + Bytes{255, 255}));
}

TEST(Bmp2Spr, AlternatingPixelsFitTheOutput)
{
    // Columns 0, 2, 4 ... 398 transparent, the others 3: near 2.5 bytes a pixel, more than a
    // (width + 64) x height buffer holds.
    Bytes row(401);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = i % 2 || i == 400 ? 3 : 0;
    KBitmap bitmap;
    MakeBitmap(bitmap, {row, row});
    // Column 0 is cropped, leaving columns 1 to 400. Columns 1 to 398 form 199 pairs of one opaque
    // and one transparent pixel at 5 bytes each, and columns 399 and 400 share the last run: 999
    // bytes a row.
    Bytes line;
    for (int i = 0; i < 199; ++i)
        line = line + Bytes{1, 255, 3, 1, 0};
    line = line + Bytes{2, 255, 3, 3};
    EXPECT_EQ(Converted(bitmap, 1), Head(400, 2, 1, 0) + line + line);
}

TEST(Bmp2Spr, RefusesBitmapsWithoutPixels)
{
    KBmp2Spr converter;
    EXPECT_EQ(converter.Convert(nullptr, 1), 0);
    KBitmap empty;
    EXPECT_EQ(converter.Convert(&empty, 1), 0);
    // A width of 65536 does not fit the 16-bit width in the frame head. Init accepts it, so the
    // refusal has to come from Convert.
    KBitmap wide;
    ASSERT_EQ(wide.Init(0x10000, 1, 2), 1);
    EXPECT_EQ(converter.Convert(&wide, 0), 0);
}

// The measuring methods work on the bitmap of the preceding Convert, so that call comes first.
// Their arguments are x, y and the number of pixels to look at, and a run is cut at that number:
// three transparent pixels count as 2 when only 2 are asked for.
TEST(Bmp2Spr, RunMeasures)
{
    KBitmap bitmap;
    MakeBitmap(bitmap, {{2, 2, 2, 5, 6, 2}});
    KBmp2Spr converter;
    ASSERT_EQ(converter.Convert(&bitmap, 1), 1);
    EXPECT_EQ(converter.GetTransCount(0, 0, 6), 3);
    EXPECT_EQ(converter.GetTransCount(0, 0, 2), 2);
    EXPECT_EQ(converter.GetTransCount(3, 0, 3), 0);
    EXPECT_EQ(converter.GetPixelCount(3, 0, 3), 2);
    EXPECT_EQ(converter.GetPixelCount(0, 0, 3), 0);
    RECT rect;
    converter.GetMiniRect(rect);
    // The right edge is exclusive: columns 3 and 4 are opaque, so it is 5.
    EXPECT_EQ(rect.left, 3);
    EXPECT_EQ(rect.right, 5);
    unsigned char line[16];
    // ConvertLine encodes the span it is given without cropping, so the transparent pixels at both
    // ends appear as runs.
    EXPECT_EQ(converter.ConvertLine(0, 0, 6, line), 2 + 4 + 2);
    EXPECT_EQ(Bytes(line, line + 8), (Bytes{3, 0, 2, 255, 5, 6, 1, 0}));

    // Converting again without transparency changes the measures too: the same row is now one
    // opaque run of 6.
    ASSERT_EQ(converter.Convert(&bitmap, 0), 1);
    EXPECT_EQ(converter.GetTransCount(0, 0, 6), 0);
    EXPECT_EQ(converter.GetPixelCount(0, 0, 6), 6);
}
