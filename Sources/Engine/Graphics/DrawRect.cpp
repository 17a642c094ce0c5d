// SSE2 on both widths (the x86 build's default instruction set predates it); first, so that every
// inline function of this file's code is built with it and can be inlined into the routines.
#pragma GCC target("sse2")

#include "DrawRect.h"

#include <cstdint>

#include "ColourFunctions.h"
#include "PixelBlend.h"
#include "PixelLanes.h"
#include "PixelLanes512.h"
#include "ProcessorLevel.h"

namespace
{
// shade(row, n, r) for each visible row r: the row's first visible pixel and the visible width.
template <class Pixel, class Shade>
void ForEachRow(const KDrawTarget& target, const KClipper& clip, Shade shade)
{
    // No bounds test follows, so the clip must already lie inside the canvas; a height of 0 shades
    // nothing.
    for (int r = 0; r < clip.nHeight; ++r)
        shade(target.Row<Pixel>(clip.nY + r) + clip.nX, clip.nWidth, r);
}

uint16_t PackRGB(int rgb)
{
    return TopRed16(g_RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}
}

void g_ClearAlpha(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    // A negative alpha counts as 0; the cast alone would make it huge and fill the rectangle
    // solid.
    const uint32_t a = node.m_nAlpha < 0 ? 0 : static_cast<uint32_t>(node.m_nAlpha);
    if (target.nBitCount == 32)
    {
        const uint32_t c = static_cast<uint32_t>(node.m_nColor) | 0xFF000000;
        if (a >= 254)
            return ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) { Fill32(d, n, c); });
        if (g_ProcessorLevel() >= KProcessorLevel::Avx512)
            return ForEachRow<uint32_t>(target, clip,
                                        [&](uint32_t* d, int n, int) { Lanes512::ClearAlpha32(d, n, c, a); });
        // The colour's share of each channel, (c x a), is the same for every pixel.
        const __m128i share = _mm_mullo_epi16(Low32(_mm_set1_epi32(static_cast<int>(c))),
                                              _mm_set1_epi16(static_cast<short>(a)));
        // The two weights add up to 255, so a channel's sum is at most 255 x 255 = 65025 and still
        // fits an unsigned 16-bit lane before Div255Lanes.
        const __m128i rest  = _mm_set1_epi16(static_cast<short>(255 - a));
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) {
            ForEachLanes(
                d, n, true,
                [&](__m128i dv, int, auto) {
                    const __m128i low  = _mm_add_epi16(_mm_mullo_epi16(Low32(dv), rest), share);
                    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(High32(dv), rest), share);
                    return Pack32(Div255Lanes(low), Div255Lanes(high));
                },
                [&](uint32_t p, int) { return Blend32(p, c, a); });
        });
        return;
    }
    // The 16-bit canvas takes alpha in steps of 8, so 0 to 7 leaves it as it is.
    if (a / 8 == 0)
        return;
    const uint16_t k = PackRGB(node.m_nColor);
    // Adding 1 lets the weight reach 32: alpha 128 gives 17 parts colour to 15 parts canvas, while
    // 248 and up gives 32, which is a plain fill.
    const uint32_t L = a / 8 + 1;
    const uint32_t M = target.uBlendMask;
    if (L >= 32)
        return ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) { Fill16(d, n, k); });
    KMask16<5> mask;
    // Without a lane form for this blend mask, lanes is false: the AVX-512 call is ruled out and
    // ForEachLanes is told to work through Mix16 pixel by pixel.
    const bool    lanes  = Mask16For(M, mask);
    if (lanes && g_ProcessorLevel() >= KProcessorLevel::Avx512)
        return ForEachRow<uint16_t>(target, clip,
                                    [&](uint16_t* d, int n, int) { Lanes512::ClearAlpha16(d, n, k, L, M); });
    // The colour's weighted side is the same for every pixel, so it is made once and the loop
    // works out just the canvas side.
    const KSide16 colour = Side16(_mm_set1_epi16(static_cast<short>(k)), _mm_set1_epi16(static_cast<short>(L)), mask);
    const __m128i rest   = _mm_set1_epi16(static_cast<short>(32 - L));
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) {
        ForEachLanes(
            d, n, lanes, [&](__m128i dv, int, auto) { return Join16(Side16(dv, rest, mask), colour, mask); },
            [&](uint16_t p, int) { return Mix16(p, k, L, M); });
    });
}

void g_DotClear(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    // The node's colour is a 16-bit one here on both widths, unlike in g_ClearAlpha, which reads
    // it as 0xRRGGBB.
    const uint16_t k = static_cast<uint16_t>(node.m_nColor);
    if (target.nBitCount == 32)
    {
        const uint32_t c = Widen565(k);
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int r) {
            // Even rows start at column 0 and odd rows at column 1, both counted from the visible
            // corner, so the pattern moves with the clip. An odd row one pixel wide gets nothing.
            for (int i = r & 1; i < n; i += 2)
                d[i] = c;
        });
        return;
    }
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int r) {
        for (int i = r & 1; i < n; i += 2)
            d[i] = k;
    });
}

void g_DrawFade(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    // Read as unsigned, a negative level becomes huge and is turned away by the same test as one
    // above 31.
    const uint32_t L = static_cast<uint32_t>(node.m_nAlpha);
    if (L > 31)
        return;
    const __m128i level = _mm_set1_epi16(static_cast<short>(L));
    const bool    wide  = g_ProcessorLevel() >= KProcessorLevel::Avx512;
    if (target.nBitCount == 32)
    {
        if (wide)
            return ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) { Lanes512::Fade32(d, n, L); });
        ForEachRow<uint32_t>(target, clip, [&](uint32_t* d, int n, int) {
            ForEachLanes(
                d, n, true,
                [&](__m128i dv, int, auto) {
                    // Each channel becomes value x L / 32, rounded down: 200 at level 16 gives
                    // 3200 >> 5 = 100, and level 0 gives black. The largest product, 255 x 31 =
                    // 7905, fits its 16-bit lane.
                    return Pack32(_mm_srli_epi16(_mm_mullo_epi16(Low32(dv), level), 5),
                                  _mm_srli_epi16(_mm_mullo_epi16(High32(dv), level), 5));
                },
                [&](uint32_t p, int) { return Fade32(p, L); });
        });
        return;
    }
    const uint32_t M = target.uBlendMask;
    KMask16<5> mask;
    const bool lanes = Mask16For(M, mask);
    if (lanes && wide)
        return ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) { Lanes512::Fade16(d, n, L, M); });
    ForEachRow<uint16_t>(target, clip, [&](uint16_t* d, int n, int) {
        // A fade is the canvas side of a blend with nothing added, so Join16 gets a single side;
        // Fade16 is the per-pixel form.
        ForEachLanes(
            d, n, lanes, [&](__m128i dv, int, auto) { return Join16(Side16(dv, level, mask), mask); },
            [&](uint16_t p, int) { return Fade16(p, L, M); });
    });
}
