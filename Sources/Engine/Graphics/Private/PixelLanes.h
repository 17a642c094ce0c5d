#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "PixelBlend.h"

// The blends of KPixelBlend.h on several pixels at once with SSE2, giving the same pixels: eight
// 16-bit pixels or four 32-bit ones per step. A file that includes this header switches SSE2 on
// before its first include (the x86 build's default instruction set predates it).

template <int N>
using KLanes = std::integral_constant<int, N>;

// The pixels of a step: 16 bytes, or the low 8 of a register.
template <class Pixel, int N>
inline __m128i LoadLanes(const Pixel* p, KLanes<N>)
{
    static_assert(N * sizeof(Pixel) == 16 || N * sizeof(Pixel) == 8, "a step is 16 or 8 bytes");
    if constexpr (N * sizeof(Pixel) == 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    else
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

template <class Pixel, int N>
inline void StoreLanes(Pixel* p, __m128i v, KLanes<N>)
{
    static_assert(N * sizeof(Pixel) == 16 || N * sizeof(Pixel) == 8, "a step is 16 or 8 bytes");
    if constexpr (N * sizeof(Pixel) == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// block(destination lanes, first pixel, lane count) over a span of n pixels in steps of 16 bytes,
// then one of 8; one(pixel, index) for the few pixels left, or for all of them without lanes.
// block must read its other inputs for the given lanes only: a span may end where the memory does.
template <class Pixel, class Block, class One>
inline void ForEachLanes(Pixel* d, int n, bool lanes, Block block, One one)
{
    constexpr int kFull = 16 / sizeof(Pixel);
    constexpr int kHalf = kFull / 2;
    int i = 0;
    if (lanes)
    {
        for (; i + kFull <= n; i += kFull)
            StoreLanes(d + i, block(LoadLanes(d + i, KLanes<kFull>()), i, KLanes<kFull>()), KLanes<kFull>());
        if (i + kHalf <= n)
        {
            StoreLanes(d + i, block(LoadLanes(d + i, KLanes<kHalf>()), i, KLanes<kHalf>()), KLanes<kHalf>());
            i += kHalf;
        }
        // Less than half a step is left: a loop of known short bound, which the compiler writes out.
        for (int left = kHalf - 1; left > 0 && i < n; --left, ++i)
            d[i] = one(d[i], i);
        return;
    }
    for (; i < n; ++i)
        d[i] = one(d[i], i);
}

// colour(index) gives a 32-bit pixel.
template <class Colour>
inline __m128i Gather32(Colour colour, const uint8_t* index, KLanes<4>)
{
    return _mm_setr_epi32(static_cast<int>(colour(index[0])), static_cast<int>(colour(index[1])),
                          static_cast<int>(colour(index[2])), static_cast<int>(colour(index[3])));
}

template <class Colour>
inline __m128i Gather32(Colour colour, const uint8_t* index, KLanes<2>)
{
    return _mm_setr_epi32(static_cast<int>(colour(index[0])), static_cast<int>(colour(index[1])), 0, 0);
}

// True when all 16 bytes are equal.
inline bool AllEqual(__m128i bytes)
{
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_srli_si128(bytes, 1))) & 0x7FFF) == 0x7FFF;
}

inline void Fill16(uint16_t* d, int n, uint16_t k)
{
    const __m128i lanes = _mm_set1_epi16(static_cast<short>(k));
    ForEachLanes(d, n, true, [&](__m128i, int, auto) { return lanes; }, [&](uint16_t, int) { return k; });
}

inline void Fill32(uint32_t* d, int n, uint32_t c)
{
    const __m128i lanes = _mm_set1_epi32(static_cast<int>(c));
    ForEachLanes(d, n, true, [&](__m128i, int, auto) { return lanes; }, [&](uint32_t, int) { return c; });
}

// Four palette colours in the low lanes; the indices come as one 32-bit load, taken apart in
// registers, so that each pixel costs one palette load.
inline __m128i Colours4x16(const uint16_t* palette, const uint8_t* index)
{
    uint32_t q;
    memcpy(&q, index, sizeof(q));
    __m128i v = _mm_cvtsi32_si128(palette[q & 0xFF]);
    v = _mm_insert_epi16(v, palette[(q >> 8) & 0xFF], 1);
    v = _mm_insert_epi16(v, palette[(q >> 16) & 0xFF], 2);
    return _mm_insert_epi16(v, palette[q >> 24], 3);
}

inline __m128i Colours8x16(const uint16_t* palette, const uint8_t* index)
{
    return _mm_unpacklo_epi64(Colours4x16(palette, index), Colours4x16(palette, index + 4));
}

// Palette colours of the next indices, in the lanes of a step.
inline __m128i Gather16(const uint16_t* palette, const uint8_t* index, KLanes<8>)
{
    return Colours8x16(palette, index);
}

inline __m128i Gather16(const uint16_t* palette, const uint8_t* index, KLanes<4>)
{
    return Colours4x16(palette, index);
}

inline __m128i Broadcast(uint16_t k)
{
    return _mm_set1_epi16(static_cast<short>(k));
}

inline __m128i Broadcast(uint32_t c)
{
    return _mm_set1_epi32(static_cast<int>(c));
}

// The 16 indices of a span's last fill and their colour.
struct KFill
{
    __m128i indices;
    __m128i colours;
};

template <class Pixel>
inline void FillStep(Pixel* d, const KFill& fill)
{
    constexpr int kLanes = 16 / sizeof(Pixel);
    for (int j = 0; j < 16; j += kLanes)
        StoreLanes(d + j, fill.colours, KLanes<kLanes>());
}

// 16 pixels of 16 indices: put(d, index) with the colours one by one, or, when the indices are all
// one, a fill, whose colour is made again only when the index changes. True for a fill.
template <class Pixel, class Colour, class Put>
inline bool PutStep(Pixel* d, const uint8_t* index, Colour colour, Put put, KFill& fill)
{
    const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index));
    if (!AllEqual(indices))
    {
        put(d, index);
        return false;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(indices, fill.indices)) != 0xFFFF)
        fill = {indices, Broadcast(colour(index[0]))};
    FillStep(d, fill);
    return true;
}

// The colours of n indices in steps of 16, the last step overlapping the one before it where n is
// not a multiple of 16 (it writes the same colours again; no step reads past the span); short
// spans go to small(d, index, n).
template <class Pixel, class Colour, class Put, class Small>
inline void PutIndexed(Pixel* d, const uint8_t* index, int n, Colour colour, Put put, Small small)
{
    if (n < 16)
        return small(d, index, n);
    KFill fill = {_mm_set1_epi8(static_cast<char>(index[0])), Broadcast(colour(index[0]))};
    for (int i = 0; i + 16 <= n;)
    {
        const bool filled = PutStep(d + i, index + i, colour, put, fill);
        i += 16;
        // Along a run of one index each further step is one comparison and the stores.
        if (filled)
            for (; i + 16 <= n &&
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(index + i)),
                                                    fill.indices)) == 0xFFFF;
                 i += 16)
                FillStep(d + i, fill);
    }
    if (n % 16)
        PutStep(d + n - 16, index + n - 16, colour, put, fill);
}

inline void PutIndexed16(uint16_t* d, const uint8_t* index, int n, const uint16_t* palette)
{
    PutIndexed(
        d, index, n, [palette](uint8_t i) { return palette[i]; },
        [palette](uint16_t* to, const uint8_t* from) {
            StoreLanes(to, Colours8x16(palette, from), KLanes<8>());
            StoreLanes(to + 8, Colours8x16(palette, from + 8), KLanes<8>());
        },
        [palette](uint16_t* to, const uint8_t* from, int count) {
            if (count >= 8)
            {
                StoreLanes(to, Colours8x16(palette, from), KLanes<8>());
                StoreLanes(to + count - 8, Colours8x16(palette, from + count - 8), KLanes<8>());
            }
            else if (count >= 4)
            {
                StoreLanes(to, Colours4x16(palette, from), KLanes<4>());
                StoreLanes(to + count - 4, Colours4x16(palette, from + count - 4), KLanes<4>());
            }
            else
                for (int i = 0; i < count; ++i)
                    to[i] = palette[from[i]];
        });
}

// colour(index) gives the 32-bit pixel of an index.
template <class Colour>
inline void PutIndexed32(uint32_t* d, const uint8_t* index, int n, Colour colour)
{
    const auto each = [colour](uint32_t* to, const uint8_t* from, int count) {
        for (int i = 0; i < count; ++i)
            to[i] = colour(from[i]);
    };
    PutIndexed(
        d, index, n, colour, [&each](uint32_t* to, const uint8_t* from) { each(to, from, 16); }, each);
}

// The highest of n indices.
inline int HighestIndex(const uint8_t* index, int n)
{
    if (n < 16)
    {
        int top = 0;
        for (int i = 0; i < n; ++i)
            top = index[i] > top ? index[i] : top;
        return top;
    }
    __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + n - 16));
    for (int i = 0; i + 16 < n; i += 16)
        top = _mm_max_epu8(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + i)));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 8));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 4));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 2));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 1));
    return _mm_cvtsi128_si32(top) & 0xFF;
}

// A palette's 32-bit pixels, pixel(i) for entry i, made up to the highest index the spans have
// brought so far: a palette has only as many entries as its pictures use, and nothing past them is
// read.
template <class Pixel>
class KPaletteTable
{
public:
    explicit KPaletteTable(Pixel pixel) : m_pixel(pixel), m_nKnown(0) {}

    // The entries of the n indices, before they are looked up.
    void Cover(const uint8_t* index, int n)
    {
        if (m_nKnown == 256 || n <= 0)
            return;
        const int count = HighestIndex(index, n) + 1;
        for (; m_nKnown < count; ++m_nKnown)
            m_table[m_nKnown] = m_pixel(m_nKnown);
    }
    uint32_t operator[](uint8_t i) const { return m_table[i]; }

private:
    Pixel    m_pixel;
    int      m_nKnown;
    uint32_t m_table[256];
};

// 16-bit pixels: per channel (d x wd + s x ws) >> K with wd + ws at most 2^K (K of 5 or 2), as the
// spread form computes it. Red and green are shifted down by K, blue stays, so each channel's
// weighted sum fits in its 16-bit lane and lands on the channel's own bits (red and green) or K
// bits above them (blue).
template <int K>
struct KMask16
{
    __m128i red;     // red and green masks shifted down by K
    __m128i green;
    __m128i blue;
    __m128i redUp;   // the channel masks in place
    __m128i greenUp;
    __m128i spare;   // bits outside every channel (the top bit of 555)
};

// False for a blend mask other than 565's and 555's: those pixels take the one-pixel blends.
template <int K>
inline bool Mask16For(uint32_t M, KMask16<K>& mask)
{
    if (M != 0x07E0F81Fu && M != 0x03E07C1Fu)
    {
        mask = KMask16<K>{};
        return false;
    }
    const int red   = static_cast<int>(M & 0xFFE0);
    const int green = static_cast<int>(M >> 16);
    mask.red     = _mm_set1_epi16(static_cast<short>(red >> K));
    mask.green   = _mm_set1_epi16(static_cast<short>(green >> K));
    mask.blue    = _mm_set1_epi16(0x1F);
    mask.redUp   = _mm_set1_epi16(static_cast<short>(red));
    mask.greenUp = _mm_set1_epi16(static_cast<short>(green));
    mask.spare   = _mm_set1_epi16(static_cast<short>(~(red | green | 0x1F)));
    return true;
}

// One side of a blend: its channels times its weights.
struct KSide16
{
    __m128i red;
    __m128i green;
    __m128i blue;
};

template <int K>
inline KSide16 Side16(__m128i p, __m128i weight, const KMask16<K>& m)
{
    const __m128i down = _mm_srli_epi16(p, K);
    return {_mm_mullo_epi16(_mm_and_si128(down, m.red), weight), _mm_mullo_epi16(_mm_and_si128(down, m.green), weight),
            _mm_mullo_epi16(_mm_and_si128(p, m.blue), weight)};
}

template <int K>
inline __m128i Join16(const KSide16& a, const KSide16& b, const KMask16<K>& m)
{
    const __m128i red   = _mm_and_si128(_mm_add_epi16(a.red, b.red), m.redUp);
    const __m128i green = _mm_and_si128(_mm_add_epi16(a.green, b.green), m.greenUp);
    const __m128i blue  = _mm_srli_epi16(_mm_add_epi16(a.blue, b.blue), K);
    return _mm_or_si128(_mm_or_si128(red, green), blue);
}

template <int K>
inline __m128i Join16(const KSide16& a, const KMask16<K>& m)
{
    return Join16(a, {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()}, m);
}

// 32-bit pixels: each 8-bit channel in a 16-bit lane, two pixels per register half.
inline __m128i Low32(__m128i p)
{
    return _mm_unpacklo_epi8(p, _mm_setzero_si128());
}

inline __m128i High32(__m128i p)
{
    return _mm_unpackhi_epi8(p, _mm_setzero_si128());
}

// Back to pixels, 0xFF in the top byte.
inline __m128i Pack32(__m128i low, __m128i high)
{
    return _mm_or_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(static_cast<int>(0xFF000000)));
}

// Per channel (d x wd + s x ws) >> K, the weights in 16-bit lanes; sums stay below 2^16.
template <int K>
inline __m128i Mix32Lanes(__m128i d, __m128i s, __m128i wd, __m128i ws)
{
    const __m128i low  = _mm_add_epi16(_mm_mullo_epi16(Low32(d), wd), _mm_mullo_epi16(Low32(s), ws));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(High32(d), wd), _mm_mullo_epi16(High32(s), ws));
    return Pack32(_mm_srli_epi16(low, K), _mm_srli_epi16(high, K));
}

// Widen565 of 16-bit pixels in the low lanes.
inline __m128i Widen565Lanes(__m128i p)
{
    const __m128i x     = _mm_unpacklo_epi16(p, _mm_setzero_si128());
    const __m128i red   = _mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0xF800)), 8);
    const __m128i green = _mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0x07E0)), 5);
    const __m128i blue  = _mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0x001F)), 3);
    return _mm_or_si128(_mm_or_si128(red, green), _mm_or_si128(blue, _mm_set1_epi32(static_cast<int>(0xFF000000))));
}

inline __m128i Load565(const uint16_t* s, KLanes<4>)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
}

inline __m128i Load565(const uint16_t* s, KLanes<2>)
{
    uint32_t two;
    memcpy(&two, s, sizeof(two));
    return _mm_cvtsi32_si128(static_cast<int>(two));
}

inline void Widen565Row(uint32_t* d, const uint16_t* s, int n)
{
    ForEachLanes(d, n, true, [&](__m128i, int i, auto width) { return Widen565Lanes(Load565(s + i, width)); },
        [&](uint32_t, int i) { return Widen565(s[i]); });
}

// Div255 on 16-bit lanes: (x + 1 + (x >> 8)) >> 8, exact for x up to 255 x 255.
inline __m128i Div255Lanes(__m128i x)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
