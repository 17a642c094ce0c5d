#pragma once

#include <immintrin.h>

// The masks of a span's first n lanes, for the AVX-512 forms' masked tails. Built for that level only,
// so, like those forms, private to the file that includes it.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")

namespace
{
namespace Lanes512
{
inline __mmask32 First32(int n)
{
    return n >= 32 ? ~__mmask32(0) : (__mmask32(1) << n) - 1;
}

inline __mmask16 First16(int n)
{
    return static_cast<__mmask16>(n >= 16 ? 0xFFFF : (1u << n) - 1);
}
}
}

#pragma GCC pop_options
