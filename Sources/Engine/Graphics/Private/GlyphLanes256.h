#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "DrawTarget.h"
#include "GlyphLanes512.h"
#include "KeptBytes.h"
#include "PixelBlend.h"

// The narrow glyphs (at most 16 pixels wide) of the AVX2 level, drawn from the rows kept for them as at
// the AVX-512 level (GlyphLanes512::KKeptRows, prepared in DrawFont.cpp: each row's weight pairs, for
// 16-bit rows also the bits to keep from the canvas, and its drawn bits): a 16-bit row in one
// register, a 32-bit row in two, the same multiply-adds, and the pixels of the SSE2 forms. This
// level has no masked byte or word stores: rows cut short store whole pixel pairs with masked 32-bit
// stores and their odd last pixel by itself. Only DrawFont.cpp includes this header; nothing here may
// run below that level.
namespace GlyphLanes256
{
#pragma GCC push_options
#pragma GCC target("avx2")

#define GLYPH_INLINE inline __attribute__((always_inline))

// Mix16(d, k, weight) for 16 pixels on 565 (red at bit 11) or 555 (red at bit 10), given each pixel's
// weight pair (32 - weight, weight): per channel (d x (32 - weight) + k x weight) >> 5 as in
// GlyphLanes512::KMix16, each channel beside the colour's in a 16-bit lane for one multiply-add.
template <int RedShift>
struct KMix16
{
    static constexpr int greenBits = RedShift == 11 ? 0x3F : 0x1F;
    __m256i five, six, red, green, blue, redUp, greenUp;

    explicit KMix16(uint32_t k)
        : five(_mm256_set1_epi16(0x1F)), six(_mm256_set1_epi16(greenBits)),
          red(_mm256_set1_epi16(static_cast<short>(((k >> RedShift) & 0x1F) << 8))),
          green(_mm256_set1_epi16(static_cast<short>(((k >> 5) & greenBits) << 8))),
          blue(_mm256_set1_epi16(static_cast<short>((k & 0x1F) << 8))),
          redUp(_mm256_set1_epi16(static_cast<short>(0x1F << RedShift))),
          greenUp(_mm256_set1_epi16(static_cast<short>(greenBits << 5)))
    {
    }

    GLYPH_INLINE __m256i operator()(__m256i d, __m256i pair) const
    {
        // 565 has nothing above red; 555's spare bit lands above it.
        const __m256i dr = RedShift == 11 ? _mm256_srli_epi16(d, 11) : _mm256_and_si256(_mm256_srli_epi16(d, 10), five);
        const __m256i r  = _mm256_maddubs_epi16(_mm256_or_si256(dr, red), pair);
        const __m256i g  = _mm256_maddubs_epi16(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(d, 5), six), green), pair);
        const __m256i b  = _mm256_maddubs_epi16(_mm256_or_si256(_mm256_and_si256(d, five), blue), pair);
        // Each sum is below 2^11, its channel in the bits from 5 up.
        return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(r, RedShift - 5), redUp),
                                               _mm256_and_si256(g, greenUp)),
                               _mm256_srli_epi16(b, 5));
    }
};

// The 32-bit lanes whose bit is set, from the low byte.
GLYPH_INLINE __m256i Lanes32(uint32_t bits)
{
    const __m256i each = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(static_cast<int>(bits)), each), each);
}

// True when the kept rows are those of this glyph as it is now, in its shape, decoded down to its
// last visible row and prepared (`prepared`) for the weights of `key`.
GLYPH_INLINE bool Current(const GlyphLanes512::KKeptRows& kept, int prepared, const KDrawNode& node,
                          const KClipper& clip, int key)
{
    const unsigned char* const glyph = static_cast<const unsigned char*>(node.m_pBitmap);
    return kept.glyph == glyph && prepared == key && kept.width == node.m_nWidth && kept.height == node.m_nHeight &&
           kept.rows >= clip.nTop + clip.nHeight &&
           SameAsKeptShort(glyph, kept.source, kept.blocks * 64 + static_cast<size_t>(kept.tail));
}

// Mix16(d, k, weight) per pixel of one row 16 pixels wide from its prepared row, the row's pixels
// given: where the format has a spare bit (555) the pixels the glyph leaves alone keep theirs.
template <int RedShift>
GLYPH_INLINE __m256i MixRow16(const KMix16<RedShift>& mix, __m256i dv, const uint16_t* pairs)
{
    const __m256i out = mix(dv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs)));
    if (RedShift == 11)
        return out;
    return _mm256_or_si256(out, _mm256_and_si256(dv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + 16))));
}

// MixRow16 for `count` rows from the first visible one on, each loaded and stored as it is. Each row
// is loaded before the one above it is stored: where the pitch is 2048 bytes (1024 pixels) rows two
// apart lie at the same place in their pages, and a load behind the store of such a row waits on it.
// Glyphs of 16 whole rows, the most common, take a walk without a count.
template <int RedShift>
GLYPH_INLINE void MixWholeRows16(unsigned char* row, ptrdiff_t pitch, const uint16_t* pairs, int count, uint32_t k)
{
    const KMix16<RedShift> mix(k);
    __m256i                dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    if (count == 16)
    {
#pragma GCC unroll 16
        for (int i = 0; i < 15; ++i, row += pitch)
        {
            const __m256i out = MixRow16(mix, dv, pairs + 32 * i);
            dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + pitch));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), out);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), MixRow16(mix, dv, pairs + 32 * 15));
        return;
    }
    for (const uint16_t* const last = pairs + 32 * (count - 1); pairs != last; pairs += 32, row += pitch)
    {
        const __m256i out = MixRow16(mix, dv, pairs);
        dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + pitch));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), out);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row), MixRow16(mix, dv, pairs));
}

// The same for rows cut short, in pixel pairs, their odd last pixel by itself. Out of line, so that
// the whole rows' walk keeps the few registers of the 32-bit build.
template <int RedShift>
__attribute__((noinline)) void MixPairs16(unsigned char* first, ptrdiff_t pitch, const uint16_t* pairs, const uint16_t* drawn,
                             int left, int width, int count, uint32_t k)
{
    const KMix16<RedShift> mix(k);
    const uint32_t         M     = RedShift == 11 ? KBLEND_MASK_565 : KBLEND_MASK_555;
    const int              twos  = width / 2;
    const __m256i          inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(twos), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const uint16_t* const  from  = pairs + left;
    for (int row = 0; row < count; ++row, first += pitch)
    {
        uint16_t* const d    = reinterpret_cast<uint16_t*>(first);
        const __m256i   pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + row * 32));
        const __m256i   dv   = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), inRow);
        __m256i out = mix(dv, pair);
        if (RedShift == 10)
            out = _mm256_or_si256(out, _mm256_and_si256(
                                           dv, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + row * 32 + 16))));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), inRow, out);
        const int last = width - 1;
        if ((width & 1) && ((drawn[row] >> (left + last)) & 1))
            d[last] = Mix16(d[last], k, from[row * 32 + last] >> 8, M);
    }
}

// Draws a glyph at most 16 pixels wide on a 16-bit canvas from its kept rows when they are current;
// false, drawing nothing, when they are not. True also when nothing of the glyph is visible.
template <int RedShift>
inline bool DrawKept16(const GlyphLanes512::KKeptRows& kept, const KDrawTarget& target, const KDrawNode& node,
                       const KClipper& clip, int key)
{
    if (!GlyphLanes512::Visible(node, clip))
        return true;
    if (!GlyphLanes256::Current(kept, kept.prepared16, node, clip, key))
        return false;
    unsigned char* const  first = target.Row<unsigned char>(node.m_nY + clip.nTop) + (node.m_nX + clip.nLeft) * 2;
    const uint16_t* const pairs = kept.pairs16 + clip.nTop * 32;
    const uint16_t* const drawn = kept.drawn + clip.nTop;
    const uint32_t        k     = static_cast<uint16_t>(node.m_nColor);
    if (clip.nLeft == 0 && clip.nWidth == 16)
        MixWholeRows16<RedShift>(first, target.nPitch, pairs, clip.nHeight, k);
    else
        MixPairs16<RedShift>(first, target.nPitch, pairs, drawn, clip.nLeft, clip.nWidth, clip.nHeight, k);
    return true;
}

// Mix32(d, c, weight) for eight pixels, their pairs in the unpacks' order at `pairs` (low) and
// pairs + 64 (high).
GLYPH_INLINE __m256i Mix32(__m256i d, __m256i colour, const uint8_t* pairs)
{
    const __m256i low  = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(d, colour),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs)));
    const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(d, colour),
                                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + 64)));
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 5), _mm256_srli_epi16(high, 5));
}

// The same on a 32-bit canvas, for glyphs not cut on the left (the prepared pairs follow the unpacks'
// order): Mix32(d, c, weight) per drawn pixel, eight pixels a register. Whole rows are loaded and
// stored as they are, the pixels the glyph leaves alone put back; rows cut short through masked loads
// and stores that touch only the drawn pixels.
inline bool DrawKept32(const GlyphLanes512::KKeptRows& kept, const KDrawTarget& target, const KDrawNode& node,
                       const KClipper& clip, int key, uint32_t c)
{
    if (!GlyphLanes512::Visible(node, clip))
        return true;
    if (!GlyphLanes256::Current(kept, kept.prepared32, node, clip, key))
        return false;
    unsigned char*        row    = target.Row<unsigned char>(node.m_nY + clip.nTop) + node.m_nX * 4;
    const uint8_t*        pairs  = kept.pairs32 + clip.nTop * 128;
    const uint16_t* const drawn  = kept.drawn + clip.nTop;
    const __m256i         colour = _mm256_set1_epi32(static_cast<int>(c));
    if (clip.nWidth == 16)
    {
#pragma GCC unroll 4
        for (int i = 0; i < clip.nHeight; ++i, row += target.nPitch, pairs += 128)
            for (int half = 0; half < 2; ++half)
            {
                __m256i* const d  = reinterpret_cast<__m256i*>(row) + half;
                const __m256i  dv = _mm256_loadu_si256(d);
                _mm256_storeu_si256(d, _mm256_blendv_epi8(dv, Mix32(dv, colour, pairs + 32 * half),
                                                          Lanes32(drawn[i] >> (8 * half))));
            }
        return true;
    }
    const uint32_t inRow  = (1u << clip.nWidth) - 1;
    const int      halves = clip.nWidth > 8 ? 2 : 1;
    for (int i = 0; i < clip.nHeight; ++i, row += target.nPitch, pairs += 128)
        for (int half = 0; half < halves; ++half)
        {
            int* const    d    = reinterpret_cast<int*>(row) + 8 * half;
            const __m256i mask = Lanes32((drawn[i] & inRow) >> (8 * half));
            _mm256_maskstore_epi32(d, mask, Mix32(_mm256_maskload_epi32(d, mask), colour, pairs + 32 * half));
        }
    return true;
}

#undef GLYPH_INLINE

#pragma GCC pop_options
}
