#include "CoreMath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

const int g_DirX[64] = {
    0,     -100,  -199,  -297,  -391,  -482,  -568,  -649,  -724,  -791,  -851,  -903,  -946,
    -979,  -1004, -1019, -1024, -1019, -1004, -979,  -946,  -903,  -851,  -791,  -724,  -649,
    -568,  -482,  -391,  -297,  -199,  -100,  0,     100,   199,   297,   391,   482,   568,
    649,   724,   791,   851,   903,   946,   979,   1004,  1019,  1024,  1019,  1004,  979,
    946,   903,   851,   791,   724,   649,   568,   482,   391,   297,   199,   100};

const int g_DirY[64] = {
    1024,  1019,  1004,  979,   946,   903,   851,   791,   724,   649,   568,   482,   391,
    297,   199,   100,   0,     -100,  -199,  -297,  -391,  -482,  -568,  -649,  -724,  -791,
    -851,  -903,  -946,  -979,  -1004, -1019, -1024, -1019, -1004, -979,  -946,  -903,  -851,
    -791,  -724,  -649,  -568,  -482,  -391,  -297,  -199,  -100,  0,     100,   199,   297,
    391,   482,   568,   649,   724,   791,   851,   903,   946,   979,   1004,  1019};

namespace
{
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float BitsFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Index: the exponent's lowest bit, then the top seven bits of the mantissa. Each entry is the root
// of its bucket's midpoint with the halved exponent of that bucket taken off again, so that adding
// the halved exponent of any number of the same parity gives that number's root.
struct RootTable
{
    std::uint32_t entry[256];

    RootTable()
    {
        for (int i = 0; i < 256; ++i)
        {
            const int parity = i >> 7;
            const int bucket = i & 127;
            const float root = std::sqrt((1.0f + (bucket + 0.5f) / 128.0f) * (parity ? 1.0f : 2.0f));
            const std::uint32_t ownExponent = parity ? 127u : 128u;
            entry[i] = FloatBits(root) - (((ownExponent << 23) >> 1) & 0x7F800000u);
        }
    }
};

const RootTable s_Root;

int TableRoot(std::uint64_t sum)
{
    const std::uint32_t bits = FloatBits(static_cast<float>(sum));
    const float root = BitsFloat(((bits >> 1) & 0x7F800000u) + s_Root.entry[(bits >> 16) & 0xFF]);
    // Adding 1.5 * 2^23 leaves the rounded integer in the low bits of the mantissa.
    // That holds for roots below 2^22; a larger one is no distance on a map, kept inside int.
    if (root >= 4194304.0f)
        return root >= 2147483648.0f ? INT_MAX : static_cast<int>(root);
    const int rounded = static_cast<int>(FloatBits(root + 12582912.0f)) - 0x4B400000;
    return rounded < 0 ? 0 : rounded;
}

// Points from outside may lie anywhere in int: a difference needs 33 bits, its square 64 unsigned
// ones, and the sum of two squares stops at the largest.
std::uint64_t SquaredDistance(int nX1, int nY1, int nX2, int nY2)
{
    const std::uint64_t dx = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(nX1) - nX2));
    const std::uint64_t dy = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(nY1) - nY2));
    const std::uint64_t sx = dx * dx, sy = dy * dy;
    return sx > UINT64_MAX - sy ? UINT64_MAX : sx + sy;
}
}

int g_GetDistance(int nX1, int nY1, int nX2, int nY2)
{
    return TableRoot(SquaredDistance(nX1, nY1, nX2, nY2));
}

int g_GetDistanceF(int nX1, int nY1, int nX2, int nY2)
{
    const double root = std::sqrt(static_cast<double>(SquaredDistance(nX1, nY1, nX2, nY2)));
    return root >= 2147483648.0 ? INT_MAX : static_cast<int>(root);
}

int g_GetDirection64(int nX1, int nY1, int nX2, int nY2)
{
    const int nDistance = g_GetDistance(nX1, nY1, nX2, nY2);
    if ((nX1 == nX2 && nY1 == nY2) || nDistance == 0)
        return -1;
    std::int64_t nCos = (static_cast<std::int64_t>(nY2) - nY1) * 1024 / nDistance;
    nCos = nCos < -1024 ? -1024 : nCos > 1024 ? 1024 : nCos;
    // The last of the directions 0..31 whose DY is still at least the cosine.
    int n = 0;
    while (n < 31 && g_DirY[n + 1] >= nCos)
        ++n;
    return static_cast<std::int64_t>(nX2) - nX1 <= 0 ? n : 63 - n;
}
