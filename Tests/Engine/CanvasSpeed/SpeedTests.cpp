#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DrawBitmap.h"
#include "DrawFont.h"
#include "DrawRect.h"
#include "DrawSprite.h"
#include "KDirectDraw.h"
#include "ProcessorLevel.h"
#include "SpeedSlices.h"

// Figures only: how many pixels a second the main routines draw into a 1024 x 768 canvas of each
// format, beside a plain memory copy of the same canvas bytes. The routine and the copy take turns
// in short slices and each keeps its best slice, so that both meet the same load on a busy machine.
namespace
{
const int kWidth  = 1024;
const int kHeight = 768;
const int kFrame  = 256;   // sprite frames are 256 x 256, four by three of them cover the canvas
const int kGlyph  = 16;
const int kSmall  = 32;    // small sprite frames, 32 x 24 of them cover the canvas
const int kRounds = 8;
// The pixels of the distinct frames drawn: three large ones and a small one.
const double kFramePixels = 3.0 * kFrame * kFrame + kSmall * kSmall;
const double kSlice = 0.015;

// Runs pass() for one slice; returns pixels per second.
double Rate(long long pixelsPerPass, const std::function<void()>& pass)
{
    return double(pixelsPerPass) * tq::PassesPerSecond(pass, kSlice);
}

struct Best
{
    double routine = 0;
    double copy    = 0;
};

Best Alternate(long long pixelsPerPass, const std::function<void()>& pass, long long copyPixels,
               const std::function<void()>& copy)
{
    Best best;
    for (int round = 0; round < kRounds; ++round)
    {
        best.copy    = std::max(best.copy, Rate(copyPixels, copy));
        best.routine = std::max(best.routine, Rate(pixelsPerPass, pass));
    }
    return best;
}

// A frame of opaque runs: each row is a run of 255 pixels and one of 1; with oneIndex the long run
// repeats one palette index.
std::vector<unsigned char> Frame(int alpha, bool oneIndex)
{
    std::vector<unsigned char> runs;
    for (int y = 0; y < kFrame; ++y)
        for (int count : {255, 1})
        {
            runs.push_back(static_cast<unsigned char>(count));
            runs.push_back(static_cast<unsigned char>(alpha));
            for (int i = 0; i < count; ++i)
                runs.push_back(static_cast<unsigned char>(oneIndex ? y : (y + i) & 0xFF));
        }
    return runs;
}

// A small frame of opaque runs, where the work per call and per run weighs most: each row a run of
// size - 1 pixels and one of 1, the highest palette index rising row by row.
std::vector<unsigned char> SmallFrame(int size)
{
    std::vector<unsigned char> runs;
    for (int y = 0; y < size; ++y)
        for (int count : {size - 1, 1})
        {
            runs.push_back(static_cast<unsigned char>(count));
            runs.push_back(255);
            for (int i = 0; i < count; ++i)
                runs.push_back(static_cast<unsigned char>((y * 7 + i) & 0xFF));
        }
    return runs;
}

// A 16 x 16 glyph of stripes at every level.
std::vector<unsigned char> Glyph()
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < kGlyph * kGlyph / 4; ++i)
        bytes.push_back(static_cast<unsigned char>((i % 8) << 5 | 4));
    return bytes;
}

// Canvas-sized sources: palette indices, and 32-bit pixels whose alpha byte walks through every value
// (0 and 255 among them).
std::vector<uint8_t> Indices()
{
    std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    return indices;
}

std::vector<uint32_t> AlphaPixels()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>((i * 3) & 0xFF) << 24 | static_cast<uint32_t>(i * 0x9E3779B1u >> 8);
    return pixels;
}
}

TEST(CanvasSpeed, PixelsPerSecondBesideAMemoryCopy)
{
    struct Format
    {
        const char*   name;
        int           bits;
        unsigned long mask;
    } formats[] = {{"565", 16, KBLEND_MASK_565}, {"555", 16, KBLEND_MASK_555}, {"32-bit", 32, KBLEND_MASK_565}};
    std::vector<unsigned char> palette(256 * 3);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<unsigned char>(i * 7);
    const std::vector<unsigned char> opaque   = Frame(255, false);
    const std::vector<unsigned char> oneIndex = Frame(255, true);
    const std::vector<unsigned char> blended  = Frame(128, false);
    const std::vector<unsigned char> small    = SmallFrame(kSmall);
    const std::vector<unsigned char> glyph    = Glyph();
    const std::vector<uint8_t>       indices  = Indices();
    const std::vector<uint32_t>      alphas   = AlphaPixels();
    const long long all = static_cast<long long>(kWidth) * kHeight;
    const KClipper whole = {0, 0, kWidth, kHeight, 0, 0, 0};

    // The widest level this processor offers gives the ratio lines; each narrower one is shown after it.
    const char* const levelNames[] = {"sse2", "avx2", "avx512"};
    struct Pass
    {
        KProcessorLevel level;
        const Format*   format;
    };
    std::vector<Pass> passes;
    for (int level = int(g_DetectedProcessorLevel()); level >= 0; --level)
        for (const Format& format : formats)
            passes.push_back({KProcessorLevel(level), &format});
    for (const Pass& pass : passes)
    {
        const Format& format = *pass.format;
        g_CapProcessorLevel(pass.level);
        const bool widest = pass.level == passes[0].level;
        const std::string name =
            std::string(format.name) + (widest ? "" : std::string(" ") + levelNames[int(pass.level)]);
        if (&format == formats)
            printf("level %s\n%-7s %-26s %12s %12s\n", levelNames[int(pass.level)], "format", "routine", "Mpixel/s",
                   "memcpy");
        const int pitch = kWidth * format.bits / 8;
        std::vector<unsigned char> canvas(static_cast<size_t>(pitch) * kHeight), copy(canvas.size());
        const KDrawTarget target = {canvas.data(), pitch, format.bits, format.mask, {0, 0, kWidth, kHeight}};
        const auto memoryCopy = [&] { memcpy(copy.data(), canvas.data(), canvas.size()); };

        const auto sprites = [&](const std::vector<unsigned char>& runs, int mode) {
            return [&, mode] {
                for (int y = 0; y < kHeight; y += kFrame)
                    for (int x = 0; x < kWidth; x += kFrame)
                    {
                        const KDrawNode node(x, y, kFrame, kFrame, runs.data(), palette.data());
                        const KClipper clip = {x, y, kFrame, kFrame, 0, 0, 0};
                        g_DrawSprite(target, node, clip, mode, 255);
                    }
            };
        };
        const struct
        {
            const char* name;
            std::function<void()> pass;
        } rows[] = {
            {"opaque sprite", sprites(opaque, SPRITE_PLAIN)},
            {"opaque sprite, one index", sprites(oneIndex, SPRITE_PLAIN)},
            {"alpha sprite", sprites(blended, SPRITE_ALPHA)},
            {"small opaque sprites",
             [&] {
                 for (int y = 0; y < kHeight; y += kSmall)
                     for (int x = 0; x < kWidth; x += kSmall)
                     {
                         const KDrawNode node(x, y, kSmall, kSmall, small.data(), palette.data());
                         const KClipper clip = {x, y, kSmall, kSmall, 0, 0, 0};
                         g_DrawSprite(target, node, clip, SPRITE_PLAIN, 255);
                     }
             }},
            {"alpha rectangle",
             [&] { g_ClearAlpha(target, KDrawNode(0, 0, kWidth, kHeight, nullptr, nullptr, 0x406080, 128), whole); }},
            {"alpha image",
             [&] {
                 const KDrawNode node(0, 0, kWidth, kHeight, alphas.data(), nullptr, 0, 200);
                 g_DrawAlphaRecImage(target, node, whole, 0);
             }},
            {"bitmap",
             [&] { g_DrawBitmap(target, KDrawNode(0, 0, kWidth, kHeight, indices.data(), palette.data()), whole); }},
            {"glyph",
             [&] {
                 for (int y = 0; y < kHeight; y += kGlyph)
                     for (int x = 0; x < kWidth; x += kGlyph)
                     {
                         const KDrawNode node(x, y, kGlyph, kGlyph, glyph.data(), nullptr, 0xFFFF, 31);
                         const KClipper clip = {x, y, kGlyph, kGlyph, 0, 0, 0};
                         g_DrawFont(target, node, clip);
                     }
             }},
        };
        for (const auto& row : rows)
        {
            const Best best = Alternate(all, row.pass, all, memoryCopy);
            printf("%-7s %-26s %12.1f %12.1f\n", format.name, row.name, best.routine / 1e6, best.copy / 1e6);
            printf("ratio %s %s / memcpy: %.2f\n", row.name, name.c_str(), best.copy / best.routine);
        }
        // The AVX2 level draws sprites from frames converted to the canvas's pixels, kept for it.
        if (pass.level == KProcessorLevel::Avx2)
            printf("%-7s converted frames kept: %.0f KiB, %.2f bytes per pixel of the frames drawn\n", format.name,
                   g_ConvertedFrameBytes() / 1024.0, double(g_ConvertedFrameBytes()) / kFramePixels);
    }
    g_CapProcessorLevel(KProcessorLevel::Avx512);
    fflush(stdout);
}
