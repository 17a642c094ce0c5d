#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

// True when the n bytes at `now` are the n bytes kept from them at `kept`, for the drawing that keeps
// what it made from a picture's bytes (converted sprite frames, decoded glyphs) and must see them
// changed in place. The bytes are compared in order, and no load reaches into a page before every
// byte ahead of it has been found the same: the bytes a draw reads lie between bytes it reads, so
// while they agree with the kept ones they are there to be read. Built for AVX2, and called only
// where g_ProcessorLevel() offers it.
#pragma GCC push_options
#pragma GCC target("avx2")

inline __attribute__((noinline)) bool SameAsKept(const uint8_t* now, const uint8_t* kept, size_t n)
{
    const size_t kPage = 4096;
    const auto   same  = [&](size_t at) __attribute__((always_inline)) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept + at));
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)) == -1;
    };
    for (size_t at = 0; at < n;)
    {
        const size_t inPage = reinterpret_cast<uintptr_t>(now + at) % kPage;
        const size_t end    = n - at < kPage - inPage ? n : at + (kPage - inPage);
        for (; at + 128 <= end; at += 128)
        {
            __m256i differ = _mm256_setzero_si256();
            for (size_t i = 0; i < 128; i += 32)
                differ = _mm256_or_si256(
                    differ, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + at + i)),
                                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept + at + i))));
            if (!_mm256_testz_si256(differ, differ))
                return false;
        }
        for (; at + 32 <= end; at += 32)
            if (!same(at))
                return false;
        // The last bytes of the page's part in one step moved back: what it reads again before them
        // was found the same, and lies in this page or in the one before, whose bytes were all read.
        if (at < end && end >= 32)
        {
            if (!same(end - 32))
                return false;
            at = end;
        }
        for (; at < end; ++at)
            if (now[at] != kept[at])
                return false;
    }
    return true;
}

// The same inlined into AVX2 code, for the glyphs' bytes: most are 32 to 64 bytes in one page, two
// steps.
inline __attribute__((always_inline)) bool SameAsKeptShort(const uint8_t* now, const uint8_t* kept, size_t n)
{
    if (n < 32 || n > 64 || (reinterpret_cast<uintptr_t>(now) ^ reinterpret_cast<uintptr_t>(now + n - 1)) >= 4096)
        return SameAsKept(now, kept, n);
    const __m256i first = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(now)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept)));
    const __m256i last  = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + n - 32)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kept + n - 32)));
    const __m256i differ = _mm256_or_si256(first, last);
    return _mm256_testz_si256(differ, differ);
}

#pragma GCC pop_options
