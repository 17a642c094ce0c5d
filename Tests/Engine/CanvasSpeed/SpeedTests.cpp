#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "KDirectDraw.h"
#include "DrawFont.h"
#include "DrawRect.h"
#include "DrawSprite.h"

// Figures only: how many pixels a second the main routines draw into a 1024 x 768 canvas of each
// format, beside a plain memory copy of the same canvas bytes measured in the same run.
namespace
{
const int kWidth  = 1024;
const int kHeight = 768;
const int kFrame  = 256;   // sprite frames are 256 x 256, four by three of them cover the canvas

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Runs pass() until a quarter second has gone; returns pixels per second.
double Rate(long long pixelsPerPass, const std::function<void()>& pass)
{
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    long long passes = 0;
    do
    {
        pass();
        ++passes;
        QueryPerformanceCounter(&now);
    } while (Seconds(start, now) < 0.25);
    return double(passes * pixelsPerPass) / Seconds(start, now);
}

// A frame of opaque runs: each row is a run of 255 pixels and one of 1.
std::vector<unsigned char> OpaqueFrame(int alpha)
{
    std::vector<unsigned char> runs;
    for (int y = 0; y < kFrame; ++y)
        for (int count : {255, 1})
        {
            runs.push_back(static_cast<unsigned char>(count));
            runs.push_back(static_cast<unsigned char>(alpha));
            for (int i = 0; i < count; ++i)
                runs.push_back(static_cast<unsigned char>((y + i) & 0xFF));
        }
    return runs;
}

// A 16 x 16 glyph of stripes at every level.
std::vector<unsigned char> Glyph()
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 16 * 16 / 4; ++i)
        bytes.push_back(static_cast<unsigned char>((i % 8) << 5 | 4));
    return bytes;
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
    const std::vector<unsigned char> opaque = OpaqueFrame(255);
    const std::vector<unsigned char> blended = OpaqueFrame(128);
    const std::vector<unsigned char> glyph = Glyph();

    printf("%-7s %-16s %12s %12s %7s\n", "format", "routine", "Mpixel/s", "memcpy", "ratio");
    for (const Format& format : formats)
    {
        const int pitch = kWidth * format.bits / 8;
        std::vector<unsigned char> canvas(static_cast<size_t>(pitch) * kHeight), copy(canvas.size());
        const KDrawTarget target = {canvas.data(), pitch, format.bits, format.mask, {0, 0, kWidth, kHeight}};
        const long long all = static_cast<long long>(kWidth) * kHeight;

        const double memoryCopy = Rate(all, [&] { memcpy(copy.data(), canvas.data(), canvas.size()); });
        auto sprites = [&](const std::vector<unsigned char>& runs, int mode, int alpha) {
            return Rate(all, [&] {
                for (int y = 0; y < kHeight; y += kFrame)
                    for (int x = 0; x < kWidth; x += kFrame)
                    {
                        const KDrawNode node(x, y, kFrame, kFrame, runs.data(), palette.data());
                        const KClipper clip = {x, y, kFrame, kFrame, 0, 0, 0};
                        g_DrawSprite(target, node, clip, mode, alpha);
                    }
            });
        };
        const struct
        {
            const char* name;
            double rate;
        } rows[] = {
            {"opaque sprite", sprites(opaque, SPRITE_PLAIN, 255)},
            {"alpha sprite", sprites(blended, SPRITE_ALPHA, 255)},
            {"alpha rectangle", Rate(all, [&] {
                 const KDrawNode node(0, 0, kWidth, kHeight, nullptr, nullptr, 0x406080, 128);
                 const KClipper clip = {0, 0, kWidth, kHeight, 0, 0, 0};
                 g_ClearAlpha(target, node, clip);
             })},
            {"glyph", Rate(16LL * 16 * (kWidth / 16) * (kHeight / 16), [&] {
                 for (int y = 0; y < kHeight; y += 16)
                     for (int x = 0; x < kWidth; x += 16)
                     {
                         const KDrawNode node(x, y, 16, 16, glyph.data(), nullptr, 0xFFFF, 31);
                         const KClipper clip = {x, y, 16, 16, 0, 0, 0};
                         g_DrawFont(target, node, clip);
                     }
             })},
        };
        for (const auto& row : rows)
            printf("%-7s %-16s %12.1f %12.1f %7.2f\n", format.name, row.name, row.rate / 1e6, memoryCopy / 1e6,
                   memoryCopy / row.rate);
    }
    fflush(stdout);
}
