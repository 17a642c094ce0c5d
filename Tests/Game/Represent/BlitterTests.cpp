#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageBlitters.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

const int kFormats[] = {IMAGE_PIXELS_8888, IMAGE_PIXELS_565, IMAGE_PIXELS_555};

const char* FormatName(int format)
{
    return format == IMAGE_PIXELS_8888 ? "8-8-8-8" : format == IMAGE_PIXELS_565 ? "5-6-5" : "5-5-5";
}

// A colour as a pixel of the format stores it (without the alpha byte).
std::uint32_t Native(int format, Rgb c)
{
    switch (format)
    {
    case IMAGE_PIXELS_8888:
        return std::uint32_t(c.r << 16 | c.g << 8 | c.b);
    case IMAGE_PIXELS_565:
        return std::uint32_t((c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
    default:
        return std::uint32_t((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
    }
}

// A palette as the blitters take it for the format: 3-byte entries for 8-8-8-8, else 16-bit colours.
struct Palette
{
    Palette(int format, const std::vector<Rgb>& colours) : nColours(int(colours.size()))
    {
        for (const Rgb& c : colours)
        {
            if (format == IMAGE_PIXELS_8888)
            {
                bytes += char(c.r);
                bytes += char(c.g);
                bytes += char(c.b);
            }
            else
            {
                const std::uint32_t p = Native(format, c);
                bytes += char(p & 0xFF);
                bytes += char(p >> 8);
            }
        }
    }
    std::string bytes;
    int nColours;
};

// A frame of width x height with its runs, as the sprite data holds it.
std::string Frame(unsigned width, unsigned height, const std::vector<unsigned char>& runs)
{
    std::string frame;
    for (unsigned value : {width, height, 0u, 0u})
    {
        frame += char(value & 0xFF);
        frame += char(value >> 8);
    }
    frame.append(runs.begin(), runs.end());
    return frame;
}

struct Target
{
    Target(int format, int width, int height, std::uint32_t fill = 0)
        : pixels(std::size_t(width) * height, fill), image{pixels.data(), width, height, format}
    {
    }
    std::uint32_t& At(int x, int y) { return pixels[std::size_t(y) * image.nWidth + x]; }
    std::vector<std::uint32_t> pixels;
    KBlitImage image;
};

KBlitSprite Sprite(const std::string& frame, const Palette& palette)
{
    return {frame.data(), static_cast<unsigned long>(frame.size()), palette.bytes.data(), palette.nColours};
}

const Rgb kRed = {255, 0, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kOrange = {200, 100, 50};

// A 1 x 1 frame whose one pixel is colour 0 at the run's alpha.
std::string OnePixel(int alpha)
{
    return Frame(1, 1, {1, static_cast<unsigned char>(alpha), 0});
}

TEST(Blitters, CompositionTable)
{
    // The red run at alpha 128 over an empty pixel and over opaque blue; the two 16-bit layouts
    // read and write their own channels.
    const struct
    {
        int format;
        std::uint32_t overEmpty, overBlue;
    } cases[] = {
        {IMAGE_PIXELS_8888, 0x80FF0000, 0xFF80007F},
        {IMAGE_PIXELS_565, 0x8000F800, 0xFF00780F},
        {IMAGE_PIXELS_555, 0x80007C00, 0xFF003C0F},
    };
    for (const auto& c : cases)
    {
        const Palette palette(c.format, {kRed});
        const std::string frame = OnePixel(128);
        Target empty(c.format, 1, 1);
        BlitSpriteAlpha(Sprite(frame, palette), empty.image, 0, 0, 255);
        EXPECT_EQ(empty.At(0, 0), c.overEmpty) << FormatName(c.format);
        Target blue(c.format, 1, 1, 0xFF000000 | Native(c.format, kBlue));
        BlitSpriteAlpha(Sprite(frame, palette), blue.image, 0, 0, 255);
        EXPECT_EQ(blue.At(0, 0), c.overBlue) << FormatName(c.format);
    }
}

TEST(Blitters, RunAlphaTimesOverallAlpha)
{
    // 128 x 128 / 255 = 64 onto an empty pixel; an opaque run at full alpha is a plain store.
    for (int format : kFormats)
    {
        const Palette palette(format, {kRed});
        Target target(format, 2, 1);
        BlitSpriteAlpha(Sprite(OnePixel(128), palette), target.image, 0, 0, 128);
        BlitSpriteAlpha(Sprite(OnePixel(255), palette), target.image, 1, 0, 255);
        EXPECT_EQ(target.At(0, 0), 0x40000000 | Native(format, kRed)) << FormatName(format);
        EXPECT_EQ(target.At(1, 0), 0xFF000000 | Native(format, kRed)) << FormatName(format);
    }
}

TEST(Blitters, PlainStoresOpaqueAndSkipsTransparentRuns)
{
    for (int format : kFormats)
    {
        const Palette palette(format, {kRed, kBlue});
        // Row 0: a transparent pixel, then a run of alpha 7 over the row end; row 1 ends clear.
        const std::string frame = Frame(3, 2, {1, 0, 3, 7, 1, 0, 1, 2, 0});
        Target target(format, 3, 2, 0x12345678);
        BlitSpritePlain(Sprite(frame, palette), target.image, 0, 0);
        const std::uint32_t red = 0xFF000000 | Native(format, kRed);
        const std::uint32_t blue = 0xFF000000 | Native(format, kBlue);
        EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{0x12345678, blue, red, blue, 0x12345678, 0x12345678}))
            << FormatName(format);
    }
}

TEST(Blitters, ClippedAtTheTopLeft)
{
    // A 5 x 4 frame of colours 0 to 19 in one run over the row ends, drawn at (-3, -2): the
    // target's corner shows the frame's pixels from column 3 and row 2.
    std::vector<Rgb> colours;
    std::vector<unsigned char> runs = {20, 255};
    for (int i = 0; i < 20; ++i)
    {
        colours.push_back({i * 10, 0, 0});
        runs.push_back(static_cast<unsigned char>(i));
    }
    const Palette palette(IMAGE_PIXELS_8888, colours);
    Target target(IMAGE_PIXELS_8888, 4, 4);
    BlitSpritePlain(Sprite(Frame(5, 4, runs), palette), target.image, -3, -2);
    const auto colour = [](int index) { return 0xFF000000 | std::uint32_t(index * 10) << 16; };
    EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{colour(13), colour(14), 0, 0, colour(18), colour(19), 0, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Blitters, ClippedAtTheBottomRightAcrossTransparentRuns)
{
    // Rows of the 4 x 3 frame: ". A A ." / "A . . A" / "A A A A"; drawn at (2, 1) into 4 x 3.
    const Palette palette(IMAGE_PIXELS_8888, {kRed});
    const std::string frame = Frame(4, 3, {1, 0, 2, 255, 0, 0, 1, 0, 1, 255, 0, 2, 0, 1, 255, 0, 4, 255, 0, 0, 0, 0});
    Target target(IMAGE_PIXELS_8888, 4, 3);
    BlitSpritePlain(Sprite(frame, palette), target.image, 2, 1);
    const std::uint32_t A = 0xFF000000 | Native(IMAGE_PIXELS_8888, kRed);
    EXPECT_EQ(target.pixels, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, A, 0, 0, A, 0}));
}

TEST(Blitters, NothingOutsideTheTarget)
{
    const Palette palette(IMAGE_PIXELS_565, {kRed});
    const std::string frame = Frame(2, 2, {4, 255, 0, 0, 0, 0});
    const int places[][2] = {{-2, 0}, {0, -2}, {3, 0}, {0, 3}, {-1000000, 5}, {5, 2147483647}};
    for (const auto& at : places)
    {
        Target target(IMAGE_PIXELS_565, 3, 3);
        BlitSpritePlain(Sprite(frame, palette), target.image, at[0], at[1]);
        BlitSpriteAlpha(Sprite(frame, palette), target.image, at[0], at[1], 255);
        EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(9, 0)) << at[0] << ", " << at[1];
    }
}

TEST(Blitters, TintKeepsTheTintsChannelsAndTakesItsAlpha)
{
    // A colour word of top byte 128 and pure red: green and blue go, red stays, alpha 128.
    for (int format : kFormats)
    {
        const Palette palette(format, {kOrange});
        Target target(format, 1, 1);
        BlitSpriteTint(Sprite(OnePixel(255), palette), target.image, 0, 0, 0x80FF0000);
        const Rgb stored = {200, 0, 0};
        EXPECT_EQ(target.At(0, 0), 0x80000000 | Native(format, stored)) << FormatName(format);
    }
    // Half of each channel.
    const Palette palette(IMAGE_PIXELS_8888, {kOrange});
    Target target(IMAGE_PIXELS_8888, 1, 1);
    BlitSpriteTint(Sprite(OnePixel(255), palette), target.image, 0, 0, 0xFF808080);
    EXPECT_EQ(target.At(0, 0), 0xFF643219u);
}

TEST(Blitters, OverallAlphaZeroDrawsNothing)
{
    for (int format : kFormats)
    {
        const Palette palette(format, {kRed});
        const std::uint16_t bitmap[1] = {0xF800};
        Target target(format, 1, 1);
        BlitSpriteAlpha(Sprite(OnePixel(255), palette), target.image, 0, 0, 0);
        BlitSpriteTint(Sprite(OnePixel(255), palette), target.image, 0, 0, 0x00FF0000);
        BlitBitmapToImage(bitmap, 1, 1, target.image, 0, 0, 0);
        EXPECT_EQ(target.At(0, 0), 0u) << FormatName(format);
    }
}

TEST(Blitters, BitmapCopy)
{
    // On a 32-bit display the 5-6-5 pixel is spread to 8-bit channels with low bits zero; on a
    // 16-bit display the pixel is kept under an opaque alpha byte.
    const std::uint16_t bitmap[] = {0xF81F, 0x07E0, 0x1234, 0x8001};
    Target wide(IMAGE_PIXELS_8888, 2, 2);
    BlitBitmapToImage(bitmap, 2, 2, wide.image, 0, 0, 255);
    EXPECT_EQ(wide.pixels, (std::vector<std::uint32_t>{0xFFF800F8, 0xFF00FC00, 0xFF1044A0, 0xFF800008}));
    Target narrow(IMAGE_PIXELS_555, 2, 2);
    BlitBitmapToImage(bitmap, 2, 2, narrow.image, -1, 1, 255);
    EXPECT_EQ(narrow.pixels, (std::vector<std::uint32_t>{0, 0, 0xFF000000 | 0x07E0, 0}));
    // Below alpha 255 the pixels are composited.
    Target half(IMAGE_PIXELS_565, 1, 1);
    BlitBitmapToImage(bitmap, 1, 1, half.image, 0, 0, 128);
    EXPECT_EQ(half.At(0, 0), 0x8000F81Fu);
}

TEST(Blitters, RunsThatBreakTheFrameStopTheDrawing)
{
    // A 4 x 1 frame of two colours whose runs go wrong after two good pixels.
    const Palette palette(IMAGE_PIXELS_8888, {kRed, kBlue});
    const std::uint32_t red = 0xFF000000 | Native(IMAGE_PIXELS_8888, kRed);
    const struct
    {
        const char* what;
        std::vector<unsigned char> runs;
        std::size_t cut;             // bytes taken off the end of the frame
    } cases[] = {
        {"an empty run", {2, 255, 0, 0, 0, 255, 1, 1}, 0},
        {"a run past the last pixel", {2, 255, 0, 0, 3, 255, 1, 1, 1}, 0},
        {"a transparent run past the last pixel", {2, 255, 0, 0, 9, 0}, 0},
        {"colours past the frame's bytes", {2, 255, 0, 0, 2, 255, 1, 1}, 1},
        {"a run count past the frame's bytes", {2, 255, 0, 0, 2}, 0},
        {"a colour the palette lacks", {2, 255, 0, 0, 2, 255, 2, 1}, 0},
    };
    for (const auto& c : cases)
    {
        std::string frame = Frame(4, 1, c.runs);
        frame.resize(frame.size() - c.cut);
        // The bytes past the frame hold a good run, which must not be read.
        const std::string padded = frame + std::string("\x02\xFF\x01\x01", 4);
        const KBlitSprite sprite = {padded.data(), static_cast<unsigned long>(frame.size()), palette.bytes.data(),
                                    palette.nColours};
        for (int alpha : {255, 128})
        {
            Target target(IMAGE_PIXELS_8888, 4, 1);
            BlitSpriteAlpha(sprite, target.image, 0, 0, alpha);
            EXPECT_NE(target.At(0, 0), 0u) << c.what;
            EXPECT_NE(target.At(1, 0), 0u) << c.what;
            EXPECT_EQ(target.At(2, 0), 0u) << c.what;
            EXPECT_EQ(target.At(3, 0), 0u) << c.what;
        }
        Target plain(IMAGE_PIXELS_8888, 4, 1);
        BlitSpritePlain(sprite, plain.image, 0, 0);
        EXPECT_EQ(plain.pixels, (std::vector<std::uint32_t>{red, red, 0, 0})) << c.what;
    }
    // A frame shorter than its own header draws nothing.
    Target target(IMAGE_PIXELS_8888, 4, 1);
    const std::string frame = Frame(4, 1, {4, 255, 0, 0, 0, 0});
    BlitSpritePlain({frame.data(), 7, palette.bytes.data(), palette.nColours}, target.image, 0, 0);
    EXPECT_EQ(target.pixels, std::vector<std::uint32_t>(4, 0));
}
}
