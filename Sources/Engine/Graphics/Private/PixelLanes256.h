#pragma once

#include <cstdint>
#include <type_traits>

#include <immintrin.h>

#include "DrawTarget.h"
#include "KConvertedFrames.h"
#include "PixelBlend.h"

// The sprite walks of the AVX2 level, over frames converted to the canvas's pixels (KConvertedFrames):
// opaque pieces are copies or fills, 32 bytes a step, and blended ones mix 16 16-bit or 8 32-bit pixels
// per register with the arithmetic of PixelLanes.h, so they give the same pixels. The drawing routines call
// these only where g_ProcessorLevel() offers AVX2; everything here is private to the file that includes
// it (the code is built for that level only, so nothing of it may be shared).
#pragma GCC push_options
#pragma GCC target("avx2")

namespace
{
namespace Lanes256
{
#define LANES_INLINE inline __attribute__((always_inline))

LANES_INLINE __m256i Load(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

LANES_INLINE void Store(void* p, __m256i v)
{
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

LANES_INLINE __m128i Load16(const void* p)
{
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

LANES_INLINE void Store16(void* p, __m128i v)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// n pixels from s: whole steps, the last moved back to end with the piece (it copies some pixels
// again); pieces shorter than a step in two overlapping moves of the widest size that fits.
template <class Pixel>
LANES_INLINE void Copy(Pixel* d, const Pixel* s, int n)
{
    const int bytes = n * static_cast<int>(sizeof(Pixel));
    char* const       to   = reinterpret_cast<char*>(d);
    const char* const from = reinterpret_cast<const char*>(s);
    if (bytes >= 32)
    {
        for (int i = 0; i < bytes - 32; i += 32)
            Store(to + i, Load(from + i));
        Store(to + bytes - 32, Load(from + bytes - 32));
    }
    else if (bytes >= 16)
    {
        const __m128i first = Load16(from), last = Load16(from + bytes - 16);
        Store16(to, first);
        Store16(to + bytes - 16, last);
    }
    else if (bytes >= 8)
    {
        uint64_t first, last;
        __builtin_memcpy(&first, from, 8);
        __builtin_memcpy(&last, from + bytes - 8, 8);
        __builtin_memcpy(to, &first, 8);
        __builtin_memcpy(to + bytes - 8, &last, 8);
    }
    else
        for (int i = 0; i < n; ++i)
            d[i] = s[i];
}

// n pixels of one colour, as Copy moves them.
template <class Pixel>
LANES_INLINE void Fill(Pixel* d, Pixel c, int n)
{
    const int bytes = n * static_cast<int>(sizeof(Pixel));
    char* const   to    = reinterpret_cast<char*>(d);
    const __m256i lanes = sizeof(Pixel) == 2 ? _mm256_set1_epi16(static_cast<short>(c))
                                             : _mm256_set1_epi32(static_cast<int>(c));
    if (bytes >= 32)
    {
        for (int i = 0; i < bytes - 32; i += 32)
            Store(to + i, lanes);
        Store(to + bytes - 32, lanes);
    }
    else if (bytes >= 16)
    {
        Store16(to, _mm256_castsi256_si128(lanes));
        Store16(to + bytes - 16, _mm256_castsi256_si128(lanes));
    }
    else
        for (int i = 0; i < n; ++i)
            d[i] = c;
}

// A piece's own pixels, or its one colour, as Blend reads them.
template <class Pixel>
struct KPixels
{
    const Pixel* s;
    LANES_INLINE __m256i At(int i) const { return Load(s + i); }
    LANES_INLINE __m256i Masked(__m256i lanes) const
    {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(s), lanes);
    }
    LANES_INLINE Pixel One(int i) const { return s[i]; }
};

template <class Pixel>
struct KColour
{
    Pixel   c;
    __m256i lanes;
    explicit KColour(Pixel colour)
        : c(colour), lanes(sizeof(Pixel) == 2 ? _mm256_set1_epi16(static_cast<short>(colour))
                                              : _mm256_set1_epi32(static_cast<int>(colour)))
    {
    }
    LANES_INLINE __m256i At(int) const { return lanes; }
    LANES_INLINE __m256i Masked(__m256i) const { return lanes; }
    LANES_INLINE Pixel One(int) const { return c; }
};

// shade(destination lanes, source lanes) over n pixels, one register a step, in order: the last step,
// moved back to end with the piece, is worked out from the canvas as it was before the step before it
// is stored, so no pixel is blended twice. Pieces shorter than a register go through masked loads and
// stores of 32-bit lanes; a 16-bit piece's odd last pixel through one(destination pixel, source pixel).
template <class Pixel, class Source, class Shade, class One>
LANES_INLINE void Blend(Pixel* d, const Source& s, int n, Shade shade, One one)
{
    constexpr int kLanes = 32 / sizeof(Pixel);
    if (n >= kLanes)
    {
        int i = 0;
        for (; i + 2 * kLanes <= n; i += kLanes)
            Store(d + i, shade(Load(d + i), s.At(i)));
        const __m256i last = shade(Load(d + n - kLanes), s.At(n - kLanes));
        if (i < n - kLanes)
            Store(d + i, shade(Load(d + i), s.At(i)));
        Store(d + n - kLanes, last);
        return;
    }
    const int words = n * static_cast<int>(sizeof(Pixel)) / 4;
    if (words > 0)
    {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(words), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        int* const    to    = reinterpret_cast<int*>(d);
        _mm256_maskstore_epi32(to, lanes, shade(_mm256_maskload_epi32(to, lanes), s.Masked(lanes)));
    }
    if (sizeof(Pixel) == 2 && (n & 1))
        d[n - 1] = one(d[n - 1], s.One(n - 1));
}

// blend(source) for a piece of its own pixels s, or of one colour c.
template <class Pixel, class Blended>
LANES_INLINE void ForSource(const Pixel* s, Pixel c, bool fill, Blended blend)
{
    if (fill)
        blend(KColour<Pixel>(c));
    else
        blend(KPixels<Pixel>{s});
}

// The 16-bit blend of PixelLanes.h (KMask16, Side16, Join16) on 16 pixels.
struct KMask
{
    __m256i red, green, blue, redUp, greenUp;
};

template <int K>
LANES_INLINE KMask Mask16(uint32_t M)
{
    const int red   = static_cast<int>(M & 0xFFE0);
    const int green = static_cast<int>(M >> 16);
    return {_mm256_set1_epi16(static_cast<short>(red >> K)), _mm256_set1_epi16(static_cast<short>(green >> K)),
            _mm256_set1_epi16(0x1F), _mm256_set1_epi16(static_cast<short>(red)),
            _mm256_set1_epi16(static_cast<short>(green))};
}

struct KSide
{
    __m256i red, green, blue;
};

template <int K>
LANES_INLINE KSide Side16(__m256i p, __m256i weight, const KMask& m)
{
    const __m256i down = _mm256_srli_epi16(p, K);
    return {_mm256_mullo_epi16(_mm256_and_si256(down, m.red), weight),
            _mm256_mullo_epi16(_mm256_and_si256(down, m.green), weight),
            _mm256_mullo_epi16(_mm256_and_si256(p, m.blue), weight)};
}

template <int K>
LANES_INLINE __m256i Join16(const KSide& a, const KSide& b, const KMask& m)
{
    const __m256i red   = _mm256_and_si256(_mm256_add_epi16(a.red, b.red), m.redUp);
    const __m256i green = _mm256_and_si256(_mm256_add_epi16(a.green, b.green), m.greenUp);
    const __m256i blue  = _mm256_srli_epi16(_mm256_add_epi16(a.blue, b.blue), K);
    return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

// 32-bit pixels: per channel (d x wd + s x ws) >> K in 16-bit lanes, 0xFF in the top byte.
template <int K>
LANES_INLINE __m256i Mix32(__m256i d, __m256i s, __m256i wd, __m256i ws)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low  = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), wd),
                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), ws));
    const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), wd),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), ws));
    return _mm256_or_si256(_mm256_packus_epi16(_mm256_srli_epi16(low, K), _mm256_srli_epi16(high, K)),
                           _mm256_set1_epi32(static_cast<int>(0xFF000000)));
}

// Hands each visible part of the converted frame's pieces to shade(destination, its pixels, its one
// colour, fill, n, alpha): a piece of one colour has no pixels of its own. The piece's alpha is scaled
// by the overall alpha g as the run walk does; the frame is converted down to the clip's last row.
// Frames not cut on either side skip the pieces' clipping. kReads: the shade reads the canvas.
template <bool kReads, class Pixel, class Shade>
LANES_INLINE void WalkPieces(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip, int g,
                             const KConvertedFrame& frame, Shade shade)
{
    const Pixel* const colours = static_cast<const Pixel*>(frame.colours);
    const int          left    = clip.nLeft;
    const int          right   = clip.nLeft + clip.nWidth;
    const int          bottom  = clip.nTop + clip.nHeight < node.m_nHeight ? clip.nTop + clip.nHeight : node.m_nHeight;
    const auto rows = [&](auto whole) __attribute__((always_inline)) {
        for (int row = clip.nTop; row < bottom; ++row)
        {
            Pixel* const line = target.Row<Pixel>(node.m_nY + row) + node.m_nX;
            // The canvas row below is asked for now: rows lie a pitch apart, and the start of each
            // would otherwise wait on memory.
            if (kReads && row + 1 < bottom)
                for (int x = left; x < right; x += 64 / static_cast<int>(sizeof(Pixel)))
                    _mm_prefetch(reinterpret_cast<const char*>(line) + target.nPitch + x * sizeof(Pixel), _MM_HINT_T0);
            const KFramePiece* const end = frame.pieces + frame.rowFirst[row + 1];
            for (const KFramePiece* piece = frame.pieces + frame.rowFirst[row]; piece < end; ++piece)
            {
                int from = piece->column, to = piece->column + piece->count;
                if (!whole)
                {
                    from = from > left ? from : left;
                    to   = to < right ? to : right;
                    if (from >= to)
                        continue;
                }
                const uint32_t a    = g < 254 ? (piece->alpha * static_cast<uint32_t>(g)) >> 8 : piece->alpha;
                const bool     fill = piece->fill != 0;
                shade(line + from, colours + (fill ? 0 : piece->first + (from - piece->column)),
                      static_cast<Pixel>(piece->first), fill, to - from, a);
            }
        }
    };
    if (left == 0 && right == node.m_nWidth)
        rows(std::true_type());
    else
        rows(std::false_type());
}

// The pixels of a piece as they are.
template <class Pixel>
LANES_INLINE void Put(Pixel* d, const Pixel* s, Pixel c, bool fill, int n)
{
    if (fill)
        Fill(d, c, n);
    else
        Copy(d, s, n);
}

// The sprite walks the routines call, a whole sprite in one call at this level.
template <class Pixel>
inline __attribute__((flatten)) void PlainSprite(const KDrawTarget& target, const KDrawNode& node, const KClipper& clip,
                                                 int g, const KConvertedFrame& frame)
{
    WalkPieces<false, Pixel>(target, node, clip, g, frame,
                      [](Pixel* d, const Pixel* s, Pixel c, bool fill, int n, uint32_t)
                          __attribute__((always_inline)) { Put(d, s, c, fill, n); });
}

// Runs of alpha 255 as they are, the others mix16(d, s, alpha >> 3); 565's or 555's blend mask.
inline __attribute__((flatten)) void AlphaSprite16(const KDrawTarget& target, const KDrawNode& node,
                                                   const KClipper& clip, int g, const KConvertedFrame& frame,
                                                   uint32_t M)
{
    const KMask mask = Mask16<5>(M);
    const auto piece = [&](uint16_t* d, const uint16_t* s, uint16_t c, bool fill, int n, uint32_t a)
                           __attribute__((always_inline)) {
        if (a == 255)
            return Put(d, s, c, fill, n);
        const uint32_t L  = a >> 3;
        const __m256i  wd = _mm256_set1_epi16(static_cast<short>(32 - L));
        const __m256i  ws = _mm256_set1_epi16(static_cast<short>(L));
        ForSource(s, c, fill, [&](const auto& source) __attribute__((always_inline)) {
            Blend(
                d, source, n,
                [&](__m256i dv, __m256i sv) { return Join16<5>(Side16<5>(dv, wd, mask), Side16<5>(sv, ws, mask), mask); },
                [&](uint16_t p, uint16_t k) { return Mix16(p, k, L, M); });
        });
    };
    WalkPieces<true, uint16_t>(target, node, clip, g, frame, piece);
}

// Runs of alpha 255 as they are, the others sprite32(d, s, alpha).
inline __attribute__((flatten)) void AlphaSprite32(const KDrawTarget& target, const KDrawNode& node,
                                                   const KClipper& clip, int g, const KConvertedFrame& frame)
{
    const auto piece = [&](uint32_t* d, const uint32_t* s, uint32_t c, bool fill, int n, uint32_t a)
                           __attribute__((always_inline)) {
        if (a >= 255)
            return Put(d, s, c, fill, n);
        const __m256i wd = _mm256_set1_epi16(static_cast<short>(255 - a));
        const __m256i ws = _mm256_set1_epi16(static_cast<short>(a));
        ForSource(s, c, fill, [&](const auto& source) __attribute__((always_inline)) {
            Blend(
                d, source, n, [&](__m256i dv, __m256i sv) { return Mix32<8>(dv, sv, wd, ws); },
                [&](uint32_t p, uint32_t k) { return Sprite32(p, k, a); });
        });
    };
    WalkPieces<true, uint32_t>(target, node, clip, g, frame, piece);
}

#undef LANES_INLINE
}
}

#pragma GCC pop_options
