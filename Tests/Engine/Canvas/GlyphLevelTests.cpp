#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "DrawFont.h"
#include "FencedBuffer.h"
#include "MemorySurface.h"
#include "PixelBlend.h"
#include "ProcessorLevel.h"

// The glyph routines take a wider path on processors that offer one. At every level this machine
// offers, each glyph form must give the pixels of the one-pixel blends: glyphs small and large
// (several decoding steps), of every run length, ended by a count of 0 or by a count beyond the
// pixels left (also right at a step's end), cut by each canvas edge. Glyph bytes end at a page
// nothing may touch, so reading one byte more than the glyph holds stops the test.
namespace
{
const int kCanvasWidth  = 83;
const int kCanvasHeight = 45;

enum class End
{
    Covered,   // the runs cover every pixel
    Zero,      // a count of 0 part way
    Beyond,    // a count beyond the pixels left part way
    Last       // the last byte's count is one beyond the pixels left
};

// Glyph bytes over width x height pixels, with the level each pixel gets (0 where none is drawn).
struct TestGlyph
{
    std::vector<unsigned char> bytes;
    std::vector<int>           level;

    TestGlyph(int width, int height, End end, int longest, std::mt19937& random)
        : level(static_cast<size_t>(width) * height, 0)
    {
        const int total = width * height;
        // Where the glyph ends early: at random, or at the steps' edges of 255 and 256 pixels.
        const int edges[] = {255, 256, 257};
        int stop = total;
        if (end == End::Zero)
            stop = total > 300 && random() % 2 ? edges[random() % 3] : static_cast<int>(random() % total);
        else if (end == End::Beyond)
            stop = total - 1 - static_cast<int>(random() % std::min(30, total));
        int covered = 0;
        while (covered < stop)
        {
            const int count = std::min(1 + static_cast<int>(random() % longest), stop - covered);
            const int e     = static_cast<int>(random() % 8);
            bytes.push_back(static_cast<unsigned char>(e << 5 | count));
            for (int i = 0; i < count; ++i)
                level[covered + i] = e;
            covered += count;
        }
        const int left = total - covered;
        if (end == End::Zero)
            bytes.push_back(static_cast<unsigned char>(7 << 5));
        else if (end == End::Beyond)
            bytes.push_back(static_cast<unsigned char>(7 << 5 | (left + 1 + static_cast<int>(random() % (31 - left)))));
        if (end == End::Last && !bytes.empty() && (bytes.back() & 31) < 31)
        {
            // One pixel more than the last run had left: the run is not drawn.
            const int count = bytes.back() & 31;
            bytes.back() = static_cast<unsigned char>((bytes.back() & 0xE0) | (count + 1));
            for (int i = total - count; i < total; ++i)
                level[i] = 0;
        }
    }
};

// The level of each pixel by the one-byte-at-a-time rule: a count of 0, or one beyond the pixels
// left, ends the glyph.
std::vector<int> Levels(const std::vector<unsigned char>& bytes, int total)
{
    std::vector<int> level(static_cast<size_t>(total), 0);
    int covered = 0;
    for (unsigned char byte : bytes)
    {
        const int count = byte & 31;
        if (count == 0 || count > total - covered)
            break;
        for (int i = 0; i < count; ++i)
            level[static_cast<size_t>(covered + i)] = byte >> 5;
        covered += count;
    }
    return level;
}

enum class Form
{
    Mixed,
    Solid,
    Border
};

// What a glyph pixel of level e (1..7) becomes over d.
uint32_t GlyphPixel(const PixelFormat& format, Form form, int nodeLevel, int e, int colour, int border, uint32_t d)
{
    if (form == Form::Border)
    {
        const int k = e == 7 ? colour : border;
        return format.bits == 32 ? static_cast<uint32_t>(k) | 0xFF000000 : TopRed16(static_cast<uint32_t>(k));
    }
    const uint32_t w = form == Form::Solid ? (nodeLevel & 31) : ((nodeLevel & 31) * e) >> 3;
    return format.bits == 32 ? Mix32(d, Widen565(static_cast<uint16_t>(colour)), w)
                             : Mix16(d, static_cast<uint16_t>(colour), w, format.blendMask);
}

// Draws the glyph (its bytes in `bytes`) at (x, y) over random pixels and compares every canvas pixel.
void ExpectGlyph(MemorySurface& surface, const PixelFormat& format, Form form, int nodeLevel, const TestGlyph& glyph,
                 FencedBuffer& bytes, int width, int height, int x, int y, std::mt19937& random)
{
    std::vector<uint32_t> before;
    for (int row = 0; row < kCanvasHeight; ++row)
        for (int column = 0; column < kCanvasWidth; ++column)
        {
            // The spare bit of 555 and the top byte of 32-bit pixels included.
            const uint32_t p = format.bits == 32 ? static_cast<uint32_t>(random()) : random() & 0xFFFF;
            surface.Set(column, row, p);
            before.push_back(p);
        }
    const int colour = static_cast<int>(random() & 0xFFFF), border = static_cast<int>(random() & 0xFFFF);
    surface.Draw(KDrawNode(x, y, width, height, bytes.Data(), nullptr, colour, nodeLevel),
                 [&](const KDrawTarget& t, const KDrawNode& n, const KClipper& k) {
                     if (form == Form::Mixed)
                         g_DrawFont(t, n, k);
                     else if (form == Form::Solid)
                         g_DrawFontSolid(t, n, k);
                     else
                         g_DrawFontWithBorder(t, n, k, border);
                 });
    for (int row = 0; row < kCanvasHeight; ++row)
        for (int column = 0; column < kCanvasWidth; ++column)
        {
            const uint32_t d  = before[static_cast<size_t>(row) * kCanvasWidth + column];
            const int      gx = column - x, gy = row - y;
            const int e = gx >= 0 && gy >= 0 && gx < width && gy < height
                              ? glyph.level[static_cast<size_t>(gy) * width + gx]
                              : 0;
            const uint32_t want = e ? GlyphPixel(format, form, nodeLevel, e, colour, border, d) : d;
            ASSERT_EQ(surface.At(column, row), want) << "canvas " << column << "," << row << " glyph " << gx << ","
                                                     << gy << " level " << e;
        }
    EXPECT_TRUE(surface.Untouched());
}

// run(format, surface, random) at every processor level this machine offers, on each format, until
// a check fails.
template <class Run>
void AtEveryLevel(uint32_t seed, Run run)
{
    const PixelFormat* const formats[] = {&k565, &k555, &k32};
    const int detected = static_cast<int>(g_DetectedProcessorLevel());
    for (int level = 0; level <= detected && !testing::Test::HasFatalFailure(); ++level)
    {
        g_CapProcessorLevel(static_cast<KProcessorLevel>(level));
        std::mt19937 random(seed);
        for (const PixelFormat* format : formats)
        {
            SCOPED_TRACE(testing::Message() << "processor level " << level << " " << format->name);
            MemorySurface surface(*format, kCanvasWidth, kCanvasHeight, 0);
            run(*format, surface, random);
            if (testing::Test::HasFatalFailure())
                break;
        }
    }
    g_CapProcessorLevel(KProcessorLevel::Avx512);
}
}

TEST(GlyphLevels, EveryLevelGivesThePixelsOfTheOnePixelBlends)
{
    const struct
    {
        Form form;
        int  level;
    } forms[] = {{Form::Mixed, 31}, {Form::Mixed, 13}, {Form::Mixed, 0x47}, {Form::Solid, 20}, {Form::Border, 0}};
    const struct
    {
        int width, height, longest;
    } sizes[] = {{1, 1, 31}, {3, 5, 2}, {16, 16, 4}, {16, 16, 31}, {17, 15, 1}, {17, 15, 31}, {16, 17, 7},
                 {45, 20, 31}, {70, 9, 3}, {33, 33, 12}, {64, 40, 31}};
    const End ends[] = {End::Covered, End::Zero, End::Beyond, End::Last};
    AtEveryLevel(21, [&](const PixelFormat& format, MemorySurface& surface, std::mt19937& random) {
        for (const auto& size : sizes)
            for (End end : ends)
            {
                const TestGlyph glyph(size.width, size.height, end, size.longest, random);
                FencedBuffer    bytes(glyph.bytes.size());
                memcpy(bytes.Data(), glyph.bytes.data(), glyph.bytes.size());
                const int w = size.width, h = size.height;
                // Inside, and cut by the left, right, top and bottom edges and a corner.
                const struct
                {
                    int x, y;
                } places[] = {{2, 1}, {-w / 2, 3}, {kCanvasWidth - w / 2, 2}, {4, -h / 2},
                              {1, kCanvasHeight - h / 2}, {-w / 3 - 1, -h / 3 - 1}};
                for (const auto& form : forms)
                    for (const auto& at : places)
                    {
                        SCOPED_TRACE(testing::Message() << "glyph " << w << "x" << h << " end " << static_cast<int>(end)
                                                        << " form " << static_cast<int>(form.form) << " level "
                                                        << form.level << " at " << at.x << "," << at.y);
                        ExpectGlyph(surface, format, form.form, form.level, glyph, bytes, w, h, at.x, at.y, random);
                        if (testing::Test::HasFatalFailure())
                            return;
                    }
            }
    });
}

// A glyph drawn again at the same address and size is decoded again when its bytes changed in place,
// when more of its rows are visible than before (even one more), and when it is drawn in another shape.
TEST(GlyphLevels, AGlyphChangedInPlaceIsDrawnAsItIsNow)
{
    AtEveryLevel(64, [&](const PixelFormat& format, MemorySurface& surface, std::mt19937& random) {
        for (const int width : {16, 45})
        {
            const int height = 20;
            // Short runs for the narrow one too, so that its bytes span several 64-byte blocks.
            TestGlyph glyph(width, height, End::Covered, width == 16 ? 3 : 9, random);
            FencedBuffer bytes(glyph.bytes.size());
            memcpy(bytes.Data(), glyph.bytes.data(), glyph.bytes.size());
            SCOPED_TRACE(testing::Message() << "width " << width);
            // Only the top rows visible, then all but the last one, then all of them.
            for (const int y : {kCanvasHeight - 5, kCanvasHeight - height + 1, 1})
                ExpectGlyph(surface, format, Form::Mixed, 31, glyph, bytes, width, height, 2, y, random);
            // The same bytes as glyphs of other shapes: fewer pixels in as many rows, as many pixels in
            // other rows, then as before; on 16 bits also on a 32-bit canvas between two shapes.
            if (width == 16)
            {
                TestGlyph narrower = glyph;
                narrower.level     = Levels(glyph.bytes, 8 * height);
                ExpectGlyph(surface, format, Form::Mixed, 31, narrower, bytes, 8, height, 2, 1, random);
                ExpectGlyph(surface, format, Form::Mixed, 31, glyph, bytes, 8, 2 * height, 2, 1, random);
                ExpectGlyph(surface, format, Form::Mixed, 31, glyph, bytes, width, height, 2, 1, random);
                if (format.bits == 16)
                {
                    MemorySurface other(k32, kCanvasWidth, kCanvasHeight, 0);
                    ExpectGlyph(other, k32, Form::Mixed, 31, glyph, bytes, width, height, 2, 1, random);
                    ExpectGlyph(surface, format, Form::Mixed, 31, glyph, bytes, 8, 2 * height, 2, 1, random);
                    ExpectGlyph(other, k32, Form::Mixed, 31, glyph, bytes, 8, 2 * height, 2, 1, random);
                }
                ASSERT_FALSE(testing::Test::HasFatalFailure());
            }
            // The same bytes over fewer rows, where a drawn run crosses the new end and so ends the
            // glyph there.
            TestGlyph shorter = glyph;
            int       rows    = height - 1;
            for (; rows > 1; --rows)
            {
                shorter.level = Levels(glyph.bytes, width * rows);
                if (!std::equal(shorter.level.begin(), shorter.level.end(), glyph.level.begin()))
                    break;
            }
            ASSERT_GT(rows, 1);
            ExpectGlyph(surface, format, Form::Mixed, 31, shorter, bytes, width, rows, 2, 1, random);
            // Another level for a run half way and for the first run, then a last count one beyond
            // the pixels left (the last run is not drawn), then a count of 0 half way: each drawn as
            // it is now (the first change also comes with another size and form).
            const size_t middle = glyph.bytes.size() / 2, last = glyph.bytes.size() - 1;
            const struct
            {
                size_t        at;
                unsigned char flip, add;
                bool          zero;
            } changes[] = {{middle, 0xE0, 0, false}, {0, 0xE0, 0, false}, {last, 0, 1, false}, {middle, 0, 0, true}};
            for (const auto& change : changes)
            {
                unsigned char& byte = glyph.bytes[change.at];
                byte = change.zero ? 0 : static_cast<unsigned char>((byte ^ change.flip) + change.add);
                memcpy(bytes.Data(), glyph.bytes.data(), glyph.bytes.size());
                glyph.level = Levels(glyph.bytes, width * height);
                ExpectGlyph(surface, format, Form::Solid, 17, glyph, bytes, width, height, 2, 1, random);
                ASSERT_FALSE(testing::Test::HasFatalFailure());
            }
        }
    });
}
