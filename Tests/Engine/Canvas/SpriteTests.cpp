#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DrawSprite.h"
#include "DrawSpriteBlend.h"
#include "DrawSpriteBorder.h"
#include "FencedBuffer.h"
#include "MemorySurface.h"

namespace
{
const PixelFormat* const kFormats[] = {&k565, &k555, &k32};

// A 4 x 2 frame: row 0 is colours 0, 1, 2 and a transparent pixel; row 1 a transparent pixel and
// colours 3, 4, 0. The transparent run crosses the row end.
const unsigned char kRuns[] = {3, 255, 0, 1, 2, 2, 0, 3, 255, 3, 4, 0};
const char* const kLayout[] = {"012.", ".340"};

// Checks every pixel: inside the frame at (x, y) what the layout shows, elsewhere the background.
void ExpectLayout(const MemorySurface& surface, int width, int height, int x, int y, const TestPalette& palette,
                  uint32_t background, const char* const* layout, int frameWidth, int frameHeight)
{
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx)
        {
            uint32_t expected = background;
            const int fx = cx - x, fy = cy - y;
            if (fx >= 0 && fy >= 0 && fx < frameWidth && fy < frameHeight && layout[fy][fx] != '.')
                expected = palette.Pixel(layout[fy][fx] - '0');
            ASSERT_EQ(surface.At(cx, cy), expected) << "pixel " << cx << "," << cy << " row " << surface.Row(cy);
        }
}

void DrawSprite(MemorySurface& surface, const KDrawNode& node, int mode, int alpha)
{
    surface.Draw(node, [&](const KDrawTarget& target, const KDrawNode& request, const KClipper& clip) {
        g_DrawSprite(target, request, clip, mode, alpha);
    });
}
}

TEST(Sprite, PlainRunsPutPaletteColoursAndSkipTransparentPixelsInEveryFormat)
{
    for (const PixelFormat* format : kFormats)
    {
        SCOPED_TRACE(format->name);
        TestPalette palette(*format, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
        MemorySurface surface(*format, 6, 4, 0x1234);
        DrawSprite(surface, KDrawNode(1, 1, 4, 2, kRuns, palette.Data()), SPRITE_PLAIN, 255);
        ExpectLayout(surface, 6, 4, 1, 1, palette, 0x1234, kLayout, 4, 2);
        EXPECT_TRUE(surface.Untouched());
    }
}

TEST(Sprite, ClippedDrawsShowOnlyTheVisiblePart)
{
    const struct
    {
        int x, y;
    } positions[] = {{-2, 0}, {-3, 1}, {4, 3}, {3, -1}, {0, 3}, {5, 0}, {-4, 0}, {0, -2}, {6, 0}, {0, 4}};
    for (const PixelFormat* format : kFormats)
        for (const auto& at : positions)
        {
            SCOPED_TRACE(testing::Message() << format->name << " at " << at.x << "," << at.y);
            TestPalette palette(*format, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
            MemorySurface surface(*format, 6, 4, 0x77);
            DrawSprite(surface, KDrawNode(at.x, at.y, 4, 2, kRuns, palette.Data()), SPRITE_PLAIN, 255);
            ExpectLayout(surface, 6, 4, at.x, at.y, palette, 0x77, kLayout, 4, 2);
            EXPECT_TRUE(surface.Untouched());
        }
}

TEST(Sprite, ClipRectangleInsideTheCanvasLimitsTheDraw)
{
    TestPalette palette(k565, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
    MemorySurface surface(k565, 6, 4, 0);
    surface.SetClip({2, 1, 4, 2});
    DrawSprite(surface, KDrawNode(1, 1, 4, 2, kRuns, palette.Data()), SPRITE_PLAIN, 255);
    EXPECT_EQ(surface.Row(0), "0 0 0 0 0 0");
    EXPECT_EQ(surface.Row(1), "0 0 7E0 1F 0 0");   // columns 2 and 3 of the frame's top row
    EXPECT_EQ(surface.Row(2), "0 0 0 0 0 0");
}

TEST(Sprite, RunsThatEndEarlyOrOverrunTheFrameStopTheWalk)
{
    const struct
    {
        std::vector<unsigned char> runs;
        const char* row0;
        const char* row1;
    } cases[] = {
        {{2, 255, 0, 1, 0, 255, 2}, "01..", "...."},              // a count of 0 ends the runs
        {{2, 255, 0, 1, 7, 255, 2, 2, 2, 2, 2, 2, 2}, "01..", "...."},   // 7 > the 6 pixels left
        {{8, 255, 0, 1, 2, 3, 4, 0, 1, 2}, "0123", "4012"},         // one run over both rows
    };
    for (const PixelFormat* format : kFormats)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << format->name << " " << c.row0 << "/" << c.row1);
            TestPalette palette(*format, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080});
            // The runs end at a page nothing may read: the walk stops at a count of 0, at a count
            // beyond the frame, or once the frame is covered.
            FencedBuffer runs(c.runs.size());
            memcpy(runs.Data(), c.runs.data(), c.runs.size());
            MemorySurface surface(*format, 4, 2, 0x55);
            const char* const layout[] = {c.row0, c.row1};
            DrawSprite(surface, KDrawNode(0, 0, 4, 2, runs.Data(), palette.Data()), SPRITE_PLAIN, 255);
            ExpectLayout(surface, 4, 2, 0, 0, palette, 0x55, layout, 4, 2);
        }
}

TEST(Sprite, RowsBelowTheVisibleOnesAreNeverRead)
{
    // The frame is 2 x 4 but only its top row is visible: the runs of the rows below are missing,
    // and reading them would touch the fence.
    const unsigned char top[] = {2, 255, 1, 2};
    FencedBuffer runs(sizeof(top));
    memcpy(runs.Data(), top, sizeof(top));
    TestPalette palette(k32, {0xFF0000, 0x00FF00, 0x0000FF});
    MemorySurface surface(k32, 2, 3, 0);
    DrawSprite(surface, KDrawNode(0, 2, 2, 4, runs.Data(), palette.Data()), SPRITE_PLAIN, 255);
    EXPECT_EQ(surface.Row(2), "FF00FF00 FF0000FF");
}

TEST(Sprite, AlphaModeBlendsByRunAlphaScaledByTheOverallAlpha)
{
    const struct
    {
        const PixelFormat* format;
        int runAlpha;
        int overall;
        uint32_t expected;   // white over black
    } cases[] = {
        {&k32, 128, 255, 0xFF7F7F7F},  {&k32, 255, 255, 0xFFFFFFFF}, {&k32, 255, 128, 0xFF7E7E7E},
        {&k32, 128, 254, 0xFF7F7F7F},  {&k565, 128, 255, 0x7BEF},    {&k565, 255, 255, 0xFFFF},
        {&k565, 255, 128, 0x73AE},     {&k565, 7, 255, 0x0000},      {&k555, 128, 255, 0x3DEF},
        {&k555, 255, 255, 0x7FFF},     {&k555, 255, 128, 0x39CE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format->name << " run alpha " << c.runAlpha << " overall " << c.overall);
        TestPalette palette(*c.format, {0xFFFFFF});
        const unsigned char runs[] = {1, static_cast<unsigned char>(c.runAlpha), 0};
        MemorySurface surface(*c.format, 1, 1, c.format->bits == 32 ? 0xFF000000 : 0);
        DrawSprite(surface, KDrawNode(0, 0, 1, 1, runs, palette.Data()), SPRITE_ALPHA, c.overall);
        EXPECT_EQ(surface.At(0, 0), c.expected);
    }
}

TEST(Sprite, NothingIsDrawnWithoutPaletteRunsOrPixelsOrAtOverallAlphaZero)
{
    TestPalette palette(k565, {0xFFFFFF});
    const unsigned char runs[] = {1, 255, 0};
    MemorySurface surface(k565, 1, 1, 0x1111);
    DrawSprite(surface, KDrawNode(0, 0, 1, 1, runs, palette.Data()), SPRITE_ALPHA, 0);
    DrawSprite(surface, KDrawNode(0, 0, 1, 1, runs, nullptr), SPRITE_PLAIN, 255);
    DrawSprite(surface, KDrawNode(0, 0, 1, 1, nullptr, palette.Data()), SPRITE_PLAIN, 255);
    // A frame of no pixels, whatever clip it comes with.
    const KClipper clip = {0, 0, 1, 1, 0, 0, 0};
    g_DrawSprite(surface.Target(), KDrawNode(0, 0, -1, -1, runs, palette.Data()), clip, SPRITE_PLAIN, 255);
    g_DrawSprite(surface.Target(), KDrawNode(0, 0, 0, 1, runs, palette.Data()), clip, SPRITE_PLAIN, 255);
    EXPECT_EQ(surface.At(0, 0), 0x1111u);
}

TEST(Sprite, ColourModesGiveTheSameShadesOnSixteenAndThirtyTwoBits)
{
    // Sprite pixel white over a background that the modes 3 and 4 ignore; the colour is red as a
    // 16-bit colour of the format (565 on 32 bits).
    const struct
    {
        int mode;
        int alpha;   // run alpha
        int amount;
        uint32_t expected565, expected555, expected32;
    } cases[] = {
        {SPRITE_3LEVEL, 199, 0, 0x39E7, 0x1CE7, 0xFF3F3F3F},      // a quarter of white over black
        {SPRITE_3LEVEL, 200, 0, 0xFFFF, 0x7FFF, 0xFFFFFFFF},
        {SPRITE_MIXCOLOR, 255, 16, 0xFBEF, 0x7DEF, 0xFFFB7F7F},   // half way from red to white
        {SPRITE_MIXCOLOR, 255, 32, 0xFFFF, 0x7FFF, 0xFFFFFFFF},
        {SPRITE_MIXCOLOR, 255, 0, 0xF800, 0x7C00, 0xFFF80000},
        {SPRITE_WITHCOLOR, 255, 0, 0xF800, 0x7C00, 0xFFF80000},   // the colour itself
        {SPRITE_WITHCOLOR, 120, 16, 0x7800, 0x3C00, 0xFF7C0000},  // darkened by half, whatever the alpha
        {SPRITE_WITHCOLOR, 255, 32, 0x0000, 0x0000, 0xFF000000},  // black
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " mode " << c.mode << " amount " << c.amount);
            TestPalette palette(*format, {0xFFFFFF});
            const int red = format == &k555 ? 0x7C00 : 0xF800;
            const unsigned char runs[] = {1, static_cast<unsigned char>(c.alpha), 0};
            MemorySurface surface(*format, 1, 1, format->bits == 32 ? 0xFF000000 : 0);
            DrawSprite(surface, KDrawNode(0, 0, 1, 1, runs, palette.Data(), red, c.amount), c.mode, 255);
            const uint32_t expected = format == &k565 ? c.expected565 : format == &k555 ? c.expected555 : c.expected32;
            EXPECT_EQ(surface.At(0, 0), expected);
        }
}

TEST(TintedSprite, BlendTypesTintEachPaletteColour)
{
    // Palette colour (200, 100, 50) tinted with grey (128, 128, 128) at full amount and run alpha;
    // on 16 bits the colour is first stored in the format, then tinted and stored again.
    const struct
    {
        int type;
        uint32_t expected565, expected555, expected32;
    } cases[] = {
        {TINT_LUMINOSITY, 0x7BEF, 0x3DEF, 0xFF7C7C7C},   // grey at the luminosity of the colour
        {TINT_SCREEN, 0xE592, 0x72B2, 0xFFE3B198},
        {TINT_MULTIPLY, 0x6183, 0x30C3, 0xFF643219},
        {7, 0x6183, 0x30C3, 0xFF643219},                 // any other type multiplies
    };
    for (const auto& c : cases)
        for (const PixelFormat* format : kFormats)
        {
            SCOPED_TRACE(testing::Message() << format->name << " type " << c.type);
            TestPalette palette(*format, {0xC86432});
            const unsigned char runs[] = {1, 255, 0};
            MemorySurface surface(*format, 1, 1, 0);
            surface.Draw(KDrawNode(0, 0, 1, 1, runs, palette.Data(), 0x808080, 255),
                         [&](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                             g_DrawSpriteBlendColor(target, node, clip, c.type, 0);
                         });
            const uint32_t expected = format == &k565 ? c.expected565 : format == &k555 ? c.expected555 : c.expected32;
            EXPECT_EQ(surface.At(0, 0), expected);
        }
}

TEST(TintedSprite, LuminosityFitBringsOutOfRangeChannelsBack)
{
    // Dark grey tinted pure blue: the luminosity shift drives red and green below 0.
    TestPalette palette(k32, {0x0A0A0A});
    const unsigned char runs[] = {1, 255, 0};
    MemorySurface surface(k32, 1, 1, 0);
    surface.Draw(KDrawNode(0, 0, 1, 1, runs, palette.Data(), 0x0000FF, 255),
                 [](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                     g_DrawSpriteBlendColor(target, node, clip, TINT_LUMINOSITY, 0);
                 });
    EXPECT_EQ(surface.At(0, 0), 0xFF00005Au);
}

TEST(TintedSprite, PartialCoverageBlendsOverTheCanvas)
{
    // Multiply gives (100, 50, 25) on 32 bits and 0x6183 on 565; amount 128 at run alpha 255.
    const struct
    {
        const PixelFormat* format;
        uint32_t expected;
    } cases[] = {{&k32, 0xFF32190C}, {&k565, 0x30C1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format->name);
        TestPalette palette(*c.format, {0xC86432});
        const unsigned char runs[] = {1, 255, 0};
        MemorySurface surface(*c.format, 1, 1, c.format->bits == 32 ? 0xFF000000 : 0);
        surface.Draw(KDrawNode(0, 0, 1, 1, runs, palette.Data(), 0x808080, 128),
                     [](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                         g_DrawSpriteBlendColor(target, node, clip, TINT_MULTIPLY, 0);
                     });
        EXPECT_EQ(surface.At(0, 0), c.expected);
    }
}

TEST(TintedSprite, ScreenCompositingSkipsNearBlackColours)
{
    // Colours 0 (8, 8, 8) and 1 (64, 64, 64) screened untinted at full coverage over (100, 100, 100):
    // 100 + 64 - 100 x 64 / 255 = 138.9.
    TestPalette palette(k32, {0x080808, 0x404040});
    const unsigned char runs[] = {2, 255, 0, 1};
    MemorySurface surface(k32, 2, 1, 0xFF646464);
    surface.Draw(KDrawNode(0, 0, 2, 1, runs, palette.Data(), 0, 255),
                 [](const KDrawTarget& target, const KDrawNode& node, const KClipper& clip) {
                     g_DrawSpriteBlendColor(target, node, clip, TINT_MULTIPLY, 1);
                 });
    EXPECT_EQ(surface.Row(0), "FF646464 FF8A8A8A");
}

TEST(SpriteBorder, OutlineLiesJustOutsideTheOpaqueShape)
{
    // A 4 x 3 frame whose opaque 2 x 2 block sits at columns 1-2 of rows 0-1; the run of alpha 199
    // in row 2 does not count as shape.
    const unsigned char runs[] = {1, 0, 2, 255, 0, 0, 2, 0, 2, 255, 0, 0, 1, 0, 2, 199, 0, 0, 2, 0};
    const char* const expected[] = {
        ". . o o . .", ". o . . o .", ". o . . o .", ". . o o . .", ". . . . . .",
    };
    for (const PixelFormat* format : kFormats)
    {
        SCOPED_TRACE(format->name);
        MemorySurface surface(*format, 6, 5, 0);
        const int colour = format->bits == 32 ? 0x123456 : 0x4321;
        const uint32_t drawn = format->bits == 32 ? 0xFF123456 : 0x4321;
        g_DrawSpriteBorder(surface.Target(), KDrawNode(1, 1, 4, 3, runs, nullptr, colour));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(surface.At(x, y), expected[y][2 * x] == 'o' ? drawn : 0u) << x << "," << y;
    }
}

TEST(SpriteBorder, OutlinePointsOutsideTheClipAreDropped)
{
    const unsigned char runs[] = {2, 255, 0, 0, 2, 255, 0, 0};   // a 2 x 2 opaque block
    MemorySurface surface(k565, 3, 3, 0);
    g_DrawSpriteBorder(surface.Target(), KDrawNode(0, 0, 2, 2, runs, nullptr, 0x1F));
    // Left of and above the block lie outside the canvas; the frame's right and bottom edges get none.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(surface.Row(y), "0 0 0") << y;
    EXPECT_TRUE(surface.Untouched());
}
