#pragma once

#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "KRunCursor.h"
#include "Masks512.h"
#include "PixelBlend.h"

// The spans of PixelLanes.h with AVX-512 (F, BW, VL, VBMI), giving the same pixels: 64 palette
// indices per step turned into colours by byte permutes, 32 16-bit or 16 32-bit pixels per register,
// tails through masked loads and stores that touch nothing past a span. The drawing routines call
// these only where g_ProcessorLevel() offers AVX-512; everything here is private to the file that
// includes it (the code is built for that level only, so nothing of it may be shared).
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")
// This compiler's wide intrinsics start some results from a deliberately undefined register and warn
// about it wherever they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace
{
namespace Lanes512
{
// The run walk, built for this level (KRunCursor.h has the same code for the others).
#include "RunWalk.h"

// Where a palette's colours come from.
enum class KSource
{
    Colours16,   // 16-bit colours, looked up as they are
    Rgb24,       // three bytes per entry (red, green, blue), looked up as 32-bit pixels
    Wide565      // 565 colours, looked up as 32-bit pixels widened
};

// A palette as byte planes: the low and high bytes of 16-bit colours, or the blue, green and red
// bytes of 32-bit pixels. A palette has only as many entries as its pictures use, so the planes are
// filled up to the highest index a span has brought so far and nothing past it is ever read.
struct KPlanes
{
    const void* palette;
    KSource     source;
    int         known;   // entries [0, known) are in the planes
    alignas(64) uint8_t plane[3][256];
};

inline void Start(KPlanes& p, const void* palette, KSource source)
{
    p.palette = palette;
    p.source  = source;
    p.known   = 0;
    memset(p.plane, 0, sizeof(p.plane));
}

// A 64-lane mask from its halves, joined in mask registers (on x86 a 64-bit value would be put
// together in memory, and the mask load would wait for both halves' stores).
inline __mmask64 Join64(__mmask32 high, __mmask32 low)
{
    return _mm512_kunpackd(static_cast<__mmask64>(high), static_cast<__mmask64>(low));
}

// The first n lanes of 64 bytes, none for n of 0 or less.
inline __mmask64 First64(int n)
{
    return Join64(First32(n > 32 ? n - 32 : 0), First32(n > 0 ? n : 0));
}

// For three-byte entries: byte e of rgb[j] is (3e + j) mod 128, the place of channel j of entry e in
// two registers of the entries' bytes (the first 128) or in the third.
struct KRgbOrder
{
    uint8_t rgb[3][64];
    KRgbOrder()
    {
        for (int j = 0; j < 3; ++j)
            for (int e = 0; e < 64; ++e)
                rgb[j][e] = static_cast<uint8_t>((3 * e + j) & 127);
    }
};

// 32 16-bit lanes of each register as bytes, a's first.
inline __m512i Narrow(__m512i a, __m512i b)
{
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(a)), _mm512_cvtepi16_epi8(b), 1);
}

// Entries [64 r, count) of the planes' block r, as whole 64-byte stores, so that the registers
// loaded from the block right after get the stores' bytes forwarded (byte stores would stall each
// load); the block's lanes from count on are 0. No palette byte at or past entry count is read.
inline void FillBlock(KPlanes& p, int r, int count)
{
    const int first = 64 * r;
    const int n     = count - first;
    if (p.source == KSource::Rgb24)
    {
        static const KRgbOrder s_Order;
        const uint8_t* rgb = static_cast<const uint8_t*>(p.palette) + 3 * first;
        const __m512i  v0  = _mm512_maskz_loadu_epi8(First64(3 * n), rgb);
        const __m512i  v1  = _mm512_maskz_loadu_epi8(First64(3 * n - 64), rgb + 64);
        const __m512i  v2  = _mm512_maskz_loadu_epi8(First64(3 * n - 128), rgb + 128);
        for (int j = 0; j < 3; ++j)
        {
            // Channel j of entry e lies in the third register from entry 43 on (42 for j = 2).
            const __m512i   order = _mm512_loadu_si512(s_Order.rgb[j]);
            const __mmask64 third = Join64(j == 2 ? 0xFFFFFC00u : 0xFFFFF800u, 0);
            const __m512i   low   = _mm512_permutex2var_epi8(v0, order, v1);
            _mm512_storeu_si512(p.plane[2 - j] + first, _mm512_mask_permutexvar_epi8(low, third, order, v2));
        }
        return;
    }
    const uint16_t* colours = static_cast<const uint16_t*>(p.palette) + first;
    const __m512i   c0      = _mm512_maskz_loadu_epi16(First32(n), colours);
    const __m512i   c1      = _mm512_maskz_loadu_epi16(First32(n > 32 ? n - 32 : 0), colours + 32);
    if (p.source == KSource::Colours16)
    {
        _mm512_storeu_si512(p.plane[0] + first, Narrow(c0, c1));
        _mm512_storeu_si512(p.plane[1] + first, Narrow(_mm512_srli_epi16(c0, 8), _mm512_srli_epi16(c1, 8)));
        return;
    }
    const __m512i five = _mm512_set1_epi16(0x1F), six = _mm512_set1_epi16(0xFC), top = _mm512_set1_epi16(0xF8);
    _mm512_storeu_si512(p.plane[0] + first, Narrow(_mm512_slli_epi16(_mm512_and_si512(c0, five), 3),
                                                   _mm512_slli_epi16(_mm512_and_si512(c1, five), 3)));
    _mm512_storeu_si512(p.plane[1] + first, Narrow(_mm512_and_si512(_mm512_srli_epi16(c0, 3), six),
                                                   _mm512_and_si512(_mm512_srli_epi16(c1, 3), six)));
    _mm512_storeu_si512(p.plane[2] + first, Narrow(_mm512_and_si512(_mm512_srli_epi16(c0, 8), top),
                                                   _mm512_and_si512(_mm512_srli_epi16(c1, 8), top)));
}

// Entries [p.known, count) into the planes, block by block (the entries below p.known of the first
// block are read again: they were read before).
inline __attribute__((noinline)) void Fill(KPlanes& p, int count)
{
    for (int r = p.known / 64; r <= (count - 1) / 64; ++r)
        FillBlock(p, r, count < 64 * r + 64 ? count : 64 * r + 64);
    p.known = count;
}

// The planes of one palette in registers, 64 entries each.
struct KTables
{
    __m512i t[3][4];
};

__attribute__((always_inline)) inline void Load(const KPlanes& p, KTables& tables, int planes)
{
    for (int k = 0; k < planes; ++k)
        for (int r = 0; r < 4; ++r)
            tables.t[k][r] = _mm512_loadu_si512(p.plane[k] + 64 * r);
}

// Makes sure the planes hold every index; true when they had to grow.
__attribute__((always_inline)) inline bool Cover(KPlanes& p, __m512i indices)
{
    if (p.known >= 256)
        return false;
    const __mmask64 above = _mm512_cmpge_epu8_mask(indices, _mm512_set1_epi8(static_cast<char>(p.known)));
    if (_kortestz_mask64_u8(above, above))
        return false;
    __m512i m = _mm512_max_epu8(indices, _mm512_shuffle_i64x2(indices, indices, 0x4E));
    m = _mm512_max_epu8(m, _mm512_shuffle_i64x2(m, m, 0xB1));
    m = _mm512_max_epu8(m, _mm512_bsrli_epi128(m, 8));
    m = _mm512_max_epu8(m, _mm512_bsrli_epi128(m, 4));
    m = _mm512_max_epu8(m, _mm512_bsrli_epi128(m, 2));
    m = _mm512_max_epu8(m, _mm512_bsrli_epi128(m, 1));
    Fill(p, (_mm_cvtsi128_si32(_mm512_castsi512_si128(m)) & 0xFF) + 1);
    return true;
}

// The first n (below 64) indices of a span; the lanes after them repeat the first, so that they ask
// for no entry the span does not.
__attribute__((always_inline)) inline __m512i LoadIndices(const uint8_t* index, int n)
{
    return _mm512_mask_loadu_epi8(_mm512_set1_epi8(static_cast<char>(index[0])), First64(n), index);
}

// True when all 64 indices are the same.
__attribute__((always_inline)) inline bool AllOne(__m512i indices)
{
    const __mmask64 same = _mm512_cmpeq_epi8_mask(indices, _mm512_broadcastb_epi8(_mm512_castsi512_si128(indices)));
    return _kortestc_mask64_u8(same, same);
}

// One plane's bytes for 64 indices: bit 6 picks the register of a pair, bit 7 the pair.
__attribute__((always_inline)) inline __m512i Look(const __m512i (&t)[4], __m512i indices, __mmask64 top)
{
    return _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(t[0], indices, t[1]),
                                  _mm512_permutex2var_epi8(t[2], indices, t[3]));
}

// Byte orders, made once: the indices are put in an order in which the in-lane unpacks below give
// the pixels in their own order.
struct KOrders
{
    uint8_t words[64];    // 16-bit colours: byte 16k + 8m + t takes index 32m + 8k + t
    uint8_t dwords[64];   // 32-bit pixels: byte 16k + 4m + t takes index 16m + 4k + t
    KOrders()
    {
        for (int k = 0; k < 4; ++k)
            for (int m = 0; m < 4; ++m)
                for (int t = 0; t < 8; ++t)
                {
                    if (m < 2)
                        words[16 * k + 8 * m + t] = static_cast<uint8_t>(32 * m + 8 * k + t);
                    if (t < 4)
                        dwords[16 * k + 4 * m + t] = static_cast<uint8_t>(16 * m + 4 * k + t);
                }
    }
};

inline const KOrders& Orders()
{
    static const KOrders s_Orders;
    return s_Orders;
}

// The colours of up to 64 indices (the valid lanes) as two registers of 32 16-bit pixels.
__attribute__((always_inline)) inline void Colours(const KTables& tables, __m512i order, __m512i indices,
                                                   __m512i (&out)[2])
{
    const __m512i   w   = _mm512_permutexvar_epi8(order, indices);
    const __mmask64 top = _mm512_movepi8_mask(w);
    const __m512i   low = Look(tables.t[0], w, top), high = Look(tables.t[1], w, top);
    out[0] = _mm512_unpacklo_epi8(low, high);
    out[1] = _mm512_unpackhi_epi8(low, high);
}

// The same as four registers of 16 32-bit pixels, 0xFF in the top byte.
__attribute__((always_inline)) inline void Colours(const KTables& tables, __m512i order, __m512i indices,
                                                   __m512i (&out)[4])
{
    const __m512i   w     = _mm512_permutexvar_epi8(order, indices);
    const __mmask64 top   = _mm512_movepi8_mask(w);
    const __m512i   blue  = Look(tables.t[0], w, top), green = Look(tables.t[1], w, top);
    const __m512i   red   = Look(tables.t[2], w, top);
    const __m512i   ones  = _mm512_set1_epi8(-1);
    const __m512i   bgLow = _mm512_unpacklo_epi8(blue, green), bgHigh = _mm512_unpackhi_epi8(blue, green);
    const __m512i   raLow = _mm512_unpacklo_epi8(red, ones), raHigh = _mm512_unpackhi_epi8(red, ones);
    out[0] = _mm512_unpacklo_epi16(bgLow, raLow);
    out[1] = _mm512_unpackhi_epi16(bgLow, raLow);
    out[2] = _mm512_unpacklo_epi16(bgHigh, raHigh);
    out[3] = _mm512_unpackhi_epi16(bgHigh, raHigh);
}

// The colour of entry i, read from the palette itself.
__attribute__((always_inline)) inline uint16_t Entry(const KPlanes& p, uint8_t i, const uint16_t*)
{
    return static_cast<const uint16_t*>(p.palette)[i];
}

__attribute__((always_inline)) inline uint32_t Entry(const KPlanes& p, uint8_t i, const uint32_t*)
{
    if (p.source == KSource::Rgb24)
        return Pixel32(static_cast<const uint8_t*>(p.palette) + 3 * i);
    return Widen565(static_cast<const uint16_t*>(p.palette)[i]);
}

// The same in every lane.
__attribute__((always_inline)) inline __m512i Broadcast(const KPlanes& p, uint8_t i, const uint16_t* d)
{
    return _mm512_set1_epi16(static_cast<short>(Entry(p, i, d)));
}

__attribute__((always_inline)) inline __m512i Broadcast(const KPlanes& p, uint8_t i, const uint32_t* d)
{
    return _mm512_set1_epi32(static_cast<int>(Entry(p, i, d)));
}

// The first n pixels of a register's worth.
__attribute__((always_inline)) inline __m512i LoadPart(const uint16_t* d, int n)
{
    return _mm512_maskz_loadu_epi16(First32(n), d);
}

__attribute__((always_inline)) inline __m512i LoadPart(const uint32_t* d, int n)
{
    return _mm512_maskz_loadu_epi32(First16(n), d);
}

__attribute__((always_inline)) inline void StorePart(uint16_t* d, __m512i v, int n)
{
    _mm512_mask_storeu_epi16(d, First32(n), v);
}

__attribute__((always_inline)) inline void StorePart(uint32_t* d, __m512i v, int n)
{
    _mm512_mask_storeu_epi32(d, First16(n), v);
}

// The colours of a palette's indices, 64 at a time, for one drawing call: the planes go into
// registers the first time a step needs them (runs of one index never do) and again when they grow;
// 64 equal indices take their colour from the palette without them.
template <class Pixel>
struct KLookup
{
    static constexpr int kPlanes    = sizeof(Pixel) == 2 ? 2 : 3;
    static constexpr int kLanes     = 64 / sizeof(Pixel);
    static constexpr int kRegisters = 64 / kLanes;

    KPlanes& planes;
    KTables  tables;
    bool     loaded;
    __m512i  order;

    explicit KLookup(KPlanes& p)
        : planes(p), loaded(false), order(_mm512_loadu_si512(sizeof(Pixel) == 2 ? Orders().words : Orders().dwords))
    {
    }

    // The valid lanes of indices, the first of them being `first`.
    __attribute__((always_inline)) void Get(__m512i indices, uint8_t first, __m512i (&colours)[kRegisters])
    {
        if (AllOne(indices))
        {
            for (__m512i& c : colours)
                c = Broadcast(planes, first, static_cast<const Pixel*>(nullptr));
            return;
        }
        if (Cover(planes, indices) || !loaded)
        {
            Load(planes, tables, kPlanes);
            loaded = true;
        }
        Colours(tables, order, indices, colours);
    }
};

// shade(destination lanes, colours) over the n pixels of a span, 64 indices per step; the
// destination is read only when the shade needs it (kReads).
template <bool kReads, class Pixel, class Shade>
__attribute__((always_inline)) inline void Indexed(Pixel* d, const uint8_t* index, int n, KLookup<Pixel>& look,
                                                   Shade shade)
{
    constexpr int kLanes     = KLookup<Pixel>::kLanes;
    constexpr int kRegisters = KLookup<Pixel>::kRegisters;
    for (int i = 0; i < n; i += 64)
    {
        const int     left    = n - i;
        const __m512i indices = left >= 64 ? _mm512_loadu_si512(index + i) : LoadIndices(index + i, left);
        __m512i colours[kRegisters];
        look.Get(indices, index[i], colours);
        for (int h = 0; h < kRegisters; ++h)
        {
            const int rest = left - kLanes * h;
            if (rest <= 0)
                break;
            Pixel* to = d + i + kLanes * h;
            if (rest >= kLanes)
                _mm512_storeu_si512(to, shade(kReads ? _mm512_loadu_si512(to) : colours[h], colours[h]));
            else
                StorePart(to, shade(kReads ? LoadPart(to, rest) : colours[h], colours[h]), rest);
        }
    }
}

// The 16-bit blends of PixelLanes.h (KMask16, Side16, Join16) on 32 pixels.
struct KMask
{
    __m512i red, green, blue, redUp, greenUp;
};

template <int K>
__attribute__((always_inline)) inline KMask Mask16(uint32_t M)
{
    const int red   = static_cast<int>(M & 0xFFE0);
    const int green = static_cast<int>(M >> 16);
    return {_mm512_set1_epi16(static_cast<short>(red >> K)), _mm512_set1_epi16(static_cast<short>(green >> K)),
            _mm512_set1_epi16(0x1F), _mm512_set1_epi16(static_cast<short>(red)),
            _mm512_set1_epi16(static_cast<short>(green))};
}

struct KSide
{
    __m512i red, green, blue;
};

template <int K>
__attribute__((always_inline)) inline KSide Side16(__m512i p, __m512i weight, const KMask& m)
{
    const __m512i down = _mm512_srli_epi16(p, K);
    return {_mm512_mullo_epi16(_mm512_and_si512(down, m.red), weight),
            _mm512_mullo_epi16(_mm512_and_si512(down, m.green), weight),
            _mm512_mullo_epi16(_mm512_and_si512(p, m.blue), weight)};
}

template <int K>
__attribute__((always_inline)) inline __m512i Join16(const KSide& a, const KSide& b, const KMask& m)
{
    const __m512i red   = _mm512_and_si512(_mm512_add_epi16(a.red, b.red), m.redUp);
    const __m512i green = _mm512_and_si512(_mm512_add_epi16(a.green, b.green), m.greenUp);
    const __m512i blue  = _mm512_srli_epi16(_mm512_add_epi16(a.blue, b.blue), K);
    return _mm512_or_si512(_mm512_or_si512(red, green), blue);
}

// 32-bit pixels: per channel (d x wd + s x ws) >> K in 16-bit lanes, 0xFF in the top byte.
template <int K>
__attribute__((always_inline)) inline __m512i Mix32(__m512i d, __m512i s, __m512i wd, __m512i ws)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i low  = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), wd),
                                          _mm512_mullo_epi16(_mm512_unpacklo_epi8(s, zero), ws));
    const __m512i high = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), wd),
                                          _mm512_mullo_epi16(_mm512_unpackhi_epi8(s, zero), ws));
    return _mm512_or_si512(_mm512_packus_epi16(_mm512_srli_epi16(low, K), _mm512_srli_epi16(high, K)),
                           _mm512_set1_epi32(static_cast<int>(0xFF000000)));
}

// The colours as they are. Pieces of a few pixels go one pixel at a time; in longer ones the last
// step moves back to end with the piece (the pixels it writes again get the same colours), so only
// pieces shorter than a step need masks.
template <class Pixel>
__attribute__((always_inline)) inline void Put(KLookup<Pixel>& look, Pixel* d, const uint8_t* index, int n)
{
    constexpr int kLanes     = KLookup<Pixel>::kLanes;
    constexpr int kRegisters = KLookup<Pixel>::kRegisters;
    const int     kFew       = 8;
    if (n < kFew)
    {
        for (int i = 0; i < n; ++i)
            d[i] = Entry(look.planes, index[i], d);
        return;
    }
    if (n < 64)
        return Indexed<false>(d, index, n, look, [&](__m512i, __m512i s) { return s; });
    __m512i colours[kRegisters];
    for (int i = 0;; i += 64)
    {
        const bool last = i >= n - 64;
        if (last)
            i = n - 64;
        look.Get(_mm512_loadu_si512(index + i), index[i], colours);
        for (int h = 0; h < kRegisters; ++h)
            _mm512_storeu_si512(d + i + kLanes * h, colours[h]);
        if (last)
            return;
    }
}

// One span in a call of its own, for rows long enough to pay for the lookup's start.
inline void Put16(uint16_t* d, const uint8_t* index, int n, KPlanes& p)
{
    KLookup<uint16_t> look(p);
    Put(look, d, index, n);
}

inline void Put32(uint32_t* d, const uint8_t* index, int n, KPlanes& p)
{
    KLookup<uint32_t> look(p);
    Put(look, d, index, n);
}

// The sprite walks the routines call: a whole sprite in one call at this level, its runs sharing
// one lookup (most rows are a few runs, and a call per run cost more than the run's pixels). The
// walk and its pieces are inlined into each (flattened; the pieces always inline). The 16-bit
// blends take 565's or 555's blend mask only.
template <class Pixel>
inline __attribute__((flatten)) void PlainSprite(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                                                 int g, KPlanes& p)
{
    KLookup<Pixel> look(p);
    const auto piece = [&](Pixel* d, const uint8_t* index, int n, uint32_t)
                           __attribute__((always_inline)) { Put(look, d, index, n); };
    Lanes512::WalkSpriteRuns<Pixel>(target, node, clip, g, piece);
}

// Runs of alpha 255 as they are, the others mix16(d, s, alpha >> 3).
inline __attribute__((flatten)) void AlphaSprite16(const KDrawTarget& target, const KDrawNode& node,
                                                   const KClipper& clip, int g, KPlanes& p, uint32_t M)
{
    const KMask mask = Mask16<5>(M);
    KLookup<uint16_t> look(p);
    const auto piece = [&](uint16_t* d, const uint8_t* index, int n, uint32_t a) __attribute__((always_inline)) {
        if (a == 255)
            return Put(look, d, index, n);
        const uint32_t L  = a >> 3;
        const __m512i  wd = _mm512_set1_epi16(static_cast<short>(32 - L));
        const __m512i  ws = _mm512_set1_epi16(static_cast<short>(L));
        Indexed<true>(d, index, n, look, [&](__m512i dv, __m512i s) {
            return Join16<5>(Side16<5>(dv, wd, mask), Side16<5>(s, ws, mask), mask);
        });
    };
    Lanes512::WalkSpriteRuns<uint16_t>(target, node, clip, g, piece);
}

// Runs of alpha 200 and more as they are, the others a quarter of the sprite over three quarters
// of the canvas.
inline __attribute__((flatten)) void QuarterSprite16(const KDrawTarget& target, const KDrawNode& node,
                                                     const KClipper& clip, int g, KPlanes& p, uint32_t M)
{
    const KMask   mask  = Mask16<2>(M);
    const __m512i three = _mm512_set1_epi16(3), one = _mm512_set1_epi16(1);
    KLookup<uint16_t> look(p);
    const auto piece = [&](uint16_t* d, const uint8_t* index, int n, uint32_t a) __attribute__((always_inline)) {
        if (a >= 200)
            return Put(look, d, index, n);
        Indexed<true>(d, index, n, look, [&](__m512i dv, __m512i s) {
            return Join16<2>(Side16<2>(dv, three, mask), Side16<2>(s, one, mask), mask);
        });
    };
    Lanes512::WalkSpriteRuns<uint16_t>(target, node, clip, g, piece);
}

// mix16(colour, s, amount) over every run, amount below 32.
inline __attribute__((flatten)) void TintSprite16(const KDrawTarget& target, const KDrawNode& node,
                                                  const KClipper& clip, int g, KPlanes& p, uint32_t colour,
                                                  uint32_t amount, uint32_t M)
{
    const KMask   mask = Mask16<5>(M);
    const KSide   tint = Side16<5>(_mm512_set1_epi16(static_cast<short>(colour)),
                                 _mm512_set1_epi16(static_cast<short>(32 - amount)), mask);
    const __m512i ws   = _mm512_set1_epi16(static_cast<short>(amount));
    KLookup<uint16_t> look(p);
    const auto piece = [&](uint16_t* d, const uint8_t* index, int n, uint32_t) __attribute__((always_inline)) {
        Indexed<false>(d, index, n, look,
                       [&](__m512i, __m512i s) { return Join16<5>(tint, Side16<5>(s, ws, mask), mask); });
    };
    Lanes512::WalkSpriteRuns<uint16_t>(target, node, clip, g, piece);
}

// Runs of alpha 255 as they are, the others sprite32(d, s, alpha).
inline __attribute__((flatten)) void AlphaSprite32(const KDrawTarget& target, const KDrawNode& node,
                                                   const KClipper& clip, int g, KPlanes& p)
{
    KLookup<uint32_t> look(p);
    const auto piece = [&](uint32_t* d, const uint8_t* index, int n, uint32_t a) __attribute__((always_inline)) {
        if (a >= 255)
            return Put(look, d, index, n);
        const __m512i wd = _mm512_set1_epi16(static_cast<short>(255 - a));
        const __m512i ws = _mm512_set1_epi16(static_cast<short>(a));
        Indexed<true>(d, index, n, look, [&](__m512i dv, __m512i s) { return Mix32<8>(dv, s, wd, ws); });
    };
    Lanes512::WalkSpriteRuns<uint32_t>(target, node, clip, g, piece);
}

inline __attribute__((flatten)) void QuarterSprite32(const KDrawTarget& target, const KDrawNode& node,
                                                     const KClipper& clip, int g, KPlanes& p)
{
    const __m512i three = _mm512_set1_epi16(3), one = _mm512_set1_epi16(1);
    KLookup<uint32_t> look(p);
    const auto piece = [&](uint32_t* d, const uint8_t* index, int n, uint32_t a) __attribute__((always_inline)) {
        if (a >= 200)
            return Put(look, d, index, n);
        Indexed<true>(d, index, n, look, [&](__m512i dv, __m512i s) { return Mix32<2>(dv, s, three, one); });
    };
    Lanes512::WalkSpriteRuns<uint32_t>(target, node, clip, g, piece);
}

// mix32(tint, s, amount) over every run, amount below 32.
inline __attribute__((flatten)) void TintSprite32(const KDrawTarget& target, const KDrawNode& node,
                                                  const KClipper& clip, int g, KPlanes& p, uint32_t tint,
                                                  uint32_t amount)
{
    const __m512i tints = _mm512_set1_epi32(static_cast<int>(tint));
    const __m512i wd    = _mm512_set1_epi16(static_cast<short>(32 - amount));
    const __m512i ws    = _mm512_set1_epi16(static_cast<short>(amount));
    KLookup<uint32_t> look(p);
    const auto piece = [&](uint32_t* d, const uint8_t* index, int n, uint32_t) __attribute__((always_inline)) {
        Indexed<false>(d, index, n, look, [&](__m512i, __m512i s) { return Mix32<5>(tints, s, wd, ws); });
    };
    Lanes512::WalkSpriteRuns<uint32_t>(target, node, clip, g, piece);
}

// x / 255 on 16-bit lanes, exact for x up to 255 x 255.
__attribute__((always_inline)) inline __m512i Div255(__m512i x)
{
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_add_epi16(x, _mm512_set1_epi16(1)), _mm512_srli_epi16(x, 8)), 8);
}

// The alpha image's blend of 32-bit source pixels with an overall alpha A of 1 to 255: a source alpha
// of 0 keeps the canvas pixel, a level l = A x source alpha / 255 of 255 takes the source pixel as it
// is, any other gives blend32(d, p, l).
inline void AlphaImage32(uint32_t* d, const uint32_t* s, int n, uint32_t A)
{
    const __m512i overall = _mm512_set1_epi32(static_cast<int>(A)), zero = _mm512_setzero_si512();
    const __m512i full = _mm512_set1_epi16(255);
    for (int i = 0; i < n; i += 16)
    {
        const __mmask16 lanes  = First16(n - i);
        const __m512i   source = _mm512_maskz_loadu_epi32(lanes, s + i);
        const __m512i   dv     = _mm512_maskz_loadu_epi32(lanes, d + i);
        const __m512i   sa     = _mm512_srli_epi32(source, 24);
        const __m512i   c      = _mm512_mullo_epi32(sa, overall);
        const __m512i   l      = _mm512_srli_epi32(
            _mm512_add_epi32(_mm512_add_epi32(c, _mm512_set1_epi32(1)), _mm512_srli_epi32(c, 8)), 8);
        // Each pixel's level over its four channel lanes, as the byte unpacks below order them.
        const __m512i both   = _mm512_or_si512(l, _mm512_slli_epi32(l, 16));
        const __m512i lLow   = _mm512_unpacklo_epi32(both, both), lHigh = _mm512_unpackhi_epi32(both, both);
        const __m512i low    = Div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(source, zero), lLow),
                                                       _mm512_mullo_epi16(_mm512_unpacklo_epi8(dv, zero),
                                                                          _mm512_sub_epi16(full, lLow))));
        const __m512i high   = Div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(source, zero), lHigh),
                                                       _mm512_mullo_epi16(_mm512_unpackhi_epi8(dv, zero),
                                                                          _mm512_sub_epi16(full, lHigh))));
        const __m512i blended = _mm512_or_si512(_mm512_packus_epi16(low, high),
                                                _mm512_set1_epi32(static_cast<int>(0xFF000000)));
        const __mmask16 kept   = _mm512_cmpeq_epi32_mask(sa, zero);
        const __mmask16 copied = _mm512_cmpeq_epi32_mask(l, _mm512_set1_epi32(255));
        _mm512_mask_storeu_epi32(
            d + i, lanes, _mm512_mask_blend_epi32(kept, _mm512_mask_blend_epi32(copied, blended, source), dv));
    }
}

// The same on 16 bits with a 565 or 555 blend mask: c = source alpha x A; below 256 the canvas pixel
// stays, otherwise mix16(d, the source's low 16 bits, c >> 11).
inline void AlphaImage16(uint16_t* d, const uint32_t* s, int n, uint32_t A, uint32_t M)
{
    const KMask   mask    = Mask16<5>(M);
    const __m512i overall = _mm512_set1_epi16(static_cast<short>(A)), full = _mm512_set1_epi16(32);
    for (int i = 0; i < n; i += 32)
    {
        const int       left  = n - i;
        const __mmask32 lanes = First32(left);
        const __m512i   first = _mm512_maskz_loadu_epi32(First16(left), s + i);
        const __m512i   second = _mm512_maskz_loadu_epi32(First16(left > 16 ? left - 16 : 0), s + i + 16);
        const __m512i   k = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi32_epi16(first)),
                                               _mm512_cvtepi32_epi16(second), 1);
        const __m512i   alpha = _mm512_inserti64x4(
            _mm512_castsi256_si512(_mm512_cvtepi32_epi16(_mm512_srli_epi32(first, 24))),
            _mm512_cvtepi32_epi16(_mm512_srli_epi32(second, 24)), 1);
        const __m512i   dv    = _mm512_maskz_loadu_epi16(lanes, d + i);
        const __m512i   c     = _mm512_mullo_epi16(alpha, overall);
        const __m512i   L     = _mm512_srli_epi16(c, 11);
        const __m512i   mixed = Join16<5>(Side16<5>(dv, _mm512_sub_epi16(full, L), mask), Side16<5>(k, L, mask), mask);
        const __mmask32 kept  = _mm512_cmplt_epu16_mask(c, _mm512_set1_epi16(256));
        _mm512_mask_storeu_epi16(d + i, lanes, _mm512_mask_blend_epi16(kept, mixed, dv));
    }
}

// shade(destination lanes) over the n pixels of a span, a register at a time.
template <class Pixel, class Shade>
__attribute__((always_inline)) inline void Span(Pixel* d, int n, Shade shade)
{
    constexpr int kLanes = 64 / sizeof(Pixel);
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        _mm512_storeu_si512(d + i, shade(_mm512_loadu_si512(d + i)));
    if (i < n)
        StorePart(d + i, shade(LoadPart(d + i, n - i)), n - i);
}

// blend32(d, c, a) per channel: (c x a + d x (255 - a)) / 255, c x a given in `share`.
inline void ClearAlpha32(uint32_t* d, int n, uint32_t c, uint32_t a)
{
    const __m512i zero  = _mm512_setzero_si512();
    const __m512i share = _mm512_mullo_epi16(_mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int>(c)), zero),
                                             _mm512_set1_epi16(static_cast<short>(a)));
    const __m512i rest  = _mm512_set1_epi16(static_cast<short>(255 - a));
    const __m512i top   = _mm512_set1_epi32(static_cast<int>(0xFF000000));
    Span(d, n, [&](__m512i dv) {
        const __m512i low  = Div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(dv, zero), rest), share));
        const __m512i high = Div255(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(dv, zero), rest), share));
        return _mm512_or_si512(_mm512_packus_epi16(low, high), top);
    });
}

// mix16(d, k, L), L below 32, with a 565 or 555 blend mask.
inline void ClearAlpha16(uint16_t* d, int n, uint32_t k, uint32_t L, uint32_t M)
{
    const KMask   mask   = Mask16<5>(M);
    const KSide   colour = Side16<5>(_mm512_set1_epi16(static_cast<short>(k)), _mm512_set1_epi16(static_cast<short>(L)),
                                    mask);
    const __m512i rest   = _mm512_set1_epi16(static_cast<short>(32 - L));
    Span(d, n, [&](__m512i dv) { return Join16<5>(Side16<5>(dv, rest, mask), colour, mask); });
}

// L out of 32 of each pixel.
inline void Fade32(uint32_t* d, int n, uint32_t L)
{
    const __m512i zero = _mm512_setzero_si512(), level = _mm512_set1_epi16(static_cast<short>(L));
    const __m512i top  = _mm512_set1_epi32(static_cast<int>(0xFF000000));
    Span(d, n, [&](__m512i dv) {
        const __m512i low  = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(dv, zero), level), 5);
        const __m512i high = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(dv, zero), level), 5);
        return _mm512_or_si512(_mm512_packus_epi16(low, high), top);
    });
}

inline void Fade16(uint16_t* d, int n, uint32_t L, uint32_t M)
{
    const KMask   mask  = Mask16<5>(M);
    const __m512i level = _mm512_set1_epi16(static_cast<short>(L)), zero = _mm512_setzero_si512();
    const KSide   none  = {zero, zero, zero};
    Span(d, n, [&](__m512i dv) { return Join16<5>(Side16<5>(dv, level, mask), none, mask); });
}
}
}

#pragma GCC diagnostic pop
#pragma GCC pop_options
