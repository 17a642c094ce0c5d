/*
 * Pins the exact pixels that the rectangle, bitmap, glyph, point and line routines write on 565,
 * 555 and 32-bit canvases. Expected values are literals, picked per format by Expected::For, so a
 * change in rounding shows up as a failure. Routines that take a KDrawNode run through
 * MemorySurface::Draw, which clips first and skips the call when nothing is visible; the point and
 * line routines get the bare target and have to clip for themselves. Where writes outside the
 * canvas matter, the test ends with Untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "DrawBitmap.h"
#include "DrawFont.h"
#include "DrawPixel.h"
#include "DrawRect.h"
#include "MemorySurface.h"

namespace
{
struct Expected
{
    uint32_t p565, p555, p32;
    // Formats are told apart by address, not by content: pass k565, k555 or k32 themselves, since
    // a copy would be given the 32-bit value.
    uint32_t For(const PixelFormat& format) const
    {
        return &format == &k565 ? p565 : &format == &k555 ? p555 : p32;
    }
};

const PixelFormat* const kFormats[] = {&k565, &k555, &k32};

uint32_t Black(const PixelFormat& format)
{
    return format.bits == 32 ? 0xFF000000 : 0;
}

uint32_t White(const PixelFormat& format)
{
    return format.bits == 32 ? 0xFFFFFFFF : format.rgb(255, 255, 255);
}

// A 16-bit colour argument: in the format on 16 bits, 565 on 32 bits.
int Colour16(const PixelFormat& format, int red, int green, int blue)
{
    return format.rgb(red, green, blue);
}

// Returns the background unchanged when the node is clipped away, because the routine is then not
// run; keep nodes for this helper over pixel 0,0.
template <class Routine>
uint32_t DrawOnePixel(const PixelFormat& format, uint32_t background, const KDrawNode& node, Routine routine)
{
    MemorySurface surface(format, 1, 1, background);
    surface.Draw(node, routine);
    return surface.At(0, 0);
}
}

TEST(ClearAlpha, BlendsTheColourOverTheRectangle)
{
    const struct
    {
        int alpha;
        Expected white;   // white over black
    } cases[] = {
        {128, {0x7C30, 0x4210, 0xFF808080}},
        {7, {0x0000, 0x0000, 0xFF070707}},    // too faint for 16 bits
        {248, {0xF7FF, 0x7FFF, 0xFFF8F8F8}},  // solid on 16 bits, with bit 11 of a full red cleared
        {254, {0xF7FF, 0x7FFF, 0xFFFFFFFF}},
        {0, {0x0000, 0x0000, 0xFF000000}},
    };
    // On 16 bits alpha counts in steps of 8: 7 leaves black, and 248 and 254 give the same pixel.
    // On 32 bits 248 gives F8 per channel, while 254 already gives full white.
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " alpha " << c.alpha);
            EXPECT_EQ(DrawOnePixel(*format, Black(*format), KDrawNode(0, 0, 1, 1, nullptr, nullptr, 0xFFFFFF, c.alpha),
                                   g_ClearAlpha),
                      c.white.For(*format));
        }
}

TEST(DotClear, FillsEveryOtherPixelFromTheVisibleCorner)
{
    for (const PixelFormat* format : kFormats)
    {
        SCOPED_TRACE(format->name);
        MemorySurface surface(*format, 4, 3, 0);
        // Partly off the left edge: the pattern starts at the visible corner.
        surface.Draw(KDrawNode(-1, 0, 4, 2, nullptr, nullptr, Colour16(*format, 255, 0, 0)), g_DotClear);
        // 32-bit pixels come from the 565 colour: red 31 widens to 31 * 8 = 0xF8, not 0xFF.
        const uint32_t k = format->bits == 32 ? 0xFFF80000 : format->rgb(255, 0, 0);
        // The node covers columns -1 to 2, so column 3 and row 2 stay 0. In the visible part the
        // pixels with x + y even are set. Counted from the node's own corner, 0,0 would be an odd
        // pixel and stay empty.
        const std::vector<uint32_t> expected = {k, 0, k, 0, 0, k, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(surface.At(i % 4, i / 4), expected[i]) << i;
        EXPECT_TRUE(surface.Untouched());
    }
}

// Each channel becomes channel * level / 32, rounded down. White at level 16 on 565 gives 31 * 16
// / 32 = 15 for red and blue and 63 * 16 / 32 = 31 for green, which packs to 0x7BEF. Level 31 is
// therefore still slightly darker than the source, and levels outside 0 to 31 leave the pixel
// alone.
TEST(DrawFade, DarkensToTheLevelOf32)
{
    const struct
    {
        int level;
        Expected white;
    } cases[] = {
        {16, {0x7BEF, 0x3DEF, 0xFF7F7F7F}},
        {0, {0x0000, 0x0000, 0xFF000000}},
        {31, {0xF7BE, 0x7BDE, 0xFFF7F7F7}},
        {32, {0xFFFF, 0x7FFF, 0xFFFFFFFF}},   // above 31: nothing
        {-1, {0xFFFF, 0x7FFF, 0xFFFFFFFF}},
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " level " << c.level);
            EXPECT_EQ(DrawOnePixel(*format, White(*format), KDrawNode(0, 0, 1, 1, nullptr, nullptr, 0, c.level),
                                   g_DrawFade),
                      c.white.For(*format));
        }
}

// The 565 values follow from the product of source alpha and overall alpha. For 0x80 and 255 it is
// 32640, and divided by 2048 that is a weight of 15 out of 32, so white gives 14, 29, 14, or
// 0x73AE. Full alpha reaches only weight 31, which is why 0x1234 arrives as 0x0A13. Source alpha 1
// gives the product 255, under the 256 limit.
TEST(AlphaRecImage, BlendsBySourceAlphaAndSkipsTransparentPixels)
{
    // Source pixels: 32-bit, alpha in the top byte; on 16 bits the colour is the low half.
    const struct
    {
        uint32_t source32, source16;
        int overall;
        Expected result;   // over black
    } cases[] = {
        {0x80FFFFFF, 0x8000FFFF, 255, {0x73AE, 0x0000, 0xFF808080}},
        {0xFF123456, 0xFF001234, 255, {0x0A13, 0x0000, 0xFF123456}},   // 32 bits: the pixel as it is
        {0x00FFFFFF, 0x0000FFFF, 255, {0x0000, 0x0000, 0xFF000000}},   // source alpha 0: skipped
        {0x01FFFFFF, 0x0100FFFF, 255, {0x0000, 0x0000, 0xFF010101}},   // 16 bits: below 256 skipped
        {0xFFFFFFFF, 0xFF00FFFF, 0, {0x0000, 0x0000, 0xFF000000}},     // overall 0: nothing
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : {&k565, &k32})
        {
            SCOPED_TRACE(testing::Message() << format->name << " source " << std::hex << c.source32);
            const uint32_t source = format->bits == 32 ? c.source32 : c.source16;
            EXPECT_EQ(DrawOnePixel(*format, Black(*format), KDrawNode(0, 0, 1, 1, &source, nullptr, 0, c.overall),
                                   [](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) {
                                       g_DrawAlphaRecImage(t, n, k, 0);
                                   }),
                      c.result.For(*format));
        }
}

TEST(AlphaRecImage, CopyTakesVisibleRowsAsTheyAre)
{
    const uint32_t source[] = {0x11111111, 0x22222222, 0x33334444, 0x55556666};   // 2 x 2
    for (const PixelFormat* format : {&k565, &k32})
    {
        SCOPED_TRACE(format->name);
        MemorySurface surface(*format, 2, 2, 0);
        // With the last argument 1 the source alpha plays no part: 0x22222222 arrives whole on 32
        // bits and as its low half on 16. One column is cut off at the left, so the second source
        // pixel of each row lands in column 0 and column 1 keeps its 0.
        surface.Draw(KDrawNode(-1, 0, 2, 2, source, nullptr, 0, 255),
                     [](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) { g_DrawAlphaRecImage(t, n, k, 1); });
        EXPECT_EQ(surface.Row(0), format->bits == 32 ? "22222222 0" : "2222 0");
        EXPECT_EQ(surface.Row(1), format->bits == 32 ? "55556666 0" : "6666 0");
    }
}

TEST(Bitmaps, PalettedAndSixteenBitPicturesReachTheCanvasInItsFormat)
{
    // 16-bit sources are 565 on a 32-bit canvas and are widened there.
    const uint16_t palette[] = {0xF800, 0x07E0, 0x001F};
    const uint8_t indices[] = {0, 1, 2, 1, 0, 2};      // 3 x 2
    const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
    for (const PixelFormat* format : {&k565, &k32})
    {
        SCOPED_TRACE(format->name);
        const bool wide = format->bits == 32;
        MemorySurface surface(*format, 3, 2, 0x99);
        // The palette holds 16-bit colours on both formats, unlike TestPalette, which supplies
        // 24-bit entries for 32 bits.
        surface.Draw(KDrawNode(0, 0, 3, 2, indices, palette), g_DrawBitmap);
        EXPECT_EQ(surface.Row(0), wide ? "FFF80000 FF00FC00 FF0000F8" : "F800 7E0 1F");
        EXPECT_EQ(surface.Row(1), wide ? "FF00FC00 FFF80000 FF0000F8" : "7E0 F800 1F");

        // Drawn over the previous picture, one column to the right: column 0 still shows the first
        // draw, and the third source pixel of each row is cut off. Source value 0 is written like
        // any other colour, as the last pixel of row 1 shows.
        surface.Draw(KDrawNode(1, 0, 3, 2, pixels), g_DrawBitmap16);
        EXPECT_EQ(surface.Row(0), wide ? "FFF80000 FFF80000 FF00FC00" : "F800 F800 7E0");
        EXPECT_EQ(surface.Row(1), wide ? "FF00FC00 FFF8FCF8 FF000000" : "7E0 FFFF 0");

        // Bottom-up rows, the top one clipped away: the visible row is the source's first.
        surface.Draw(KDrawNode(0, -1, 3, 2, pixels), g_DrawBitmap16win);
        EXPECT_EQ(surface.Row(0), wide ? "FFF80000 FF00FC00 FF0000F8" : "F800 7E0 1F");
        EXPECT_TRUE(surface.Untouched());
    }
}

TEST(Glyphs, LevelsMixTheColourIn)
{
    // 0xE3: three pixels of level 7; 0x22: two of level 1; 0x02: two transparent; then the end.
    const unsigned char glyph[] = {0xE3, 0x22, 0x02, 0x00, 0xE1};
    // The weight out of 32 is (node level & 31) * glyph level / 8, rounded down. Node level 31
    // gives 31 * 7 / 8 = 27 for glyph level 7 and 3 for glyph level 1. White on 565 then becomes
    // 26, 53, 26, or 0xD6BA. On 32 bits the colour is first widened to F8FCF8, hence D1D4D1 with
    // green a little higher.
    const struct
    {
        int level;
        Expected full, faint;   // white glyph levels 7 and 1 over black
    } cases[] = {
        {31, {0xD6BA, 0x6B5A, 0xFFD1D4D1}, {0x10A2, 0x0842, 0xFF171717}},
        {0, {0x0000, 0x0000, 0xFF000000}, {0x0000, 0x0000, 0xFF000000}},
        {32 + 31, {0xD6BA, 0x6B5A, 0xFFD1D4D1}, {0x10A2, 0x0842, 0xFF171717}},   // only the low 5 bits count
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " level " << c.level);
            MemorySurface surface(*format, 4, 3, Black(*format));
            surface.Draw(KDrawNode(0, 0, 4, 3, glyph, nullptr, Colour16(*format, 255, 255, 255), c.level), g_DrawFont);
            const uint32_t f = c.full.For(*format), a = c.faint.For(*format), b = Black(*format);
            // Runs continue across rows: the second faint pixel opens row 1. The count of 0 comes
            // after 7 of the 12 pixels, so the 0xE1 behind it must leave no mark.
            const std::vector<uint32_t> expected = {f, f, f, a, a, b, b, b, b, b, b, b};
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(surface.At(i % 4, i / 4), expected[i]) << i;
        }
}

TEST(Glyphs, SolidAndBorderedForms)
{
    const unsigned char glyph[] = {0xE2, 0x21};   // two pixels of level 7, one of level 1
    for (const PixelFormat* format : kFormats)
    {
        SCOPED_TRACE(format->name);
        MemorySurface solid(*format, 3, 1, Black(*format));
        solid.Draw(KDrawNode(0, 0, 3, 1, glyph, nullptr, Colour16(*format, 255, 255, 255), 16), g_DrawFontSolid);
        // The solid form ignores how strong the glyph level is: levels 7 and 1 both get the node's
        // weight of 16 out of 32.
        const uint32_t half = Expected{0x7BEF, 0x3DEF, 0xFF7C7E7C}.For(*format);
        EXPECT_EQ(solid.At(0, 0), half);
        EXPECT_EQ(solid.At(2, 0), half);

        // Colours as they are: 16-bit ones (with the top-red rule) on 16 bits, RGB ones on 32.
        MemorySurface bordered(*format, 3, 1, 0);
        const int colour = format->bits == 32 ? 0xFFFFFF : format->rgb(255, 255, 255);
        const int border = format->bits == 32 ? 0x0000FF : 0x001F;
        bordered.Draw(KDrawNode(0, 0, 3, 1, glyph, nullptr, colour),
                      [border](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) {
                          g_DrawFontWithBorder(t, n, k, border);
                      });
        // Level 7 takes the colour and the lower level the border. On 565 white loses bit 11 and
        // becomes 0xF7FF; on 555 it stays 0x7FFF.
        const uint32_t inner = Expected{0xF7FF, 0x7FFF, 0xFFFFFFFF}.For(*format);
        const uint32_t outer = format->bits == 32 ? 0xFF0000FF : 0x1F;
        EXPECT_EQ(bordered.At(0, 0), inner);
        EXPECT_EQ(bordered.At(1, 0), inner);
        EXPECT_EQ(bordered.At(2, 0), outer);
    }
}

TEST(Glyphs, ACountBeyondThePixelsLeftEndsTheGlyph)
{
    // 8 x 8 pixels: runs of level 7 up to `left` pixels before the end, then a run one pixel too long
    // and runs that must not be read.
    for (int left = 1; left <= 30; ++left)
    {
        SCOPED_TRACE(testing::Message() << "pixels left " << left);
        std::vector<unsigned char> glyph;
        for (int covered = 0; covered < 64 - left;)
        {
            const int count = std::min(31, 64 - left - covered);
            glyph.push_back(static_cast<unsigned char>(0xE0 | count));
            covered += count;
        }
        glyph.push_back(static_cast<unsigned char>(0xE0 | (left + 1)));
        glyph.insert(glyph.end(), 3, 0xFF);
        MemorySurface surface(k565, 8, 8, 0);
        // The bordered form writes its colour unblended, so a drawn pixel is exactly 0x1F and
        // differs from the empty background of 0.
        surface.Draw(KDrawNode(0, 0, 8, 8, glyph.data(), nullptr, 0x001F),
                     [](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) { g_DrawFontWithBorder(t, n, k, 0); });
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(surface.At(i % 8, i / 8), i < 64 - left ? 0x1Fu : 0u) << i;
    }
}

TEST(Glyphs, ClippedGlyphDrawsOnlyItsVisiblePart)
{
    // One run covers both glyph rows. At -1,1 only columns 1 and 2 of the first glyph row are
    // visible, so the decoder has to pass over the run's first pixel and stop before its second
    // row, which lies below the canvas.
    const unsigned char glyph[] = {0xE6};   // a 3 x 2 block of level 7
    MemorySurface surface(k565, 2, 2, 0);
    surface.Draw(KDrawNode(-1, 1, 3, 2, glyph, nullptr, 0x001F), [](const KDrawTarget& t, const KDrawNode& n,
                                                                    const KClipper& k) { g_DrawFontWithBorder(t, n, k, 0); });
    EXPECT_EQ(surface.Row(0), "0 0");
    EXPECT_EQ(surface.Row(1), "1F 1F");
    EXPECT_TRUE(surface.Untouched());
}

TEST(Pixels, AlphaPointsAndTheirClip)
{
    // Half alpha gives 0x7BEF here but 0x7C30 from g_ClearAlpha on 565: the two round differently,
    // so their expected values cannot be shared.
    const struct
    {
        int alpha;
        Expected white;   // over black
    } cases[] = {
        {255, {0xF7FF, 0x7FFF, 0xFFFFFFFF}},   // top-red rule: pure white becomes 0xF7FF on 565
        {128, {0x7BEF, 0x3DEF, 0xFF808080}},
        {7, {0x0000, 0x0000, 0xFF070707}},
        {0, {0x0000, 0x0000, 0xFF000000}},
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " alpha " << c.alpha);
            MemorySurface surface(*format, 2, 1, Black(*format));
            g_DrawPixelAlpha(surface.Target(), 0, 0, 0xFFFFFF, c.alpha);
            // A write at x = 2 would run past the end of the buffer into the guard page, and one
            // at x = -1 would change the pattern in front of it, which Untouched reports.
            g_DrawPixelAlpha(surface.Target(), 2, 0, 0xFFFFFF, c.alpha);   // right of the clip
            g_DrawPixelAlpha(surface.Target(), -1, 0, 0xFFFFFF, c.alpha);
            EXPECT_EQ(surface.At(0, 0), c.white.For(*format));
            EXPECT_EQ(surface.At(1, 0), Black(*format));
            EXPECT_TRUE(surface.Untouched());
        }
}

TEST(Lines, BresenhamStepsIncludeBothEnds)
{
    // A point exactly half way between two rows goes to the row nearer the line's end. From 0,0 to
    // 4,2 the point at x = 1 has y = 0.5 and is drawn in row 1; in the opposite direction it falls
    // in row 0. So swapping the ends can change the pixels.
    const struct
    {
        int x1, y1, x2, y2;
        const char* rows[4];
    } cases[] = {
        {0, 0, 4, 2, {"x....", ".xx..", "...xx", "....."}},
        {4, 2, 0, 0, {"xx...", "..xx.", "....x", "....."}},
        {0, 0, 1, 3, {"x....", "x....", ".x...", ".x..."}},
        {-2, -2, 2, 2, {"x....", ".x...", "..x..", "....."}},   // partly outside the canvas
        {3, 1, 3, 1, {".....", "...x.", ".....", "....."}},
        {2, 3, 6, 3, {".....", ".....", ".....", "..xxx"}},
    };
    for (const PixelFormat* format : kFormats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << format->name << " " << c.x1 << "," << c.y1 << " to " << c.x2 << ","
                                            << c.y2);
            MemorySurface surface(*format, 5, 4, 0);
            g_DrawLine(surface.Target(), c.x1, c.y1, c.x2, c.y2, Colour16(*format, 0, 0, 255));
            const uint32_t k = format->bits == 32 ? 0xFF0000F8 : 0x1F;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(surface.At(x, y), c.rows[y][x] == 'x' ? k : 0u) << x << "," << y;
            EXPECT_TRUE(surface.Untouched());
        }
}

TEST(Lines, AlphaLinesBlendEachPoint)
{
    MemorySurface surface(k32, 3, 1, 0xFF000000);
    g_DrawLineAlpha(surface.Target(), 0, 0, 2, 0, 0xFFFFFF, 128);
    EXPECT_EQ(surface.Row(0), "FF808080 FF808080 FF808080");
    MemorySurface sixteen(k565, 3, 1, 0);
    // The line ends at x = 1, so the third pixel must stay 0. Alpha 255 over black gives 0xF7FF,
    // the same value as a single point.
    g_DrawLineAlpha(sixteen.Target(), 0, 0, 1, 0, 0xFFFFFF, 255);
    EXPECT_EQ(sixteen.Row(0), "F7FF F7FF 0");
}
