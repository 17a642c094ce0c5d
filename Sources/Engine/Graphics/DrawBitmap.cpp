// SSE2 on both widths (the x86 build's default instruction set predates it); first, so that every
// inline function of this file's code is built with it and can be inlined into the routines.
#pragma GCC target("sse2")

#include "DrawBitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PixelBlend.h"
#include "PixelLanes.h"
#include "PixelLanes512.h"
#include "ProcessorLevel.h"

namespace
{
// copy(destination, source, n) for each visible row; sourceRow maps a visible row to its source row.
template <class Pixel, class Source, class RowOf, class Copy>
void ForEachSourceRow(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, RowOf sourceRow,
                      Copy copy)
{
    const Source* source = static_cast<const Source*>(node.m_pBitmap);
    // A node without pixels draws nothing; the routines below that read the bitmap through this
    // loop rely on this test.
    if (!source)
        return;
    for (int r = 0; r < clip.nHeight; ++r)
    {
        const ptrdiff_t row = sourceRow(r);
        // The canvas is addressed by the visible position (nX, nY) and the source by the amount
        // cut off (nLeft). Source rows are m_nWidth pixels apart whatever part is visible: in a
        // picture 10 wide, row 2 with nLeft 3 starts at pixel 23.
        copy(target.Row<Pixel>(clip.nY + r) + clip.nX, source + row * node.m_nWidth + clip.nLeft, clip.nWidth);
    }
}

template <class Pixel, class Source, class Copy>
void ForEachTopDownRow(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, Copy copy)
{
    ForEachSourceRow<Pixel, Source>(target, node, clip, [&](int r) { return clip.nTop + r; }, copy);
}

// The node's overall alpha plays no part here. A 16-bit canvas receives the source values
// unchanged, so they must already be in its format; only a 32-bit canvas converts them.
template <class RowOf>
void Copy16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, RowOf sourceRow)
{
    if (target.nBitCount == 32)
        ForEachSourceRow<uint32_t, uint16_t>(target, node, clip, sourceRow,
                                             [](uint32_t* d, const uint16_t* s, int n) { Widen565Row(d, s, n); });
    else
        ForEachSourceRow<uint16_t, uint16_t>(target, node, clip, sourceRow,
                                             [](uint16_t* d, const uint16_t* s, int n) {
                                                 memcpy(d, s, sizeof(uint16_t) * n);
                                             });
}

// A x the alpha lane of each of two pixels, divided by 255, over the pixel's four lanes.
inline __m128i Level32(__m128i pixels, __m128i overall)
{
    // Selector 0xFF repeats lane 3, a pixel's top byte, over its four lanes; one shuffle serves
    // the low pixel and the other the high one. With A 255 and a source alpha of 128 the product
    // is 32640 and the level 128.
    const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    return Div255Lanes(_mm_mullo_epi16(alphas, overall));
}

// Tries its paths in order: plain copy, single pixels for an overall alpha above 255, AVX-512,
// then SSE2. An overall alpha of 0 or less draws nothing, even with copy set.
void AlphaImage32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    const int A = node.m_nAlpha;
    if (A <= 0)
        return;
    if (copy)
    {
        ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [](uint32_t* d, const uint32_t* s, int n) {
            memcpy(d, s, sizeof(uint32_t) * n);
        });
        return;
    }
    // The rule for one pixel, which the lane code has to match, or the result would depend on
    // which form reached a pixel. With A 128 and source alpha 200 the level is 25600 / 255 = 100;
    // with A 510 and source alpha 128 it is 256, so the source pixel is taken whole, alpha byte
    // included.
    const auto one = [A](uint32_t p, uint32_t source) {
        const uint32_t sourceAlpha = source >> 24;
        if (sourceAlpha == 0)
            return p;
        const uint32_t l = static_cast<uint32_t>(A) * sourceAlpha / 255;
        return l > 254 ? source : Blend32(p, source, l);
    };
    // Up to 255 the overall alpha times a source alpha fits a 16-bit lane.
    if (A > 255)
    {
        // An A of 300 with source alpha 255 gives 76500, past the 65535 of a lane, so these pixels
        // go one by one in 32-bit arithmetic.
        ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [&](uint32_t* d, const uint32_t* s, int n) {
            for (int i = 0; i < n; ++i)
                d[i] = one(d[i], s[i]);
        });
        return;
    }
    if (g_ProcessorLevel() >= KProcessorLevel::Avx512)
    {
        ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [&](uint32_t* d, const uint32_t* s, int n) {
            Lanes512::AlphaImage32(d, s, n, static_cast<uint32_t>(A));
        });
        return;
    }
    const __m128i overall = _mm_set1_epi16(static_cast<short>(A));
    const __m128i full    = _mm_set1_epi16(255);
    ForEachTopDownRow<uint32_t, uint32_t>(target, node, clip, [&](uint32_t* d, const uint32_t* s, int n) {
        ForEachLanes(
            d, n, true,
            [&](__m128i dv, int i, auto width) {
                const __m128i source = LoadLanes(s + i, width);
                const __m128i low = Low32(source), high = High32(source);
                // Each pixel's level l = A x source alpha / 255 over its four channel lanes.
                const __m128i lLow  = Level32(low, overall);
                const __m128i lHigh = Level32(high, overall);
                // The two weights add up to 255, so each sum is at most 255 x 255 = 65025 and fits
                // an unsigned 16-bit lane. At level 100, a source channel of 200 over a canvas
                // channel of 50 gives 20000 + 7750 = 27750, a little under 109 once divided.
                const __m128i blended =
                    Pack32(Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(low, lLow),
                                                     _mm_mullo_epi16(Low32(dv), _mm_sub_epi16(full, lLow)))),
                           Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(high, lHigh),
                                                     _mm_mullo_epi16(High32(dv), _mm_sub_epi16(full, lHigh)))));
                // Source alpha 0 keeps the canvas pixel; a level of 255 takes the source pixel as it is.
                const __m128i kept   = _mm_cmpeq_epi32(_mm_srli_epi32(source, 24), _mm_setzero_si128());
                // Level lanes are packed back to bytes and compared with 255. A pixel's four lanes
                // hold the same level, so the mask covers whole pixels.
                const __m128i copied = _mm_cmpeq_epi8(_mm_packus_epi16(lLow, lHigh), _mm_set1_epi8(-1));
                const __m128i picked = _mm_or_si128(_mm_and_si128(copied, source), _mm_andnot_si128(copied, blended));
                return _mm_or_si128(_mm_and_si128(kept, dv), _mm_andnot_si128(kept, picked));
            },
            [&](uint32_t p, int i) { return one(p, s[i]); });
    });
}

// The low 16 bits of 32-bit pixels, in 16-bit lanes.
inline __m128i Low16Of32(__m128i first, __m128i second)
{
    // SSE2 packs 32-bit lanes only with signed saturation: 0xF800 as 63488 would be clamped to
    // 32767. Shifting up and arithmetically down makes each low half a negative or positive value
    // in range, and its 16 bits pass unchanged.
    return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(first, 16), 16),
                           _mm_srai_epi32(_mm_slli_epi32(second, 16), 16));
}

inline __m128i Alpha16Of32(__m128i first, __m128i second)
{
    // An alpha is at most 255, so the signed pack cannot clamp it.
    return _mm_packs_epi32(_mm_srli_epi32(first, 24), _mm_srli_epi32(second, 24));
}

// The next lanes of 32-bit source pixels as two halves.
inline void LoadSource(const uint32_t* s, __m128i& first, __m128i& second, KLanes<8>)
{
    first  = LoadLanes(s, KLanes<4>());
    second = LoadLanes(s + 4, KLanes<4>());
}

inline void LoadSource(const uint32_t* s, __m128i& first, __m128i& second, KLanes<4>)
{
    first  = LoadLanes(s, KLanes<4>());
    // With only four pixels left to load, the second half is zero and merely fills the upper lanes
    // of the packed result.
    second = _mm_setzero_si128();
}

// Draws 32-bit source pixels whose low 16 bits are a colour already in the canvas's format and
// whose top byte is alpha. Copy is handled before the overall alpha is looked at, so it writes the
// pixels whatever that alpha is.
void AlphaImage16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    if (copy)
    {
        ForEachTopDownRow<uint16_t, uint32_t>(target, node, clip, [](uint16_t* d, const uint32_t* s, int n) {
            ForEachLanes(
                d, n, true,
                [&](__m128i, int i, auto width) {
                    __m128i first, second;
                    LoadSource(s + i, first, second, width);
                    return Low16Of32(first, second);
                },
                [&](uint16_t, int i) { return static_cast<uint16_t>(s[i]); });
        });
        return;
    }
    const int A = node.m_nAlpha;
    if (A <= 0)
        return;
    const uint32_t M   = target.uBlendMask;
    const auto     one = [A, M](uint16_t p, uint32_t source) {
        // The product c selects the case: below 256 the canvas pixel stays, from 65280 the source
        // replaces it, and between them c >> 11 is the source's weight out of 32. Source alpha 200
        // at A 128 gives 25600 and weight 12; the largest mixed value, 65279, gives 31.
        const uint32_t c = (source >> 24) * static_cast<uint32_t>(A);
        if (c < 256)
            return p;
        const uint16_t k = static_cast<uint16_t>(source);
        return c < 65280 ? Mix16(p, k, c >> 11, M) : k;
    };
    KMask16<5> mask;
    // Up to 255 the overall alpha times a source alpha fits a 16-bit lane and stays below 65280.
    const bool    lanes   = Mask16For(M, mask) && A <= 255;
    if (lanes && g_ProcessorLevel() >= KProcessorLevel::Avx512)
    {
        ForEachTopDownRow<uint16_t, uint32_t>(target, node, clip, [&](uint16_t* d, const uint32_t* s, int n) {
            Lanes512::AlphaImage16(d, s, n, static_cast<uint32_t>(A), M);
        });
        return;
    }
    const __m128i overall = _mm_set1_epi16(static_cast<short>(A));
    const __m128i full    = _mm_set1_epi16(32);
    ForEachTopDownRow<uint16_t, uint32_t>(target, node, clip, [&](uint16_t* d, const uint32_t* s, int n) {
        ForEachLanes(
            d, n, lanes,
            [&](__m128i dv, int i, auto width) {
                __m128i first, second;
                LoadSource(s + i, first, second, width);
                const __m128i c = _mm_mullo_epi16(Alpha16Of32(first, second), overall);
                // The shift must be logical: c can reach 65025, which an arithmetic shift would
                // treat as negative.
                const __m128i L = _mm_srli_epi16(c, 11);
                // The canvas is weighted 32 - L and the source L, so the weights add up to 32 for
                // each pixel.
                const __m128i mixed =
                    Join16(Side16(dv, _mm_sub_epi16(full, L), mask), Side16(Low16Of32(first, second), L, mask), mask);
                // SSE2 has no unsigned 16-bit compare, so c < 256 is tested as c >> 8 being 0.
                const __m128i kept = _mm_cmpeq_epi16(_mm_srli_epi16(c, 8), _mm_setzero_si128());
                return _mm_or_si128(_mm_and_si128(kept, dv), _mm_andnot_si128(kept, mixed));
            },
            [&](uint16_t p, int i) { return one(p, s[i]); });
    });
}
}

void g_DrawAlphaRecImage(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int copy)
{
    // Any depth other than 32 is drawn as 16-bit.
    if (target.nBitCount == 32)
        AlphaImage32(target, node, clip, copy);
    else
        AlphaImage16(target, node, clip, copy);
}

void g_DrawBitmap(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint16_t* palette = static_cast<const uint16_t*>(node.m_pPalette);
    // Must come before the tables are built, since they read the palette without a test of their
    // own.
    if (!palette)
        return;
    const bool sixteen = target.nBitCount != 32;
    if (g_ProcessorLevel() >= KProcessorLevel::Avx512)
    {
        Lanes512::KPlanes planes;
        // The palette is prepared once for the whole picture: as stored for a 16-bit canvas,
        // widened from 565 for a 32-bit one.
        Lanes512::Start(planes, palette, sixteen ? Lanes512::KSource::Colours16 : Lanes512::KSource::Wide565);
        if (sixteen)
            ForEachTopDownRow<uint16_t, uint8_t>(target, node, clip, [&](uint16_t* d, const uint8_t* s, int n) {
                Lanes512::Put16(d, s, n, planes);
            });
        else
            ForEachTopDownRow<uint32_t, uint8_t>(target, node, clip, [&](uint32_t* d, const uint8_t* s, int n) {
                Lanes512::Put32(d, s, n, planes);
            });
        return;
    }
    if (sixteen)
    {
        ForEachTopDownRow<uint16_t, uint8_t>(target, node, clip, [palette](uint16_t* d, const uint8_t* s, int n) {
            PutIndexed16(d, s, n, palette);
        });
        return;
    }
    KPaletteTable table([palette](int i) { return Widen565(palette[i]); });
    ForEachTopDownRow<uint32_t, uint8_t>(target, node, clip, [&table](uint32_t* d, const uint8_t* s, int n) {
        // Cover has to see a row's indices before PutIndexed32 looks them up in the table.
        table.Cover(s, n);
        PutIndexed32(d, s, n, [&table](uint8_t i) { return table[i]; });
    });
}

void g_DrawBitmap16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    Copy16(target, node, clip, [&](int r) { return clip.nTop + r; });
}

void g_DrawBitmap16win(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    // Counts source rows back from the end, since the top visible row is stored last: with height
    // 100 and nTop 10, visible row 0 reads source row 89 and row 1 reads 88.
    Copy16(target, node, clip, [&](int r) { return node.m_nHeight - clip.nTop - r - 1; });
}
