/*
 * Checks the colour arithmetic under the canvas: packing and unpacking 16-bit pixels, blending,
 * palette conversion and clipping. Many results depend on the display's pixel format, so a Display
 * object sets one up for the length of a scope without opening a screen. The clipping tests
 * likewise use a canvas that has only a size. Expected values are mostly exact, because rounding
 * and dropped bits are part of what is being checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KCanvas.h"
#include "KDirectDraw.h"
#include "Palette.h"
#include "PixelBlend.h"
#include "TestSupport.h"

namespace
{
// A display object that was never initialised, given the pixel format of one kind of display.
struct Display
{
    // Setting the format also points the global g_RGB at the matching packer, so the destructor
    // has to put the default back for later tests.
    explicit Display(unsigned long bitCount, unsigned long colourMask) { device.SetPixelFormat(bitCount, colourMask); }
    ~Display() { g_RGB = &g_RGB565; }
    KDirectDraw device;
};
}

TEST(ColourFunctions, PackersAndFormatConversions)
{
    EXPECT_EQ(g_RGB565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(g_RGB555(255, 255, 255), 0x7FFF);
    // The smallest channel values that survive packing: 8 leaves 1 in a five-bit channel and 4
    // leaves 1 in six-bit green.
    EXPECT_EQ(g_RGB565(8, 4, 8), 0x0821);
    EXPECT_EQ(g_RGB565(255, 0, 0), 0xF800);
    EXPECT_EQ(g_RGB555(0, 255, 0), 0x03E0);

    uint16_t pixels[] = {0x7FFF, 0x001F, 0x7C00};
    g_555To565(3, 1, pixels);
    // Five-bit green is doubled, 31 to 62, and its new low bit stays 0, so white turns into 0xFFDF
    // and not 0xFFFF.
    EXPECT_EQ(pixels[0], 0xFFDF);
    EXPECT_EQ(pixels[1], 0x001F);
    EXPECT_EQ(pixels[2], 0xF800);
    uint16_t wide[] = {0xFFFF, 0x07E0};
    g_565To555(1, 2, wide);
    EXPECT_EQ(wide[0], 0x7FFF);
    EXPECT_EQ(wide[1], 0x03E0);
    // A zero width or a negative height converts nothing, so the pixels keep their values.
    g_565To555(0, 2, wide);
    g_555To565(2, -1, wide);
    EXPECT_EQ(wide[0], 0x7FFF);
}

TEST(ColourFunctions, ChannelsReadBackFullIntensityAs255)
{
    EXPECT_EQ(g_Red(0xF800), 255);
    EXPECT_EQ(g_Green(0x07E0), 255);
    EXPECT_EQ(g_Blue(0x001F), 255);
    // Reading a channel is more than a shift: 32 shifted up by two bits would be 128, yet 130 is
    // expected. In the same way 16 of 31 reads as 132 below, and full intensity reaches 255.
    EXPECT_EQ(g_Green(0x0400), 130);   // green 32 of 63
    Display display(16, 0x7FFF);
    EXPECT_EQ(g_Red(0x7C00), 255);
    EXPECT_EQ(g_Green(0x03E0), 255);
    EXPECT_EQ(g_Red(0x4000), 132);
}

TEST(ColourFunctions, PixelFormatSetsBlendMaskAndPacker)
{
    // The blend mask places green in the upper half and red and blue in the lower, which leaves
    // free bits between the channels for the arithmetic. A 32-bit display uses the 565 mask and
    // packer too.
    const struct
    {
        unsigned long bits, mask, blend;
        KRGBFunc rgb;
    } cases[] = {
        {32, 0xFFFFFF, 0x07E0F81F, &g_RGB565},
        {16, 0xFFFF, 0x07E0F81F, &g_RGB565},
        {16, 0x7FFF, 0x03E07C1F, &g_RGB555},
    };
    for (const auto& c : cases)
    {
        Display display(c.bits, c.mask);
        EXPECT_EQ(display.device.GetRGBBitCount(), c.bits);
        EXPECT_EQ(display.device.GetRGBBitMask16(), c.mask);
        EXPECT_EQ(display.device.GetRGBBitMask32(), c.blend);
        EXPECT_EQ(g_RGB, c.rgb);
    }
}

TEST(Blends, MixEndsAndMidpoint)
{
    // The weight runs from 0, the first colour, to 32, the second. Halves round down: at 16,
    // channels of 31 and 63 become 15 and 31, giving 0x7BEF.
    EXPECT_EQ(Mix16(0x1234, 0xFFFF, 0, KBLEND_MASK_565), 0x1234);
    EXPECT_EQ(Mix16(0x1234, 0xFFFF, 32, KBLEND_MASK_565), 0xFFFF);
    EXPECT_EQ(Mix16(0x0000, 0xFFFF, 16, KBLEND_MASK_565), 0x7BEF);
    EXPECT_EQ(Mix16(0x0000, 0x7FFF, 16, KBLEND_MASK_555), 0x3DEF);
    // The top byte comes from the first pixel and takes no part in the blend; 255 at half weight
    // is 127.
    EXPECT_EQ(Mix32(0xFF000000, 0xFFFFFF, 16), 0xFF7F7F7Fu);
}

TEST(Palettes, SixteenBitFormOfTheDisplay)
{
    const KPAL24 white = {255, 255, 255};
    const struct
    {
        unsigned long bits, mask;
        // On a 32-bit display the 16-bit palette form is 555, although g_RGB packs 565 there.
        uint16_t white16;
    } cases[] = {{16, 0xFFFF, 0xFFFF}, {32, 0xFFFFFF, 0x7FFF}, {16, 0x7FFF, 0x7FFF}};
    for (const auto& c : cases)
    {
        Display display(c.bits, c.mask);
        uint16_t out = 0;
        g_Pal24ToPal16(&white, &out, 1);
        EXPECT_EQ(out, c.white16) << std::hex << c.mask;
    }
}

TEST(Palettes, BackToTwentyFourBitsKeepsTheTopBits)
{
    Display display(16, 0xFFFF);
    const uint16_t colours[] = {0xFFFF, 0x001F};
    KPAL24 out[2] = {};
    g_Pal16ToPal24(colours, out, 2);
    // Unpacking a palette shifts without filling the low bits, so white comes back as 248, 252,
    // 248, unlike g_Red and its companions.
    EXPECT_EQ(out[0].Red, 248);
    EXPECT_EQ(out[0].Green, 252);
    EXPECT_EQ(out[0].Blue, 248);
    EXPECT_EQ(out[1].Red, 0);
    EXPECT_EQ(out[1].Blue, 248);

    const KPAL24 original = {0x9D, 0x6B, 0x27};
    uint16_t packed = 0;
    KPAL24 back = {};
    g_Pal24ToPal16(&original, &packed, 1);
    g_Pal16ToPal24(&packed, &back, 1);
    EXPECT_EQ(back.Red, 0x98);
    EXPECT_EQ(back.Green, 0x68);
    EXPECT_EQ(back.Blue, 0x20);

    // The newer Display takes over while the first is still in scope. Green now has five bits, so
    // its maximum is 248 and not 252.
    Display other(16, 0x7FFF);
    const uint16_t five = 0x7FFF;
    g_Pal16ToPal24(&five, &back, 1);
    EXPECT_EQ(back.Green, 248);
}

TEST(Palettes, TwentyFourAndThirtyTwoBitEntries)
{
    const KPAL24 source[] = {{1, 2, 3}, {4, 5, 6}};
    KPAL32 wide[3] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    g_Pal24ToPal32(source, wide, 2);
    EXPECT_EQ(wide[1].Blue, 6);
    EXPECT_EQ(wide[1].Red, 4);
    EXPECT_EQ(wide[1].Alpha, 0);
    EXPECT_EQ(wide[2].Blue, 9);   // count respected
    KPAL24 narrow[2] = {};
    g_Pal32ToPal24(wide, narrow, 2);
    EXPECT_EQ(narrow[0].Red, 1);
    EXPECT_EQ(narrow[0].Blue, 3);
    // A count of zero and null pointers are both accepted; these calls only have to return.
    g_Pal24ToPal32(source, wide, 0);
    g_Pal24ToPal16(nullptr, nullptr, 5);
}

TEST(Palettes, GreyStyleAndLuminance)
{
    Display display(16, 0xFFFF);
    const KPAL32 colours[] = {{255, 255, 255, 0}, {255, 0, 0, 0}};   // white, pure blue
    uint16_t grey[2] = {};
    g_Pal32ToPal16Gray(colours, grey, 2);
    EXPECT_EQ(grey[0], g_RGB(255, 255, 255));
    // Pure blue weighs little in the grey value: about 11 percent of 255, which is 28.
    EXPECT_EQ(grey[1], g_RGB(28, 28, 28));

    const KPAL24 entries[] = {{200, 100, 50}, {10, 20, 30}};
    uint16_t plain[2], styled[2];
    g_Pal32ToPal16(colours, plain, 2);
    EXPECT_EQ(plain[1], 0x001F);
    for (int i = 0; i < 2; ++i)
        plain[i] = g_RGB(entries[i].Red, entries[i].Green, entries[i].Blue);
    g_Pal24ToPal16Style(entries, styled, 2);
    // The neutral style 255, 255, 255 leaves the colours as the plain packer makes them.
    EXPECT_EQ(styled[0], plain[0]);
    EXPECT_EQ(styled[1], plain[1]);
    // The style is global. It is reset when the test's scope ends, however it ends, so a tint
    // cannot leak into other tests.
    tq::AtScopeEnd plainStyle([] { g_SetColorStyle(255, 255, 255); });
    g_SetColorStyle(255, 0, 0);
    g_Pal24ToPal16Style(entries, styled, 2);
    EXPECT_EQ(styled[0], g_RGB(200, 0, 0));
    g_Pal32ToPal16Style(colours, styled, 1);
    EXPECT_EQ(styled[0], g_RGB(255, 0, 0));
    g_SetColorStyle(255, 255, 255);

    // The table has 32 blocks of twice the colour count, so with 2 colours a block is 4 entries
    // and only its first 2 are written. Block b holds the colours at (32 - b) / 32, rounded down:
    // in block 31, 200 becomes 6.
    std::vector<uint16_t> table(64 * 2, 0xAAAA);
    g_Pal24ToPal16Lum(entries, table.data(), 2);
    EXPECT_EQ(table[0], g_RGB(200, 100, 50));          // block 0: full level
    EXPECT_EQ(table[2], 0xAAAA);                       // second half of a block is left alone
    EXPECT_EQ(table[31 * 4], g_RGB(6, 3, 1));          // block 31: 1/32
    EXPECT_EQ(table[16 * 4 + 1], g_RGB(5, 10, 15));    // block 16: level 16
    std::vector<uint16_t> table32(64, 0);
    g_Pal32ToPal16Lum(colours, table32.data(), 1);
    EXPECT_EQ(table32[2 * 31], g_RGB(7, 7, 7));
}

TEST(Clipping, MakeClipCutsAgainstTheClipRectangle)
{
    KCanvas canvas;
    canvas.Init(10, 8);   // no display: only the size and the clip rectangle
    // The fields are position, visible size and the pixels cut off at the left, top and right. In
    // the second case x = -3 with width 5 leaves 2 columns from x 0 and a left cut of 3. A
    // rectangle that only touches an edge, such as x = -5 with width 5, is not visible, nor is one
    // of zero width.
    const struct
    {
        int x, y, w, h;
        int visible;
        KClipper clip;
    } cases[] = {
        {2, 2, 4, 3, 1, {2, 2, 4, 3, 0, 0, 0}},
        {-3, 0, 5, 2, 1, {0, 0, 2, 2, 3, 0, 0}},   // over the left edge by 3
        {8, 6, 4, 4, 1, {8, 6, 2, 2, 0, 0, 2}},
        {0, -2, 3, 3, 1, {0, 0, 3, 1, 0, 2, 0}},
        {-5, 0, 5, 2, 0, {}},                      // left of
        {0, -3, 2, 3, 0, {}},                      // above
        {10, 0, 2, 2, 0, {}},                      // right of
        {0, 8, 2, 2, 0, {}},                       // below
        {1, 1, 0, 2, 0, {}},
    };
    for (const auto& c : cases)
    {
        KClipper clip;
        ASSERT_EQ(canvas.MakeClip(c.x, c.y, c.w, c.h, clip), c.visible) << c.x << "," << c.y;
        // The clip's fields are checked only when something is visible.
        if (!c.visible)
            continue;
        EXPECT_EQ(clip.nX, c.clip.nX);
        EXPECT_EQ(clip.nY, c.clip.nY);
        EXPECT_EQ(clip.nWidth, c.clip.nWidth);
        EXPECT_EQ(clip.nHeight, c.clip.nHeight);
        EXPECT_EQ(clip.nLeft, c.clip.nLeft);
        EXPECT_EQ(clip.nTop, c.clip.nTop);
        EXPECT_EQ(clip.nRight, c.clip.nRight);
    }
}

TEST(Clipping, ClipRectangleStaysInsideTheCanvas)
{
    KCanvas canvas;
    canvas.Init(10, 8);
    // Three sides reach outside the 10 x 8 canvas and are pulled in to its edges; the top at 2 is
    // inside and stays.
    const RECT wide = {-5, 2, 40, 30};
    canvas.SetClipRect(&wide);
    RECT clip;
    canvas.GetClipRect(&clip);
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 2);
    EXPECT_EQ(clip.right, 10);
    EXPECT_EQ(clip.bottom, 8);
}
