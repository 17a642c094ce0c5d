// SSE2 on both widths (the x86 build's default instruction set predates it); first, so that every
// inline function of this file's code is built with it and can be inlined into the routines.
#pragma GCC target("sse2")

#include "DrawFont.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ColourFunctions.h"
#include "GlyphLanes256.h"
#include "GlyphLanes512.h"
#include "KeptBytes.h"
#include "PixelBlend.h"
#include "PixelLanes.h"
#include "ProcessorLevel.h"

namespace
{
const int kFullLevel = 7;

// Marks a pixel that the glyph leaves alone where a weight of 0 would still change it (the spare
// bit of 555, the top byte of 32-bit pixels); the low 5 bits hold the pixel's weight out of 32.
const uint8_t kClear  = 0x80;
const uint8_t kWeight = 0x1F;

// One byte per glyph pixel for the rows down to the last visible one: the glyph's levels through a
// table of 8 bytes, and table[0] for the pixels after the glyph's end. Kept between calls (main
// thread only). Each glyph byte stores its byte over 32 pixels and moves on by its count, so a run
// costs two stores whatever its length; the buffer has room for the last ones, and for the wide
// decoder's steps of up to 256 pixels.
std::vector<uint8_t> s_Pixels;
const size_t kSpare = 256;

// The pixels after the glyph's end are table[0].
inline void Ended(uint8_t* out, uint8_t* end, const uint8_t (&table)[8])
{
    if (out < end)
        memset(out, table[0], static_cast<size_t>(end - out));
}

// The 16 bytes of each of the table's 8 entries.
inline void TableLanes(const uint8_t (&table)[8], __m128i (&lanes)[8])
{
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table));
    const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
    const __m128i low   = _mm_unpacklo_epi16(pairs, pairs);
    const __m128i high  = _mm_unpackhi_epi16(pairs, pairs);
    lanes[0] = _mm_shuffle_epi32(low, 0x00);
    lanes[1] = _mm_shuffle_epi32(low, 0x55);
    lanes[2] = _mm_shuffle_epi32(low, 0xAA);
    lanes[3] = _mm_shuffle_epi32(low, 0xFF);
    lanes[4] = _mm_shuffle_epi32(high, 0x00);
    lanes[5] = _mm_shuffle_epi32(high, 0x55);
    lanes[6] = _mm_shuffle_epi32(high, 0xAA);
    lanes[7] = _mm_shuffle_epi32(high, 0xFF);
}

// The first `needed` of the glyph's total pixels as table[level] bytes, table[0] after its end, into
// `out`, which has room for 32 bytes beyond them; gives the number of glyph bytes read.
size_t DecodeRuns(const unsigned char* glyph, size_t total, size_t needed, const uint8_t (&table)[8], uint8_t* out)
{
    const unsigned char* const first = glyph;
    __m128i lanes[8];
    TableLanes(table, lanes);
    uint8_t* const start = out;
    uint8_t* const end   = start + needed;
    // While more than 30 pixels are left every count fits, so there only a count of 0 ends the glyph.
    const size_t   longest = 31;
    uint8_t* const sure    = total >= longest ? start + std::min(needed, total - longest + 1) : start;
    while (out < sure)
    {
        const unsigned byte  = *glyph++;
        const unsigned count = byte & 31;
        if (count == 0)
        {
            Ended(out, end, table);
            return static_cast<size_t>(glyph - first);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lanes[byte >> 5]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), lanes[byte >> 5]);
        out += count;
    }
    size_t left = total - static_cast<size_t>(out - start);
    while (out < end)
    {
        const unsigned byte  = *glyph++;
        const size_t   count = byte & 31;
        // A count of 0, or one beyond the pixels left, ends the glyph.
        if (count - 1 >= left)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lanes[byte >> 5]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), lanes[byte >> 5]);
        out += count;
        left -= count;
    }
    Ended(out, end, table);
    return static_cast<size_t>(glyph - first);
}

const uint8_t* DecodeGlyph(const KDrawNode& node, int rows, const uint8_t (&table)[8])
{
    const size_t needed = static_cast<size_t>(node.m_nWidth) * static_cast<size_t>(rows);
    const size_t total  = static_cast<size_t>(node.m_nWidth) * static_cast<size_t>(node.m_nHeight);
    if (s_Pixels.size() < needed + kSpare)
        s_Pixels.resize(needed + kSpare);
    DecodeRuns(static_cast<const unsigned char*>(node.m_pBitmap), total, needed, table, s_Pixels.data());
    return s_Pixels.data();
}

// shade(destination, pixel bytes, n) for each visible row of the glyph.
template <class Pixel, class Shade>
void ForEachGlyphRow(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                     const uint8_t (&table)[8], Shade shade)
{
    if (!node.m_pBitmap || node.m_nWidth <= 0 || node.m_nHeight <= 0 || clip.nWidth <= 0)
        return;
    const int      bottom = clip.nTop + clip.nHeight;
    const uint8_t* pixels = DecodeGlyph(node, bottom, table);
    for (int row = clip.nTop; row < bottom; ++row)
        shade(target.Row<Pixel>(node.m_nY + row) + node.m_nX + clip.nLeft,
              pixels + static_cast<size_t>(row) * node.m_nWidth + clip.nLeft, clip.nWidth);
}

// Glyphs decoded by the wide forms, kept between calls (main thread only) and found again by their
// address and pixel count: each holds the level of its first pixels, and is used only while the
// glyph bytes it was decoded from are unchanged, since a glyph's bytes may be replaced in place.
// Text draws the same glyphs frame after frame.
struct KDecodedGlyph
{
    const unsigned char* glyph  = nullptr;
    size_t               total  = 0;
    size_t               pixels = 0;   // how many were decoded
    std::vector<uint8_t> source;       // the glyph bytes their levels depend on
    std::vector<uint8_t> levels;       // per pixel 1..7, or kClear
    // Glyphs at most 16 pixels wide: the rows prepared for each depth for the weights of one form
    // and level, since text draws a glyph the same way frame after frame; the narrow forms check
    // `rows` before they draw from them.
    std::vector<uint16_t>    drawn;
    std::vector<uint16_t>    pairs16;
    std::vector<uint8_t>     pairs32;
    GlyphLanes512::KKeptRows rows = {nullptr, 0, 0, 0, nullptr, 0, 0, nullptr, -1, nullptr, -1, nullptr};
};
KDecodedGlyph s_Decoded[256];

KDecodedGlyph& Slot(const unsigned char* glyph)
{
    const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(glyph));
    return s_Decoded[(address * 2654435761u) >> 24];
}

// The glyph decoded at the wide level (AVX-512) or at AVX2, kept.
KDecodedGlyph& KeptGlyph(const unsigned char* glyph, size_t total, size_t needed, bool wide)
{
    KDecodedGlyph& decoded = Slot(glyph);
    if (decoded.glyph == glyph && decoded.total == total && decoded.pixels >= needed &&
        (wide ? GlyphLanes512::SameBytes(glyph, decoded.source.data(), decoded.source.size())
              : SameAsKept(glyph, decoded.source.data(), decoded.source.size())))
        return decoded;
    static const uint8_t kLevels[8] = {kClear, 1, 2, 3, 4, 5, 6, 7};
    if (decoded.levels.size() < needed + kSpare)
        decoded.levels.resize(needed + kSpare);
    const size_t read = wide ? GlyphLanes512::DecodeGlyph(glyph, total, needed, kLevels, decoded.levels.data())
                             : DecodeRuns(glyph, total, needed, kLevels, decoded.levels.data());
    decoded.source.assign(glyph, glyph + read);
    decoded.glyph           = glyph;
    decoded.total           = total;
    decoded.pixels          = needed;
    decoded.rows.prepared16 = -1;
    decoded.rows.prepared32 = -1;
    return decoded;
}

const uint8_t* DecodedLevels(const unsigned char* glyph, size_t total, size_t needed)
{
    return KeptGlyph(glyph, total, needed, true).levels.data();
}

// The rows that GlyphLanes256 draws from at AVX2, once per glyph and weights. For 16-bit canvases 32
// entries a row: each pixel's pair (32 - weight, weight), (32, 0) where nothing is drawn, then each
// pixel's bits that the mix must keep from the canvas (the spare bit of 555 where nothing is drawn).
// For 32-bit canvases the rows of GlyphLanes512::PreparePairs32: the pairs of each channel in the
// order of the unpacks, (0, 32) for the top byte. Each row's drawn bits too.
void PreparePairs16(const uint8_t* levels, int width, int count, const uint8_t (&weights)[8], uint16_t* pairs,
                    uint16_t* drawn)
{
    for (int row = 0; row < count; ++row)
    {
        drawn[row] = 0;
        for (int i = 0; i < 16; ++i)
        {
            const uint8_t level = levels[row * width + i];
            const bool    lit   = i < width && !(level & kClear);
            const int     w     = weights[level & 7] & 31;
            pairs[row * 32 + i]      = static_cast<uint16_t>(lit ? (32 - w) | w << 8 : 32);
            pairs[row * 32 + 16 + i] = static_cast<uint16_t>(lit ? 0 : 0x8000);
            drawn[row] |= static_cast<uint16_t>(lit) << i;
        }
    }
}

void PreparePairs32(const uint8_t* levels, int width, int count, const uint8_t (&weights)[8], uint8_t* pairs,
                    uint16_t* drawn)
{
    for (int row = 0; row < count; ++row)
    {
        drawn[row] = 0;
        for (int i = 0; i < 16; ++i)
            drawn[row] |= static_cast<uint16_t>(i < width && !(levels[row * width + i] & kClear)) << i;
        // Lane j of half h: channel j % 4 of pixel 4 (j / 8) + 2 h + (j % 8) / 4.
        for (int half = 0; half < 2; ++half)
            for (int j = 0; j < 32; ++j)
            {
                uint8_t* const pair = pairs + row * 128 + half * 64 + 2 * j;
                const int      w    = weights[levels[row * width + 4 * (j / 8) + 2 * half + (j % 8) / 4] & 7];
                pair[0] = static_cast<uint8_t>(j % 4 == 3 ? 0 : 32 - w);
                pair[1] = static_cast<uint8_t>(j % 4 == 3 ? 32 : w);
            }
    }
}

// A glyph at most 16 pixels wide at the wide level, from its kept rows: on a 16-bit canvas of 565
// (RedShift 11) or 555 (10), or on a 32-bit one (RedShift 0) when not cut on the left. `key` names
// the form and level that give the weights.
template <int RedShift, class Weight>
void MixNarrowGlyph(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int key, Weight weight,
                    bool wide)
{
    const unsigned char* const glyph  = static_cast<const unsigned char*>(node.m_pBitmap);
    const uint32_t             colour = Widen565(static_cast<uint16_t>(node.m_nColor));
    // The levels keep rows of their own forms: at AVX2 the weights' keys are 64 on.
    const int rowsKey = wide ? key : key + 64;
    const auto draw = [&](const GlyphLanes512::KKeptRows& rows) {
        if constexpr (RedShift == 0)
            return wide ? GlyphLanes512::DrawKept32(rows, target, node, clip, rowsKey, colour)
                        : GlyphLanes256::DrawKept32(rows, target, node, clip, rowsKey, colour);
        else
            return wide ? GlyphLanes512::DrawKept16<RedShift>(rows, target, node, clip, rowsKey)
                        : GlyphLanes256::DrawKept16<RedShift>(rows, target, node, clip, rowsKey);
    };
    if (draw(Slot(glyph).rows))
        return;
    // Decoded again if the glyph changed, then prepared for these weights.
    const size_t   width = static_cast<size_t>(node.m_nWidth);
    KDecodedGlyph& kept  = KeptGlyph(glyph, width * static_cast<size_t>(node.m_nHeight),
                                     width * static_cast<size_t>(clip.nTop + clip.nHeight), wide);
    const size_t   rows  = kept.pixels / width;
    // Rows prepared for another shape (as many pixels in other rows) are of no use.
    if (kept.rows.glyph != glyph || kept.rows.width != node.m_nWidth || kept.rows.height != node.m_nHeight)
        kept.rows.prepared16 = kept.rows.prepared32 = -1;
    if (kept.drawn.size() < rows)
        kept.drawn.resize(rows);
    uint8_t weights[8] = {kClear};
    for (int level = 1; level < 8; ++level)
        weights[level] = static_cast<uint8_t>(weight(level));
    if constexpr (RedShift == 0)
    {
        if (kept.pairs32.size() < rows * 128)
            kept.pairs32.resize(rows * 128);
        (wide ? GlyphLanes512::PreparePairs32 : PreparePairs32)(kept.levels.data(), node.m_nWidth,
                                                                static_cast<int>(rows), weights, kept.pairs32.data(),
                                                                kept.drawn.data());
        kept.rows.prepared32 = rowsKey;
    }
    else
    {
        if (kept.pairs16.size() < rows * 32 + 32)
            kept.pairs16.resize(rows * 32 + 32);
        (wide ? GlyphLanes512::PreparePairs16 : PreparePairs16)(kept.levels.data(), node.m_nWidth,
                                                                static_cast<int>(rows), weights, kept.pairs16.data(),
                                                                kept.drawn.data());
        kept.rows.prepared16 = rowsKey;
    }
    kept.rows = {kept.glyph,          node.m_nWidth,      node.m_nHeight,     static_cast<int>(rows),
                 kept.source.data(),  kept.source.size() / 64,
                 static_cast<int>(kept.source.size() % 64),
                 kept.drawn.data(),   kept.rows.prepared16, kept.pairs16.data(),
                 kept.rows.prepared32, kept.pairs32.data()};
    draw(kept.rows);
}

// The visible rows and their levels for the wide forms; false when nothing is visible.
bool WideGlyphRows(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, KGlyphRows& rows)
{
    if (!GlyphLanes512::Visible(node, clip))
        return false;
    const size_t         width  = static_cast<size_t>(node.m_nWidth);
    const uint8_t* const levels = DecodedLevels(static_cast<const unsigned char*>(node.m_pBitmap),
                                                width * static_cast<size_t>(node.m_nHeight),
                                                width * static_cast<size_t>(clip.nTop + clip.nHeight));
    rows = {target.Row<unsigned char>(node.m_nY + clip.nTop) + (node.m_nX + clip.nLeft) * (target.nBitCount / 8),
            target.nPitch,
            levels + static_cast<size_t>(clip.nTop) * width + clip.nLeft,
            static_cast<ptrdiff_t>(width),
            clip.nWidth,
            clip.nHeight};
    return true;
}

bool Wide()
{
    return g_ProcessorLevel() == KProcessorLevel::Avx512;
}

// The glyph pixel bytes of the next lanes, widened to 16 bits (8 bytes are read: the buffer has room).
inline __m128i Bytes16(const uint8_t* bytes)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
}

// The colour k mixed in by each pixel's weight of 32: Mix16(d, k, weight), and d itself where the
// byte is marked clear. Where the format has no spare bits a weight of 0 keeps the pixel as it is.
template <bool Spare>
void MixGlyph16(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, const uint8_t (&table)[8],
                const KMask16<5>& mask, bool lanes)
{
    const uint32_t k = static_cast<uint16_t>(node.m_nColor);
    const uint32_t M = target.uBlendMask;
    const KSide16 colour    = Side16(_mm_set1_epi16(static_cast<short>(k)), _mm_set1_epi16(1), mask);
    const __m128i thirtyTwo = _mm_set1_epi16(32);
    const __m128i weights   = _mm_set1_epi16(kWeight);
    ForEachGlyphRow<uint16_t>(target, node, clip, table, [&](uint16_t* d, const uint8_t* bytes, int n) {
        ForEachLanes(
            d, n, lanes,
            [&](__m128i dv, int i, auto) {
                const __m128i b = Bytes16(bytes + i);
                const __m128i w = Spare ? _mm_and_si128(b, weights) : b;
                const KSide16 tint = {_mm_mullo_epi16(colour.red, w), _mm_mullo_epi16(colour.green, w),
                                      _mm_mullo_epi16(colour.blue, w)};
                const __m128i mixed = Join16(Side16(dv, _mm_sub_epi16(thirtyTwo, w), mask), tint, mask);
                if (!Spare)
                    return mixed;
                // Clear pixels weigh 0, which keeps all but the spare bits: those come back from d.
                return _mm_or_si128(mixed, _mm_and_si128(_mm_and_si128(dv, mask.spare), _mm_slli_epi16(b, 8)));
            },
            [&](uint16_t p, int i) { return bytes[i] & kClear ? p : Mix16(p, k, bytes[i] & kWeight, M); });
    });
}

void MixGlyph32(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, const uint8_t (&table)[8])
{
    const uint32_t c       = Widen565(static_cast<uint16_t>(node.m_nColor));
    const __m128i  colour  = Low32(_mm_set1_epi32(static_cast<int>(c)));
    const __m128i  weights = _mm_set1_epi8(kWeight);
    const __m128i  clear   = _mm_set1_epi8(static_cast<char>(kClear));
    const __m128i  full    = _mm_set1_epi16(32);
    ForEachGlyphRow<uint32_t>(target, node, clip, table, [&](uint32_t* d, const uint8_t* bytes, int n) {
        ForEachLanes(
            d, n, true,
            [&](__m128i dv, int i, auto) {
                // Each pixel's byte over its four channel lanes.
                uint32_t four;
                memcpy(&four, bytes + i, sizeof(four));
                __m128i b = _mm_cvtsi32_si128(static_cast<int>(four));
                b = _mm_unpacklo_epi8(b, b);
                b = _mm_unpacklo_epi16(b, b);
                const __m128i kept = _mm_cmpeq_epi8(_mm_and_si128(b, clear), clear);
                const __m128i w    = _mm_and_si128(b, weights);
                const __m128i wLow = Low32(w), wHigh = High32(w);
                const __m128i low  = _mm_add_epi16(_mm_mullo_epi16(Low32(dv), _mm_sub_epi16(full, wLow)),
                                                   _mm_mullo_epi16(colour, wLow));
                const __m128i high = _mm_add_epi16(_mm_mullo_epi16(High32(dv), _mm_sub_epi16(full, wHigh)),
                                                   _mm_mullo_epi16(colour, wHigh));
                const __m128i mixed = Pack32(_mm_srli_epi16(low, 5), _mm_srli_epi16(high, 5));
                return _mm_or_si128(_mm_and_si128(kept, dv), _mm_andnot_si128(kept, mixed));
            },
            [&](uint32_t p, int i) { return bytes[i] & kClear ? p : Mix32(p, c, bytes[i] & kWeight); });
    });
}

// weight(level) for the levels 1..7; level 0 leaves the pixel alone.
// `key` names the weights: the same key, the same weights.
template <class Weight>
void DrawMixedGlyph(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int key, Weight weight)
{
    const KProcessorLevel level = g_ProcessorLevel();
    const bool            wide  = level == KProcessorLevel::Avx512;
    // Narrow glyphs from their kept rows at AVX-512 and at AVX2.
    if (level >= KProcessorLevel::Avx2 && node.m_nWidth <= 16)
    {
        if (target.nBitCount == 32 && clip.nLeft == 0)
            return MixNarrowGlyph<0>(target, node, clip, key, weight, wide);
        if (target.nBitCount == 16 && target.uBlendMask == KBLEND_MASK_565)
            return MixNarrowGlyph<11>(target, node, clip, key, weight, wide);
        if (target.nBitCount == 16 && target.uBlendMask == KBLEND_MASK_555)
            return MixNarrowGlyph<10>(target, node, clip, key, weight, wide);
    }
    uint8_t table[8] = {kClear};
    for (int level = 1; level < 8; ++level)
        table[level] = static_cast<uint8_t>(weight(level));
    KGlyphRows rows;
    if (target.nBitCount == 32)
    {
        if (!wide)
            return MixGlyph32(target, node, clip, table);
        if (WideGlyphRows(target, node, clip, rows))
            GlyphLanes512::MixRows32(rows, Widen565(static_cast<uint16_t>(node.m_nColor)), table);
        return;
    }
    KMask16<5> mask;
    const bool lanes = Mask16For(target.uBlendMask, mask);
    if (wide && lanes)
    {
        if (!WideGlyphRows(target, node, clip, rows))
            return;
        const uint16_t k = static_cast<uint16_t>(node.m_nColor);
        if (target.uBlendMask == KBLEND_MASK_565)
            GlyphLanes512::MixRows16<11>(rows, k, table);
        else
            GlyphLanes512::MixRows16<10>(rows, k, table);
        return;
    }
    if (lanes && target.uBlendMask == KBLEND_MASK_565)
    {
        table[0] = 0;
        MixGlyph16<false>(target, node, clip, table, mask, lanes);
    }
    else
        MixGlyph16<true>(target, node, clip, table, mask, lanes);
}

// Border glyphs write one of two colours as they are.
template <class Pixel>
void DrawBorderGlyph(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, Pixel inner, Pixel outer)
{
    if (Wide())
    {
        KGlyphRows rows;
        if (!WideGlyphRows(target, node, clip, rows))
            return;
        if constexpr (sizeof(Pixel) == 4)
            GlyphLanes512::BorderRows32(rows, inner, outer);
        else
            GlyphLanes512::BorderRows16(rows, inner, outer);
        return;
    }
    const uint8_t table[8] = {0, 1, 1, 1, 1, 1, 1, 2};
    const Pixel   colours[3] = {0, outer, inner};
    ForEachGlyphRow<Pixel>(target, node, clip, table, [&](Pixel* d, const uint8_t* bytes, int n) {
        for (int i = 0; i < n; ++i)
            if (bytes[i])
                d[i] = colours[bytes[i]];
    });
}
}

void g_DrawFont(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t level = static_cast<uint32_t>(node.m_nAlpha) & 31;
    DrawMixedGlyph(target, node, clip, static_cast<int>(level), [level](int e) { return (level * e) >> 3; });
}

void g_DrawFontSolid(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip)
{
    const uint32_t level = static_cast<uint32_t>(node.m_nAlpha) & 31;
    DrawMixedGlyph(target, node, clip, 32 + static_cast<int>(level), [level](int) { return level; });
}

void g_DrawFontWithBorder(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int borderColour)
{
    if (target.nBitCount == 32)
        DrawBorderGlyph<uint32_t>(target, node, clip, static_cast<uint32_t>(node.m_nColor) | 0xFF000000,
                                  static_cast<uint32_t>(borderColour) | 0xFF000000);
    else
        DrawBorderGlyph<uint16_t>(target, node, clip, TopRed16(static_cast<uint16_t>(node.m_nColor)),
                                  TopRed16(static_cast<uint16_t>(borderColour)));
}
