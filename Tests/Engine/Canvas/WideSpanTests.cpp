/*
 * Checks the canvas drawing routines against results worked out pixel by pixel. A seeded generator
 * builds encoded frames, glyphs, palettes and pictures, and keeps beside each a plain per-pixel
 * record of what it should show. The encoded bytes go into fenced buffers and reach the routine
 * through a draw node, while a lambda turns the plain record and the old canvas pixel into the
 * expected value. ExpectEveryPixel joins the two: it copies the canvas, runs the routine, then
 * compares. Encoded and plain forms must stay in step, so a change to one needs the same change in
 * the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "DrawBitmap.h"
#include "DrawFont.h"
#include "DrawRect.h"
#include "DrawSprite.h"
#include "FencedBuffer.h"
#include "MemorySurface.h"
#include "PixelBlend.h"
#include "ProcessorLevel.h"

// The routines draw whole spans several pixels at a time; these checks draw random frames, glyphs
// and pictures wide enough for every step and tail, at places cut by each canvas edge, and compare
// every canvas pixel with what the one-pixel blends give, at each vector level this processor
// offers. All inputs end at a page nothing may touch, palettes included: a palette has only the
// entries its picture uses.
namespace
{
const PixelFormat* const kFormats[] = {&k565, &k555, &k32};
const int kCanvasWidth  = 161;
const int kCanvasHeight = 23;

// Places of a frame of about 40 to 140 x 20 on the 161 x 23 canvas: inside, and cut on each side.
const struct
{
    // Top left corner of the frame in canvas coordinates; a negative value puts its first columns
    // or rows outside the canvas.
    int x, y;
} kPlaces[] = {{3, 2}, {-13, 1}, {30, -7}, {35, 9}, {-5, -4}, {0, 0}};

// Runs body() with the routines held at each level this processor offers, then lets them go again.
void AtEachLevel(const std::function<void()>& body)
{
    // The cap is global state, so a destructor lifts it: that covers the early return after a
    // fatal failure as well as the normal end of the loop.
    struct Release
    {
        ~Release() { g_CapProcessorLevel(KProcessorLevel::Avx512); }
    } release;
    // The levels must stay in ascending order, because the loop stops at the first one above the
    // detected level and so skips those after it.
    for (KProcessorLevel level : {KProcessorLevel::Sse2, KProcessorLevel::Avx2, KProcessorLevel::Avx512})
    {
        if (level > g_DetectedProcessorLevel())
            break;
        g_CapProcessorLevel(level);
        SCOPED_TRACE(testing::Message() << "level " << static_cast<int>(level));
        body();
        // A failed ASSERT leaves just the function it stands in, so body() may return normally
        // after one. This test keeps the higher levels from running and repeating the same
        // failure.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// A linear congruential generator. One seed gives one sequence, so a failing case comes back on
// the next run; an added or removed call shifts every input drawn after it.
class Random
{
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    uint32_t Next()
    {
        // The unsigned state wraps modulo 2^32. The low bits of such a generator repeat after
        // short periods (the lowest just alternates), so they are shifted out and 24 bits remain.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Gives 0 to n - 1. n must be above 0, since 0 would divide by zero; Below(1) gives 0 but
    // still moves the sequence on.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t m_state;
};

// The buffer has exactly the size of the data, so a read past the last byte meets the fence. The
// caller must hold the returned pointer for as long as a draw node points into it.
std::unique_ptr<FencedBuffer> Fenced(const std::vector<unsigned char>& bytes)
{
    std::unique_ptr<FencedBuffer> buffer(new FencedBuffer(bytes.size()));
    memcpy(buffer->Data(), bytes.data(), bytes.size());
    return buffer;
}

// A canvas of random pixels (the spare bit of 555 and the top byte of 32-bit pixels included).
std::unique_ptr<MemorySurface> NoisySurface(const PixelFormat& format, Random& random)
{
    std::unique_ptr<MemorySurface> surface(new MemorySurface(format, kCanvasWidth, kCanvasHeight, 0));
    // Next() has 24 bits, so a 32-bit pixel needs a second draw for its low byte.
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            surface->Set(x, y, format.bits == 32 ? random.Next() << 8 | random.Below(256) : random.Below(65536));
    return surface;
}

// Draws with routine and checks each canvas pixel: expected(x, y, before) where the request covers
// it (frame coordinates fx, fy given), the old pixel elsewhere.
void ExpectEveryPixel(MemorySurface& surface, const KDrawNode& node,
                      const std::function<void(const KDrawTarget&, const KDrawNode&, const KClipper&)>& routine,
                      const std::function<bool(int fx, int fy, uint32_t before, uint32_t& after)>& expected)
{
    // The old pixels are copied before the draw because blends depend on them. As each call takes
    // its own copy, several checks can follow one another on the same surface.
    std::vector<uint32_t> before;
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            before.push_back(surface.At(x, y));
    surface.Draw(node, routine);
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
        {
            // The copy is row by row without padding: canvas pixel (5, 2) is entry 2 x 161 + 5 =
            // 327.
            const uint32_t old = before[static_cast<size_t>(y) * kCanvasWidth + x];
            uint32_t want = old;
            const int fx = x - node.m_nX, fy = y - node.m_nY;
            // expected returns false for a pixel the routine must leave alone. want is then set
            // back to the old value, so whatever the callback wrote to its output does not count.
            if (fx >= 0 && fy >= 0 && fx < node.m_nWidth && fy < node.m_nHeight && !expected(fx, fy, old, want))
                want = old;
            // The first wrong pixel ends the check, which gives one message with its place instead
            // of thousands.
            ASSERT_EQ(surface.At(x, y), want) << "canvas " << x << "," << y << " frame " << fx << "," << fy;
        }
    EXPECT_TRUE(surface.Untouched());
}

// A palette of random colours in both forms the canvas takes, each in a buffer of its own size.
struct RandomPalette
{
    // The number of entries. Picture indices must stay below it, as the fenced copies end right
    // after the last entry.
    int                        colours;
    // The vectors serve to work out the expected pixels; the routines read the fenced copies. A
    // test that changes a colour has to change both.
    std::vector<uint16_t>      colours16;
    std::vector<unsigned char> colours24;
    std::unique_ptr<FencedBuffer> fenced16, fenced24;

    // Both forms come from the same red, green and blue: one value packed by the format, and three
    // bytes in that order.
    RandomPalette(const PixelFormat& format, Random& random, int count = 256) : colours(count)
    {
        for (int i = 0; i < count; ++i)
        {
            const int red = random.Below(256), green = random.Below(256), blue = random.Below(256);
            colours16.push_back(format.rgb(red, green, blue));
            colours24.insert(colours24.end(), {uint8_t(red), uint8_t(green), uint8_t(blue)});
        }
        fenced16.reset(new FencedBuffer(2 * colours16.size()));
        memcpy(fenced16->Data(), colours16.data(), 2 * colours16.size());
        fenced24 = Fenced(colours24);
    }
    const uint16_t* Data16() const { return reinterpret_cast<const uint16_t*>(fenced16->Data()); }
    const void* For(const PixelFormat& format) const
    {
        // Canvases of 32 bits take the three-byte colours, the two 16-bit formats the packed ones.
        return format.bits == 32 ? static_cast<const void*>(fenced24->Data()) : Data16();
    }
};

// Palettes of every size, full ones the most common.
int PaletteSize(Random& random)
{
    // About a third of the palettes have 256 entries, a third 1 to 255 and a third 1 to 12, so
    // small tables whose fence lies close to the first entry come up often.
    return random.Below(3) == 0 ? 256 : 1 + random.Below(random.Below(2) ? 255 : 12);
}

// Runs over width x height pixels: long and short ones, alphas around every threshold; with `early`
// the runs end with a count of 0 before the frame is covered.
struct Frame
{
    // Each run is a count, an alpha and then one palette index per pixel; a run of alpha 0 has no
    // index bytes. Three pixels at alpha 255 take 5 bytes, three transparent ones 2.
    std::vector<unsigned char> runs;
    std::vector<int>           index;   // per frame pixel, -1 where no run draws
    std::vector<int>           alpha;

    // Builds the run bytes and the per-pixel record in one pass, so both describe the same
    // picture. alpha takes its size from index, which works because index is declared before it
    // and so is initialised first.
    Frame(int width, int height, bool early, int colours, Random& random)
        : index(static_cast<size_t>(width) * height, -1), alpha(index.size(), 0)
    {
        // 199 and 200 lie on either side of the SPRITE_3LEVEL limit, 7 becomes weight 0 once
        // shifted right by 3, and 254 is the last value below full cover. 255 is listed twice to
        // make opaque runs more frequent.
        static const int kAlphas[] = {255, 255, 0, 128, 7, 199, 200, 254, 1, 64};
        const int total = width * height;
        // An early end leaves about the last third without runs: a 40 x 15 frame stops after 400
        // of its 600 pixels.
        const int stop  = early ? total * 2 / 3 : total;
        int covered = 0;
        while (covered < stop)
        {
            // 255 is the largest count a byte holds. A quarter of the runs may be that long, the
            // others have at most 20 pixels; runs pay no heed to row ends and can cross several.
            const int longest = random.Below(4) == 0 ? 255 : 20;
            // At least 1, so the loop always advances and no run is taken for the count of 0 that
            // ends the data; cut to what is left, so the runs meet stop exactly.
            const int count   = std::min(1 + random.Below(longest), stop - covered);
            const int a       = kAlphas[random.Below(10)];
            // A third of the runs repeat one index, some of them but for one pixel.
            const int kind    = random.Below(6);
            const int first   = random.Below(colours);
            // odd stays -1 for kind 0, which no pixel matches, so the whole run repeats first. For
            // kind 1 the pixel at odd draws its own index, which can happen to be first again.
            const int odd     = kind == 1 ? random.Below(count) : -1;
            runs.push_back(static_cast<unsigned char>(count));
            runs.push_back(static_cast<unsigned char>(a));
            for (int i = 0; i < count; ++i)
            {
                const int k = kind < 2 && i != odd ? first : random.Below(colours);
                if (a)
                {
                    runs.push_back(static_cast<unsigned char>(k));
                    index[covered + i] = k;
                    alpha[covered + i] = a;
                }
            }
            covered += count;
        }
        // A frame without early has no end mark: its last byte belongs to the run that covers the
        // last pixel, and a walk that goes on from there meets the fence.
        if (early)
            runs.insert(runs.end(), {0, 255});
    }
};

// Works out one sprite pixel from the old pixel d, palette index k and the run's alpha. The mode
// decides which inputs count: the two colour modes ignore d and both alphas, and SPRITE_WITHCOLOR
// ignores the palette colour too.
uint32_t SpritePixel(const PixelFormat& format, const RandomPalette& palette, uint32_t d, int k, int runAlpha, int mode,
                     int overall, int colour, int amount)
{
    // An overall alpha of 254 or more counts as full and leaves the run alpha as it is. Below that
    // it scales: run alpha 200 at overall 128 gives 200 x 128 >> 8 = 100.
    const uint32_t g = overall < 254 ? overall : 255;
    const uint32_t a = g < 254 ? (runAlpha * g) >> 8 : runAlpha;
    const uint32_t A = static_cast<uint32_t>(amount);
    if (format.bits == 32)
    {
        const uint32_t s    = Pixel32(&palette.colours24[3 * k]);
        // The node's colour is a 16-bit 565 value even on a 32-bit canvas, so it is widened before
        // mixing.
        const uint32_t tint = Widen565(static_cast<uint16_t>(colour));
        switch (mode)
        {
        case SPRITE_ALPHA: return a < 255 ? Sprite32(d, s, a) : s;
        // The limit applies to the scaled alpha. At overall 100 even a run of 255 comes to 99, so
        // every pixel that draws takes the quarter blend.
        case SPRITE_3LEVEL: return a < 200 ? Quarter32(d, s) : s;
        case SPRITE_MIXCOLOR: return Mix32(tint, s, A);
        case SPRITE_WITHCOLOR: return Mix32(tint, 0, A);
        default: return s;
        }
    }
    const uint32_t M = format.blendMask;
    const uint16_t s = palette.colours16[k];
    const uint32_t c = static_cast<uint16_t>(colour);
    switch (mode)
    {
    // Mix16 takes weights up to 32. Alpha 255 is raised to 32, as 255 >> 3 would give 31 and leave
    // a trace of the old pixel; alpha 7 gives 0.
    case SPRITE_ALPHA: return Mix16(d, s, a == 255 ? 32 : a >> 3, M);
    case SPRITE_3LEVEL: return a < 200 ? Quarter16(d, s, M) : s;
    case SPRITE_MIXCOLOR: return Mix16(c, s, A, M);
    case SPRITE_WITHCOLOR: return Mix16(c, 0, A, M);
    default: return s;
    }
}

// Draws the frame with the node's colour and amount on a canvas of random pixels and checks every pixel.
void ExpectSpritePixels(const PixelFormat& format, Random& random, const KDrawNode& node, const Frame& frame,
                        const RandomPalette& palette, int mode, int overall)
{
    // Each draw gets new random pixels, so a routine that draws nothing cannot pass on what an
    // earlier draw left behind.
    const auto surface = NoisySurface(format, random);
    ExpectEveryPixel(
        *surface, node,
        [&](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) { g_DrawSprite(t, n, k, mode, overall); },
        [&](int fx, int fy, uint32_t d, uint32_t& out) {
            // Frame coordinates index the record by the full frame width, however much of the
            // frame the canvas cuts off.
            const size_t i = static_cast<size_t>(fy) * node.m_nWidth + fx;
            if (frame.index[i] < 0)
                return false;
            out = SpritePixel(format, palette, d, frame.index[i], frame.alpha[i], mode, overall, node.m_nColor,
                              node.m_nAlpha);
            return true;
        });
}

// Glyph bytes over width x height pixels with every level and count; `early` ends them half way,
// with a count beyond the pixels left where one fits in the byte, else with a count of 0.
struct Glyph
{
    // One byte per run: the level in the top three bits, the pixel count in the low five. Level 5
    // over 9 pixels is 5 << 5 | 9 = 169.
    std::vector<unsigned char> bytes;
    std::vector<int>           level;   // per pixel, 0 where nothing is drawn

    Glyph(int width, int height, bool early, Random& random) : level(static_cast<size_t>(width) * height, 0)
    {
        const int total = width * height;
        const int stop  = early ? total / 2 : total;
        int covered = 0;
        while (covered < stop)
        {
            // Five bits hold at most 31, so longer stretches of one level take several bytes.
            const int count = std::min(1 + random.Below(31), stop - covered);
            const int e     = random.Below(8);
            bytes.push_back(static_cast<unsigned char>(e << 5 | count));
            for (int i = 0; i < count; ++i)
                level[covered + i] = e;
            covered += count;
        }
        // In a 5 x 4 glyph stopped at 10 pixels, 10 are left and the last byte claims 11, one too
        // many. With 31 or more left no such count fits in five bits, hence the 0. Level 7 makes
        // pixels drawn from this byte by mistake show up.
        if (early)
            bytes.push_back(static_cast<unsigned char>(7 << 5 | (total - stop < 31 ? total - stop + 1 : 0)));
    }
};
}

TEST(WideSpans, SpriteModesGiveThePixelsOfTheOnePixelBlends)
{
    AtEachLevel([] {
        const struct
        {
            int mode, overall, amount;
        } cases[] = {
            {SPRITE_PLAIN, 255, 0},      {SPRITE_ALPHA, 255, 0},     {SPRITE_ALPHA, 128, 0},
            {SPRITE_ALPHA, 253, 0},      {SPRITE_3LEVEL, 255, 0},    {SPRITE_3LEVEL, 100, 0},
            {SPRITE_MIXCOLOR, 255, 0},   {SPRITE_MIXCOLOR, 255, 13}, {SPRITE_MIXCOLOR, 255, 32},
            {SPRITE_WITHCOLOR, 255, 20}, {SPRITE_WITHCOLOR, 255, 40},
        };
        // Made inside the body, so each processor level starts from the same seed and draws the
        // same inputs.
        Random random(21);
        for (const PixelFormat* format : kFormats)
            for (const auto& c : cases)
                for (const auto& at : kPlaces)
                {
                    SCOPED_TRACE(testing::Message() << format->name << " mode " << c.mode << " overall " << c.overall
                                                    << " amount " << c.amount << " at " << at.x << "," << at.y);
                    // Widths of 37 to 140 and heights of 14 to 21: at (0, 0) the whole frame fits
                    // on the canvas.
                    const int width = 37 + random.Below(104), height = 14 + random.Below(8);
                    const RandomPalette palette(*format, random, PaletteSize(random));
                    const Frame frame(width, height, random.Below(4) == 0, palette.colours, random);
                    const auto runs = Fenced(frame.runs);
                    const int colour = random.Below(65536);
                    const KDrawNode node(at.x, at.y, width, height, runs->Data(), palette.For(*format), colour, c.amount);
                    ExpectSpritePixels(*format, random, node, frame, palette, c.mode, c.overall);
                }
    });
}

// At the AVX2 level a frame drawn twice in a row at one address is kept converted to the canvas's
// pixels, and drawn from those while its run bytes and palette entries stay as they were. Each draw
// gives the pixels of the one-pixel blends: the first ones, those from the kept frame, one further
// down the frame than the conversion went, and those after an index or a palette entry changed in
// place.
TEST(WideSpans, KeptFramesGiveThePixelsOfTheOnePixelBlends)
{
    AtEachLevel([] {
        const struct
        {
            int mode, overall, amount;
        } cases[] = {{SPRITE_PLAIN, 255, 0}, {SPRITE_ALPHA, 255, 0}, {SPRITE_ALPHA, 128, 0}, {SPRITE_MIXCOLOR, 255, 40}};
        Random random(33);
        for (const PixelFormat* format : kFormats)
            for (const auto& c : cases)
                for (const auto& at : kPlaces)
                {
                    SCOPED_TRACE(testing::Message() << format->name << " mode " << c.mode << " overall " << c.overall
                                                    << " at " << at.x << "," << at.y);
                    const int width = 37 + random.Below(104), height = 14 + random.Below(8);
                    RandomPalette palette(*format, random, PaletteSize(random));
                    Frame frame(width, height, random.Below(4) == 0, palette.colours, random);
                    const auto runs = Fenced(frame.runs);
                    const int colour = random.Below(65536);
                    // Captures by reference, so the later changes to the index record and the
                    // palette also reach the expected pixels, while the run and palette addresses
                    // given to the routine stay the same.
                    const auto draw = [&](int x, int y) {
                        const KDrawNode node(x, y, width, height, runs->Data(), palette.For(*format), colour, c.amount);
                        ExpectSpritePixels(*format, random, node, frame, palette, c.mode, c.overall);
                    };
                    for (int round = 0; round < 3; ++round)
                        draw(at.x, at.y);
                    if (g_ProcessorLevel() == KProcessorLevel::Avx2)
                    {
                        EXPECT_GT(g_ConvertedFrameBytes(), 0u) << "the frame drawn three times is kept";
                    }
                    // From here every row of the frame is visible, including those the canvas edge
                    // cut off at a place such as (35, 9).
                    draw(0, 0);
                    // The last pixel of the last run that draws takes the next index.
                    size_t byte = 0, pixel = 0, last = 0, lastPixel = 0;
                    // Steps from run to run up to the end or a count of 0. pixel must move before
                    // byte, since it needs the count of the current run. With runs 2 255 0 1, 3 0,
                    // 1 64 5 the last drawing run starts at byte 6, so last is 8 and lastPixel is
                    // 5.
                    for (; byte + 1 < frame.runs.size() && frame.runs[byte]; pixel += frame.runs[byte],
                                                                           byte += frame.runs[byte + 1] ? 2 + frame.runs[byte] : 2)
                        if (frame.runs[byte + 1])
                            last = byte + 1 + frame.runs[byte], lastPixel = pixel + frame.runs[byte] - 1;
                    // 0 would mean that no run draws, and the change below would then overwrite
                    // the first count.
                    ASSERT_GT(last, 0u);
                    // The remainder keeps the index inside the palette; with a single colour it
                    // stays 0 and the frame does not change.
                    const int changed = (frame.index[lastPixel] + 1) % palette.colours;
                    frame.index[lastPixel] = changed;
                    // The byte changes in place, behind an unchanged address. A converted copy
                    // used without looking at the bytes again would still show the old index here.
                    runs->Data()[last] = static_cast<unsigned char>(changed);
                    for (int round = 0; round < 3; ++round)
                        draw(0, 0);
                    // And that entry of the palette another colour.
                    palette.colours16[changed] ^= 0x5A5A;
                    // The exclusive or with a value other than 0 always gives another colour. Both
                    // palette forms are changed, so the same steps serve 16-bit and 32-bit
                    // canvases.
                    memcpy(palette.fenced16->Data() + 2 * changed, &palette.colours16[changed], 2);
                    palette.colours24[3 * changed] ^= 0x5A;
                    palette.fenced24->Data()[3 * changed] = palette.colours24[3 * changed];
                    for (int round = 0; round < 3; ++round)
                        draw(at.x, at.y);
                }
    });
}

// Runs once at the level in force instead of going through AtEachLevel. One byte encoding serves
// the three forms, which differ in what they make of a pixel's level.
TEST(WideSpans, GlyphFormsGiveThePixelsOfTheOnePixelBlends)
{
    enum Form { kMixed, kSolid, kBorder };
    const struct
    {
        Form form;
        int level;
    } cases[] = {{kMixed, 31}, {kMixed, 16}, {kMixed, 3}, {kMixed, 0}, {kSolid, 31}, {kSolid, 9}, {kBorder, 0}};
    Random random(7);
    for (const PixelFormat* format : kFormats)
        for (const auto& c : cases)
            for (const auto& at : kPlaces)
            {
                SCOPED_TRACE(testing::Message() << format->name << " form " << c.form << " level " << c.level << " at "
                                                << at.x << "," << at.y);
                // Sizes start at 1 x 1, so some glyphs lie wholly outside the canvas, such as one
                // 13 or fewer wide at x = -13; every canvas pixel must then keep its value.
                const int width = 1 + random.Below(45), height = 1 + random.Below(20);
                const Glyph glyph(width, height, random.Below(4) == 0, random);
                const auto bytes = Fenced(glyph.bytes);
                const int colour = random.Below(65536), border = random.Below(65536);
                const auto surface = NoisySurface(*format, random);
                const uint32_t M = format->blendMask;
                ExpectEveryPixel(
                    *surface, KDrawNode(at.x, at.y, width, height, bytes->Data(), nullptr, colour, c.level),
                    [&](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) {
                        if (c.form == kMixed)
                            g_DrawFont(t, n, k);
                        else if (c.form == kSolid)
                            g_DrawFontSolid(t, n, k);
                        else
                            g_DrawFontWithBorder(t, n, k, border);
                    },
                    [&](int fx, int fy, uint32_t d, uint32_t& out) {
                        const int e = glyph.level[static_cast<size_t>(fy) * width + fx];
                        if (e == 0)
                            return false;
                        // The solid form gives each drawn pixel the node's level. The mixed form
                        // scales it: level 31 at glyph level 7 gives 217 >> 3 = 27, and level 3 at
                        // glyph level 1 gives 0.
                        const uint32_t w = c.form == kSolid ? c.level : (c.level * e) >> 3;
                        // Glyph level 7 takes the text colour and levels 1 to 6 the border colour,
                        // without blending. On 32 bits the number goes in as it is under a top
                        // byte of FF, not widened from 565 as in the other forms.
                        if (c.form == kBorder)
                            out = format->bits == 32 ? static_cast<uint32_t>(e == 7 ? colour : border) | 0xFF000000
                                                     : TopRed16(e == 7 ? colour : border);
                        else
                            out = format->bits == 32 ? Mix32(d, Widen565(colour), w) : Mix16(d, colour, w, M);
                        return true;
                    });
            }
}

TEST(WideSpans, RectangleShadesGiveThePixelsOfTheOnePixelBlends)
{
    AtEachLevel([] {
        // The values sit around the steps of the expected shades: 254 is the first opaque one on
        // 32 bits, and 7 the highest that draws nothing on 16 bits.
        const int alphas[] = {255, 254, 253, 200, 128, 9, 8, 7, 0};
        const int levels[] = {0, 1, 16, 31, 32};
        Random random(5);
        for (const PixelFormat* format : kFormats)
            for (const auto& at : kPlaces)
            {
                SCOPED_TRACE(testing::Message() << format->name << " at " << at.x << "," << at.y);
                const int width = 30 + random.Below(110), height = 10 + random.Below(10);
                const int rgb = static_cast<int>(random.Next() & 0xFFFFFF);
                const uint32_t M = format->blendMask;
                for (int alpha : alphas)
                {
                    SCOPED_TRACE(alpha);
                    const auto surface = NoisySurface(*format, random);
                    const uint16_t k = TopRed16(format->rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
                    const KDrawNode node(at.x, at.y, width, height, nullptr, nullptr, rgb, alpha);
                    ExpectEveryPixel(*surface, node, g_ClearAlpha, [&](int, int, uint32_t d, uint32_t& out) {
                        // On 32 bits, 254 and above store the colour itself. On 16 bits the weight
                        // is alpha / 8 + 1, so 8 gives 2, 200 gives 26 and 255 the full 32.
                        if (format->bits == 32)
                            out = alpha < 254 ? Blend32(d, rgb | 0xFF000000, alpha) : rgb | 0xFF000000;
                        else if (alpha / 8 == 0)
                            return false;
                        else
                            out = Mix16(d, k, alpha / 8 + 1, M);
                        return true;
                    });
                }
                for (int level : levels)
                {
                    SCOPED_TRACE(level);
                    const auto surface = NoisySurface(*format, random);
                    ExpectEveryPixel(*surface, KDrawNode(at.x, at.y, width, height, nullptr, nullptr, 0, level), g_DrawFade,
                                     [&](int, int, uint32_t d, uint32_t& out) {
                                         // A level of 32 leaves the canvas as it was, which is why
                                         // the list of levels goes one past 31.
                                         if (level > 31)
                                             return false;
                                         out = format->bits == 32 ? Fade32(d, level) : Fade16(d, level, M);
                                         return true;
                                     });
                }
            }
    });
}

TEST(WideSpans, PicturesGiveThePixelsOfTheOnePixelBlends)
{
    AtEachLevel([] {
        // 300 lies above the range of a byte and checks that products beyond full cover still end
        // in the plain source pixel.
        const int overalls[] = {255, 200, 1, 300};
        Random random(3);
        for (const PixelFormat* format : kFormats)
            for (const auto& at : kPlaces)
            {
                SCOPED_TRACE(testing::Message() << format->name << " at " << at.x << "," << at.y);
                const int width = 30 + random.Below(110), height = 10 + random.Below(10);
                const size_t pixels = static_cast<size_t>(width) * height;
                std::vector<unsigned char> alphaBytes(4 * pixels), indexBytes(pixels), bytes16(2 * pixels);
                for (unsigned char& b : alphaBytes)
                    b = static_cast<unsigned char>(random.Below(256));
                for (size_t i = 0; i < pixels; ++i)   // source alphas of 0 and 255 are common
                    if (random.Below(3) == 0)
                        alphaBytes[4 * i + 3] = random.Below(2) ? 255 : 0;
                // Made in 565 whatever the canvas is. The expected pixels widen its entries on 32
                // bits and store them unchanged on both 16-bit formats.
                const RandomPalette palette(k565, random, PaletteSize(random));
                for (unsigned char& b : indexBytes)
                    b = static_cast<unsigned char>(random.Below(palette.colours));
                for (unsigned char& b : bytes16)
                    b = static_cast<unsigned char>(random.Below(256));
                const auto alphaImage = Fenced(alphaBytes), indices = Fenced(indexBytes), sixteen = Fenced(bytes16);
                // Reads the pixel through memcpy because the buffer holds plain bytes; the byte at
                // offset 3, set above, becomes the top byte and so the source alpha.
                const auto source32 = [&](int fx, int fy) {
                    uint32_t p;
                    memcpy(&p, alphaImage->Data() + 4 * (static_cast<size_t>(fy) * width + fx), sizeof(p));
                    return p;
                };
                const uint32_t M = format->blendMask;
                for (int copy : {0, 1})
                    for (int A : overalls)
                    {
                        SCOPED_TRACE(testing::Message() << "copy " << copy << " overall " << A);
                        const auto surface = NoisySurface(*format, random);
                        ExpectEveryPixel(
                            *surface, KDrawNode(at.x, at.y, width, height, alphaImage->Data(), nullptr, 0, A),
                            [&](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) {
                                g_DrawAlphaRecImage(t, n, k, copy);
                            },
                            [&](int fx, int fy, uint32_t d, uint32_t& out) {
                                const uint32_t p = source32(fx, fy), sa = p >> 24;
                                if (format->bits == 32)
                                {
                                    // Overall 200 with source alpha 128 gives 25600 / 255 = 100.
                                    // Overall 300 with 255 gives 300, which is past 254 and so
                                    // stores the source pixel.
                                    const uint32_t l = A * sa / 255;
                                    if (copy)
                                        out = p;
                                    else if (sa == 0)
                                        return false;
                                    else
                                        out = l > 254 ? p : Blend32(d, p, l);
                                    return true;
                                }
                                // The product is not divided by 255 here. Overall 1 never reaches
                                // 256 and draws nothing. Overall 255 with source alpha 255 gives
                                // 65025, still below 65280, so even that pixel is mixed, at weight
                                // 65025 >> 11 = 31. Overall 300 with 255 gives 76500 and stores
                                // the source.
                                const uint32_t level = sa * A;
                                // On 16 bits the low half of the source pixel is taken as the
                                // colour, with no conversion from eight-bit channels.
                                if (copy)
                                    out = static_cast<uint16_t>(p);
                                else if (level < 256)
                                    return false;
                                else
                                    out = level < 65280 ? Mix16(d, static_cast<uint16_t>(p), level >> 11, M)
                                                        : static_cast<uint16_t>(p);
                                return true;
                            });
                    }
                // Both opaque picture routines share this surface. The second draws over the
                // result of the first, and its check starts from a new copy of the canvas.
                const auto surface = NoisySurface(*format, random);
                ExpectEveryPixel(*surface, KDrawNode(at.x, at.y, width, height, indices->Data(), palette.Data16()),
                                 g_DrawBitmap, [&](int fx, int fy, uint32_t, uint32_t& out) {
                                     const uint16_t k = palette.colours16[indices->Data()[fy * width + fx]];
                                     out = format->bits == 32 ? Widen565(k) : k;
                                     return true;
                                 });
                ExpectEveryPixel(*surface, KDrawNode(at.x, at.y, width, height, sixteen->Data()), g_DrawBitmap16,
                                 [&](int fx, int fy, uint32_t, uint32_t& out) {
                                     // Two bytes per pixel hold the colour itself, so this form
                                     // needs no palette in the node.
                                     uint16_t k;
                                     memcpy(&k, sixteen->Data() + 2 * (static_cast<size_t>(fy) * width + fx), sizeof(k));
                                     out = format->bits == 32 ? Widen565(k) : k;
                                     return true;
                                 });
            }
    });
}
