#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "DrawTarget.h"
#include "Masks512.h"

// The glyph routines with AVX-512 (F, BW, VL and VBMI), for processors at that level: 64 glyph bytes
// decoded per step, whole rows mixed at once with masked loads and stores at the row ends. They give
// the pixels of the SSE2 forms. Only DrawFont.cpp includes this header; nothing here may run below
// that level, so the routines choose these functions once per glyph.

// A glyph's rows as the wide forms walk them: `count` rows of `width` pixels from `first`, and one
// level byte per pixel from `levels` (1..7, or 0x80 where nothing is drawn), with room for 32 bytes
// after the last one.
struct KGlyphRows
{
    unsigned char* first;
    ptrdiff_t      pitch;
    const uint8_t* levels;
    ptrdiff_t      stride;
    int            width;
    int            count;
};

namespace GlyphLanes512
{
struct KBytes64
{
    alignas(64) uint8_t b[64];
};

constexpr KBytes64 Ramp()
{
    KBytes64 ramp{};
    for (int i = 0; i < 64; ++i)
        ramp.b[i] = static_cast<uint8_t>(i);
    return ramp;
}

constexpr KBytes64 kPixel    = Ramp();
constexpr KBytes64 kFirstOne = {{1}};
constexpr int      kPage     = 4096;

// False when the request draws nothing: no glyph, an empty glyph or an empty clip. Built for every
// level, so both the routines and the wide forms ask it.
inline __attribute__((always_inline)) bool Visible(const KDrawNode& node, const KClipper& clip)
{
    return node.m_pBitmap && node.m_nWidth > 0 && node.m_nHeight > 0 && clip.nWidth > 0 && clip.nHeight > 0;
}

#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")
// The compiler's own AVX-512 helpers start from deliberately undefined registers, which it then
// reports as uninitialised where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Plain comparisons: a call out of this code (std::min is not always inlined on x86) would save and
// restore the wide registers around it.
template <class T>
inline T Least(T a, T b)
{
    return a < b ? a : b;
}

inline __m512i Load(const KBytes64& table)
{
    return _mm512_load_si512(table.b);
}

// Running sums of the 64 counts, at most 255: within each 128-bit lane first, then the totals of
// the lanes below added (short shifts inside the lanes, only three across them).
inline __m512i RunningSums(__m512i counts)
{
    const __m512i zero = _mm512_setzero_si512();
    __m512i sums = counts;
    sums = _mm512_adds_epu8(sums, _mm512_bslli_epi128(sums, 1));
    sums = _mm512_adds_epu8(sums, _mm512_bslli_epi128(sums, 2));
    sums = _mm512_adds_epu8(sums, _mm512_bslli_epi128(sums, 4));
    sums = _mm512_adds_epu8(sums, _mm512_bslli_epi128(sums, 8));
    __m512i below = _mm512_alignr_epi64(_mm512_shuffle_epi8(sums, _mm512_set1_epi8(15)), zero, 6);
    below = _mm512_adds_epu8(below, _mm512_alignr_epi64(below, zero, 6));
    below = _mm512_adds_epu8(below, _mm512_alignr_epi64(below, zero, 4));
    return _mm512_adds_epu8(sums, below);
}

inline __m512i Broadcast(__m512i v, int i)
{
    return _mm512_permutexvar_epi8(_mm512_set1_epi8(static_cast<char>(i)), v);
}

inline int ByteAt(__m512i v, int i)
{
    return _mm_cvtsi128_si32(_mm512_castsi512_si128(Broadcast(v, i))) & 0xFF;
}

// Three probes of a search step at once, all from the same run: it moves on by `step` for each of
// last[run + at], last[run + at + step] and last[run + at + 2 step] that lies before the pixel.
inline __m512i SearchStep(__m512i run, __m512i last, __m512i pixel, int step, int at)
{
    __mmask64 before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = _mm512_cmplt_epu8_mask(
            _mm512_permutexvar_epi8(_mm512_add_epi8(run, _mm512_set1_epi8(char(at + i * step))), last), pixel);
    for (int i = 0; i < 3; ++i)
        run = _mm512_mask_add_epi8(run, before[i], run, _mm512_set1_epi8(char(step)));
    return run;
}

// For each of the 64 pixels, how many runs end before it: last holds each run's last pixel (not
// decreasing). A search with three probes per step.
inline __m512i RunOfPixel(__m512i last, __m512i pixel)
{
    __m512i run = SearchStep(_mm512_setzero_si512(), last, pixel, 16, 15);
    run = SearchStep(run, last, pixel, 4, 3);
    return SearchStep(run, last, pixel, 1, 0);
}

// In two halves: on x86 a 64-bit count would be a library call.
inline int LowestBit(uint64_t bits)
{
    const uint32_t low = static_cast<uint32_t>(bits), high = static_cast<uint32_t>(bits >> 32);
    return low ? __builtin_ctz(low) : high ? 32 + __builtin_ctz(high) : 64;
}

// The first `needed` of the glyph's total pixels as table[level] bytes, table[0] after its end;
// gives the number of glyph bytes the pixels depend on. Each step takes the next 64 glyph bytes and
// the runs among them whose pixels it can place exactly, up to 256 pixels; it reads no page that
// holds none of the bytes the glyph needs (masked loads there). `out` has room for 256 bytes beyond
// `needed`.
inline size_t DecodeGlyph(const unsigned char* glyph, size_t total, size_t needed, const uint8_t (&table)[8],
                          uint8_t* out)
{
    const unsigned char* const start = glyph;
    size_t read = 0;
    const __m512i level = _mm512_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table)));
    const __m512i pixel = Load(kPixel);
    size_t done = 0;
    while (done < needed)
    {
        const int inPage = kPage - static_cast<int>(reinterpret_cast<uintptr_t>(glyph) % kPage);
        const int loaded = Least(64, inPage);
        // (A 64-bit mask made in two 32-bit halves on x86 would wait for both to be stored.)
        const __m512i bytes =
            loaded == 64
                ? _mm512_loadu_si512(glyph)
                : _mm512_maskz_loadu_epi8(_mm512_cmplt_epu8_mask(pixel, _mm512_set1_epi8(char(loaded))), glyph);
        const __m512i counts = _mm512_and_si512(bytes, _mm512_set1_epi8(31));
        // Each run's last pixel, at most 255: exact below 255, where pixel 255 lies in the run.
        const __m512i last = RunningSums(_mm512_subs_epu8(counts, Load(kFirstOne)));
        // Each window's pixels before the stop is known: the pixels from the stop on are drawn again,
        // by the next step or as table[0].
        const __m512i runLevels = _mm512_permutexvar_epi8(_mm512_srli_epi16(bytes, 5), level);
        const size_t  windows   = Least<size_t>(needed - done, 256);
        for (size_t at = 0; at < windows; at += 64)
        {
            const __m512i run = RunOfPixel(last, _mm512_add_epi8(pixel, _mm512_set1_epi8(char(at))));
            _mm512_storeu_si512(out + done + at, _mm512_permutexvar_epi8(run, runLevels));
        }
        // A count of 0 (or a byte not loaded), or a run past the pixels left, stops the step. With
        // more than 255 pixels left a last pixel of 255 is not exact: the step stops there, and takes
        // that run only when it ends on pixel 255 (as a glyph of 256 pixels does).
        const size_t   left  = total - done;
        const uint64_t zero  = _cvtmask64_u64(_mm512_testn_epi8_mask(bytes, _mm512_set1_epi8(31)));
        const uint64_t over  = _cvtmask64_u64(
            _mm512_cmpge_epu8_mask(last, _mm512_set1_epi8(static_cast<char>(Least<size_t>(left, 255)))));
        int  stop    = LowestBit(zero | over);
        int  covered = stop == 0 ? 0 : ByteAt(last, stop - 1) + 1;
        bool ended   = stop < loaded && (left <= 255 || ((zero >> stop) & 1));
        if (stop < loaded && !ended)
        {
            const int end = covered + (ByteAt(bytes, stop) & 31);
            ended = static_cast<size_t>(end) > left;
            if (!ended && end == 256)
                covered = 256, ++stop;
        }
        read = static_cast<size_t>(glyph - start) + static_cast<size_t>(Least(stop + 1, loaded));
        done += static_cast<size_t>(covered);
        glyph += Least(stop, loaded);
        if (ended)
        {
            if (done < needed)
                memset(out + done, table[0], needed - done);
            break;
        }
    }
    return read;
}

// True when the count bytes at glyph are those at stored; reads no byte at or past count.
inline bool SameBytes(const unsigned char* glyph, const uint8_t* stored, size_t count)
{
    for (size_t at = 0; at < count; at += 64)
    {
        const __mmask64 part =
            _mm512_cmplt_epu8_mask(Load(kPixel), _mm512_set1_epi8(static_cast<char>(Least<size_t>(count - at, 64))));
        const __mmask64 differ = _mm512_mask_cmpneq_epi8_mask(part, _mm512_maskz_loadu_epi8(part, glyph + at),
                                                              _mm512_maskz_loadu_epi8(part, stored + at));
        // (kortest: on x86 a 64-bit mask moved to general registers goes through memory.)
        if (!_kortestz_mask64_u8(differ, differ))
            return false;
    }
    return true;
}

// Levels of 0x80 are pixels the glyph leaves alone.
inline __mmask32 Drawn(__m256i bytes)
{
    return _mm256_testn_epi8_mask(bytes, _mm256_set1_epi8(static_cast<char>(0x80)));
}

inline __mmask16 Drawn(__m128i bytes)
{
    return _mm_testn_epi8_mask(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
}

// shade(destination pixels, their levels) for 16-bit rows: two rows in one register when they are 16
// pixels or narrower, else 32 pixels at a time.
template <class Shade>
inline void ForEachRow16(const KGlyphRows& glyphRows, Shade shade)
{
    const KGlyphRows rows = glyphRows;
    const int n = rows.width;
    int row = 0;
    if (n <= 16)
    {
        const __mmask32 inRow = Lanes512::First32(n);
        const __mmask32 inBoth = inRow | inRow << 16;
        for (; row + 1 < rows.count; row += 2)
        {
            uint16_t* const      d0 = reinterpret_cast<uint16_t*>(rows.first + row * rows.pitch);
            uint16_t* const      d1 = reinterpret_cast<uint16_t*>(rows.first + (row + 1) * rows.pitch);
            const uint8_t* const b0 = rows.levels + row * rows.stride;
            const __m512i dv =
                _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi16(__mmask16(inRow), d0)),
                                   _mm256_maskz_loadu_epi16(__mmask16(inRow), d1), 1);
            const __m256i bytes = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b0))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b0 + rows.stride)), 1);
            const __mmask32 drawn = Drawn(bytes) & inBoth;
            const __m512i   out   = shade(dv, bytes);
            _mm256_mask_storeu_epi16(d0, __mmask16(drawn), _mm512_castsi512_si256(out));
            _mm256_mask_storeu_epi16(d1, __mmask16(drawn >> 16), _mm512_extracti64x4_epi64(out, 1));
        }
    }
    for (; row < rows.count; ++row)
    {
        uint16_t* const      d = reinterpret_cast<uint16_t*>(rows.first + row * rows.pitch);
        const uint8_t* const b = rows.levels + row * rows.stride;
        for (int i = 0; i < n; i += 32)
        {
            const __mmask32 inRow = Lanes512::First32(n - i);
            const __m256i   bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
            const __m512i   out   = shade(_mm512_maskz_loadu_epi16(inRow, d + i), bytes);
            _mm512_mask_storeu_epi16(d + i, Drawn(bytes) & inRow, out);
        }
    }
}

// shade(destination pixels, their 16 levels) for 32-bit rows, 16 pixels at a time.
template <class Shade>
inline void ForEachRow32(const KGlyphRows& glyphRows, Shade shade)
{
    const KGlyphRows rows = glyphRows;
    for (int row = 0; row < rows.count; ++row)
    {
        uint32_t* const      d = reinterpret_cast<uint32_t*>(rows.first + row * rows.pitch);
        const uint8_t* const b = rows.levels + row * rows.stride;
        for (int i = 0; i < rows.width; i += 16)
        {
            const __mmask16 inRow = Lanes512::First16(rows.width - i);
            const __m128i   bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m512i   out   = shade(_mm512_maskz_loadu_epi32(inRow, d + i), bytes);
            _mm512_mask_storeu_epi32(d + i, Drawn(bytes) & inRow, out);
        }
    }
}

// Each byte pair of the result: 32 - weight and the weight of one pixel, for a multiply-add of a
// channel beside the colour's. Pixel i of the pair comes from byte pick[2i + 1] of the weights.
inline __m512i WeightPairs(__m512i weights, const KBytes64& pick)
{
    return _mm512_permutex2var_epi8(_mm512_sub_epi8(_mm512_set1_epi8(32), weights), Load(pick), weights);
}

// For 32-bit pixels, as unpacking each 128-bit lane's low (half 0) or high (half 1) two pixels lays
// out their channels.
constexpr KBytes64 ChannelPairs(int half)
{
    KBytes64 pick{};
    for (int i = 0; i < 64; ++i)
        pick.b[i] = static_cast<uint8_t>((i % 2) * 64 + 4 * (i / 16) + 2 * half + (i % 16) / 8);
    return pick;
}

constexpr KBytes64 kLowPairs  = ChannelPairs(0);
constexpr KBytes64 kHighPairs = ChannelPairs(1);

// (a AND b) OR c, and c ? a : b.
inline __m512i AndOr(__m512i a, __m512i b, __m512i c)
{
    return _mm512_ternarylogic_epi32(a, b, c, 0xEA);
}

inline __m512i Select(__m512i a, __m512i b, __m512i c)
{
    return _mm512_ternarylogic_epi32(a, b, c, 0xE4);
}

// A table of eight 16-bit or 32-bit entries by level, for vpermw or vpermd (a level of 0x80 picks
// entry 0).
template <class Entry>
inline __m512i LevelTable(const Entry (&entries)[8])
{
    Entry table[64 / sizeof(Entry)] = {};
    memcpy(table, entries, sizeof(entries));
    return _mm512_loadu_si512(table);
}

// Mix16(d, k, weight) for 32 pixels on 565 (red at bit 11) or 555 (red at bit 10, green of 5
// bits), given each pixel's weight pair (32 - weight, weight): per channel (d x (32 - weight) + k x
// weight) >> 5, each channel beside the colour's in a 16-bit lane for one multiply-add.
template <int RedShift>
struct KMix16
{
    static constexpr int greenBits = RedShift == 11 ? 0x3F : 0x1F;
    __m512i five, six, red, green, blue, redUp;

    explicit KMix16(uint32_t k)
        : five(_mm512_set1_epi16(0x1F)), six(_mm512_set1_epi16(greenBits)),
          red(_mm512_set1_epi16(static_cast<short>(((k >> RedShift) & 0x1F) << 8))),
          green(_mm512_set1_epi16(static_cast<short>(((k >> 5) & greenBits) << 8))),
          blue(_mm512_set1_epi16(static_cast<short>((k & 0x1F) << 8))),
          redUp(_mm512_set1_epi16(static_cast<short>(0x1F << RedShift)))
    {
    }

    __attribute__((always_inline)) __m512i operator()(__m512i d, __m512i pair) const
    {
        const __m512i r = _mm512_maddubs_epi16(AndOr(_mm512_srli_epi16(d, RedShift), five, red), pair);
        const __m512i g = _mm512_maddubs_epi16(AndOr(_mm512_srli_epi16(d, 5), six, green), pair);
        const __m512i b = _mm512_maddubs_epi16(AndOr(d, five, blue), pair);
        // Red's bits from r, the others from g (green in place, its fraction below), then blue in
        // the low five bits.
        const __m512i redGreen = Select(_mm512_slli_epi16(r, RedShift - 5), g, redUp);
        return Select(_mm512_srli_epi16(b, 5), redGreen, five);
    }
};

// Mix16(d, k, weight) per pixel, the level's pair looked up per pixel.
template <int RedShift>
inline void MixRows16(const KGlyphRows& rows, uint32_t k, const uint8_t (&weights)[8])
{
    uint16_t pairs[8];
    for (int level = 0; level < 8; ++level)
        pairs[level] = static_cast<uint16_t>((32 - (weights[level] & 31)) | (weights[level] & 31) << 8);
    const __m512i          pairTable = LevelTable(pairs);
    const KMix16<RedShift> mix(k);
    ForEachRow16(rows, [=](__m512i d, __m256i levels) {
        return mix(d, _mm512_permutexvar_epi16(_mm512_cvtepu8_epi16(levels), pairTable));
    });
}

// Glyphs at most 16 pixels wide are drawn from rows prepared once per weight table. For 16-bit
// canvases: each glyph row's 16 weight pairs (32 - weight, weight), (32, 0) where nothing is drawn;
// for both depths each row's drawn bits. `levels` holds `count` rows of `width` pixels (16 bytes
// readable from each row's start); `pairs` has room for count x 16 pairs and `drawn` for count
// entries.
inline void PreparePairs16(const uint8_t* levels, int width, int count, const uint8_t (&weights)[8], uint16_t* pairs,
                           uint16_t* drawn)
{
    // Entries by level for vpermw (a level of 0x80 picks entry 0).
    uint16_t entries[16] = {32};
    for (int level = 1; level < 8; ++level)
        entries[level] = static_cast<uint16_t>((32 - (weights[level] & 31)) | (weights[level] & 31) << 8);
    const __m256i   table = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries));
    const __mmask16 inRow = Lanes512::First16(width);
    for (int row = 0; row < count; ++row)
    {
        const __m128i   bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + row * width));
        const __mmask16 lit   = Drawn(bytes) & inRow;
        const __m256i   pair  = _mm256_mask_permutexvar_epi16(_mm256_set1_epi16(32), lit, _mm256_cvtepu8_epi16(bytes),
                                                              table);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pairs + row * 16), pair);
        drawn[row] = lit;
    }
}

// For 32-bit canvases, 128 bytes per glyph row: the byte pairs (32 - weight, weight) of each channel
// as MixRows32 lays them out for the low and the high unpacks, but (0, 32) for the top byte, which
// so comes out as the colour's 0xFF.
inline void PreparePairs32(const uint8_t* levels, int width, int count, const uint8_t (&weights)[8], uint8_t* pairs,
                           uint16_t* drawn)
{
    const __m128i   table = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
    const __mmask16 inRow = Lanes512::First16(width);
    const __m512i   top   = _mm512_set1_epi16(32 << 8);
    for (int row = 0; row < count; ++row)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + row * width));
        const __m512i w =
            _mm512_castsi128_si512(_mm_permutexvar_epi8(_mm_and_si128(bytes, _mm_set1_epi8(7)), table));
        _mm512_storeu_si512(pairs + row * 128, _mm512_mask_mov_epi16(WeightPairs(w, kLowPairs), 0x88888888u, top));
        _mm512_storeu_si512(pairs + row * 128 + 64,
                            _mm512_mask_mov_epi16(WeightPairs(w, kHighPairs), 0x88888888u, top));
        drawn[row] = Drawn(bytes) & inRow;
    }
}

// A kept glyph as the narrow forms find it: the address and shape its rows were made for, how many
// rows were decoded, the glyph bytes those depend on (whole 64-byte blocks, then `tail` bytes), each
// row's drawn bits, and for each depth the key of the weights its rows were prepared for (-1 for
// none) with those rows.
struct KKeptRows
{
    const unsigned char* glyph;
    int                  width;
    int                  height;
    int                  rows;
    const uint8_t*       source;
    size_t               blocks;
    int                  tail;
    const uint16_t*      drawn;
    int                  prepared16;
    const uint16_t*      pairs16;
    int                  prepared32;
    const uint8_t*       pairs32;
};

#define GLYPH_INLINE inline __attribute__((always_inline))

// True when the glyph's bytes are still the kept ones; reads none past them.
GLYPH_INLINE bool SameSource(const unsigned char* glyph, const KKeptRows& kept)
{
    const uint8_t* stored = kept.source;
    for (size_t block = 0; block < kept.blocks; ++block, glyph += 64, stored += 64)
    {
        const __mmask64 differ = _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(glyph), _mm512_loadu_si512(stored));
        if (!_kortestz_mask64_u8(differ, differ))
            return false;
    }
    if (!kept.tail)
        return true;
    // (Made by a compare: on x86 a 64-bit mask from general registers goes through memory.)
    const __mmask64 tail   = _mm512_cmplt_epu8_mask(Load(kPixel), _mm512_set1_epi8(static_cast<char>(kept.tail)));
    const __mmask64 differ = _mm512_mask_cmpneq_epi8_mask(tail, _mm512_maskz_loadu_epi8(tail, glyph),
                                                          _mm512_maskz_loadu_epi8(tail, stored));
    return _kortestz_mask64_u8(differ, differ);
}

// True when the kept rows are those of this glyph as it is now, in its shape, decoded down to its last
// visible row and prepared (`prepared`) for the weights of `key`.
GLYPH_INLINE bool Current(const KKeptRows& kept, int prepared, const KDrawNode& node, const KClipper& clip, int key)
{
    const unsigned char* const glyph = static_cast<const unsigned char*>(node.m_pBitmap);
    return kept.glyph == glyph && prepared == key && kept.width == node.m_nWidth && kept.height == node.m_nHeight &&
           kept.rows >= clip.nTop + clip.nHeight && SameSource(glyph, kept);
}

// Mix16(d, k, weight) per pixel, as MixRows16, from prepared rows (from the first visible one on),
// two rows in one register (a masked 512-bit access that spans two cache lines costs as much as
// two, so each row is loaded and stored by itself). Whole rows take the prepared pairs and drawn
// bits as they are.
template <int RedShift, bool Whole>
GLYPH_INLINE void MixPairs16(unsigned char* first, ptrdiff_t pitch, const uint16_t* pairs, const uint16_t* drawn,
                             int left, int width, int count, uint32_t k)
{
    const KMix16<RedShift> mix(k);
    const uint32_t inRow = Lanes512::First16(width);
    const auto lit = [&](int row) __attribute__((always_inline)) {
        return Whole ? __mmask16(drawn[row]) : __mmask16((drawn[row] >> left) & inRow);
    };
    const uint16_t* const from = pairs + left;
    int row = 0;
    // Unrolled: the loop's own steps are a good part of a row pair's work.
#pragma GCC unroll 8
    for (; row + 1 < count; row += 2, first += 2 * pitch)
    {
        uint16_t* const row0 = reinterpret_cast<uint16_t*>(first);
        uint16_t* const row1 = reinterpret_cast<uint16_t*>(first + pitch);
        const __mmask16 low = lit(row), high = lit(row + 1);
        const __m512i d = _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_maskz_loadu_epi16(low, row0)),
                                             _mm256_maskz_loadu_epi16(high, row1), 1);
        const uint16_t* const p = from + row * 16;
        const __m512i pair =
            Whole ? _mm512_loadu_si512(p)
                  : _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16)), 1);
        const __m512i out = mix(d, pair);
        _mm256_mask_storeu_epi16(row0, low, _mm512_castsi512_si256(out));
        _mm256_mask_storeu_epi16(row1, high, _mm512_extracti64x4_epi64(out, 1));
    }
    if (row < count)
    {
        uint16_t* const row0 = reinterpret_cast<uint16_t*>(first);
        const __mmask16 low  = lit(row);
        const __m512i   d    = _mm512_castsi256_si512(_mm256_maskz_loadu_epi16(low, row0));
        const __m512i   pair = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + row * 16)));
        _mm256_mask_storeu_epi16(row0, low, _mm512_castsi512_si256(mix(d, pair)));
    }
}

// Draws a glyph at most 16 pixels wide on a 16-bit canvas from its kept rows when they are current;
// false, drawing nothing, when they are not. True also when nothing of the glyph is visible.
template <int RedShift>
inline bool DrawKept16(const KKeptRows& kept, const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                       int key)
{
    if (!Visible(node, clip))
        return true;
    if (!Current(kept, kept.prepared16, node, clip, key))
        return false;
    unsigned char* const  first = target.Row<unsigned char>(node.m_nY + clip.nTop) + (node.m_nX + clip.nLeft) * 2;
    const uint16_t* const pairs = kept.pairs16 + clip.nTop * 16;
    const uint16_t* const drawn = kept.drawn + clip.nTop;
    const uint32_t        k     = static_cast<uint16_t>(node.m_nColor);
    if (clip.nLeft == 0 && clip.nWidth == 16)
        MixPairs16<RedShift, true>(first, target.nPitch, pairs, drawn, 0, 16, clip.nHeight, k);
    else
        MixPairs16<RedShift, false>(first, target.nPitch, pairs, drawn, clip.nLeft, clip.nWidth, clip.nHeight, k);
    return true;
}

// The same on a 32-bit canvas, for glyphs not cut on the left (the prepared pairs follow the
// unpacks' order, which does not move by a pixel): Mix32(d, c, weight) per pixel, as MixRows32.
inline bool DrawKept32(const KKeptRows& kept, const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                       int key, uint32_t c)
{
    if (!Visible(node, clip))
        return true;
    if (!Current(kept, kept.prepared32, node, clip, key))
        return false;
    unsigned char*        row    = target.Row<unsigned char>(node.m_nY + clip.nTop) + node.m_nX * 4;
    const uint8_t*        pairs  = kept.pairs32 + clip.nTop * 128;
    const uint16_t* const drawn  = kept.drawn + clip.nTop;
    const __mmask16       inRow  = Lanes512::First16(clip.nWidth);
    const __m512i         colour = _mm512_set1_epi32(static_cast<int>(c));
    const int             count  = clip.nHeight;
    const ptrdiff_t       pitch  = target.nPitch;
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i, row += pitch, pairs += 128)
    {
        const __mmask16 lit  = drawn[i] & inRow;
        const __m512i   d    = _mm512_maskz_loadu_epi32(lit, row);
        const __m512i   low  = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(d, colour), _mm512_loadu_si512(pairs));
        const __m512i   high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(d, colour), _mm512_loadu_si512(pairs + 64));
        _mm512_mask_storeu_epi32(row, lit, _mm512_packus_epi16(_mm512_srli_epi16(low, 5), _mm512_srli_epi16(high, 5)));
    }
    return true;
}

#undef GLYPH_INLINE

// Mix32(d, c, weight) per pixel: each channel byte beside the colour's, times (32 - weight, weight)
// in one multiply-add, then >> 5.
inline void MixRows32(const KGlyphRows& rows, uint32_t c, const uint8_t (&weights)[8])
{
    const __m512i colour = _mm512_set1_epi32(static_cast<int>(c));
    const __m512i top    = _mm512_set1_epi32(static_cast<int>(0xFF000000));
    const __m128i table  = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
    ForEachRow32(rows, [=](__m512i d, __m128i levels) {
        const __m512i w =
            _mm512_castsi128_si512(_mm_permutexvar_epi8(_mm_and_si128(levels, _mm_set1_epi8(7)), table));
        const __m512i low  = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(d, colour), WeightPairs(w, kLowPairs));
        const __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(d, colour), WeightPairs(w, kHighPairs));
        return _mm512_or_si512(_mm512_packus_epi16(_mm512_srli_epi16(low, 5), _mm512_srli_epi16(high, 5)), top);
    });
}

// Border glyphs: level 7 the inner colour, the others the outer one.
inline void BorderRows16(const KGlyphRows& rows, uint16_t inner, uint16_t outer)
{
    const uint16_t colours[8] = {outer, outer, outer, outer, outer, outer, outer, inner};
    const __m512i  table      = LevelTable(colours);
    ForEachRow16(rows, [=](__m512i, __m256i levels) {
        return _mm512_permutexvar_epi16(_mm512_cvtepu8_epi16(levels), table);
    });
}

inline void BorderRows32(const KGlyphRows& rows, uint32_t inner, uint32_t outer)
{
    const uint32_t colours[8] = {outer, outer, outer, outer, outer, outer, outer, inner};
    const __m512i  table      = LevelTable(colours);
    ForEachRow32(rows, [=](__m512i, __m128i levels) {
        return _mm512_permutexvar_epi32(_mm512_cvtepu8_epi32(levels), table);
    });
}

#pragma GCC diagnostic pop
#pragma GCC pop_options
}
