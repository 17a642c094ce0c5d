/*
 * Turns subband samples into 16-bit PCM: a 32-point cosine transform expands each time slot into a
 * vector of 64 values, and a windowed sum over the last 16 vectors gives 32 samples. The vectors
 * sit in a ring that m_nNewest walks backwards, so each call builds on those before it and slots
 * must arrive in order. The window and the transform's scale factors come from one constant set of
 * tables, built on first use and shared by the objects.
 */
#include "KMpaSynthesis.h"

#include <cmath>
#include <cstring>

namespace
{
const double kPi = 3.14159265358979323846;

// The first half of the synthesis window in units of 2^-16; the window is symmetric about
// entry 256, and its sign alternates every 64 entries in the form the filter applies it.
const int kWindowHalf[257] = {
    0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5,
    -5, -6, -7, -7, -8, -9, -10, -11, -13, -14, -16, -17, -19, -21, -24, -26,
    -29, -31, -35, -38, -41, -45, -49, -53, -58, -63, -68, -73, -79, -85, -91, -97,
    -104, -111, -117, -125, -132, -139, -147, -154, -161, -169, -176, -183, -190, -196, -202, -208,
    -213, -218, -222, -225, -227, -228, -228, -227, -224, -221, -215, -208, -200, -189, -177, -163,
    -146, -127, -106, -83, -57, -29, 2, 36, 72, 111, 153, 197, 244, 294, 347, 401,
    459, 519, 581, 645, 711, 779, 848, 919, 991, 1064, 1137, 1210, 1283, 1356, 1428, 1498,
    1567, 1634, 1698, 1759, 1817, 1870, 1919, 1962, 2001, 2032, 2057, 2075, 2085, 2087, 2080, 2063,
    2037, 2000, 1952, 1893, 1822, 1739, 1644, 1535, 1414, 1280, 1131, 970, 794, 605, 402, 185,
    -45, -288, -545, -814, -1095, -1388, -1692, -2006, -2330, -2663, -3004, -3351, -3705, -4063, -4425, -4788,
    -5153, -5517, -5879, -6237, -6589, -6935, -7271, -7597, -7910, -8209, -8491, -8755, -8998, -9219, -9416, -9585,
    -9727, -9838, -9916, -9959, -9966, -9935, -9863, -9750, -9592, -9389, -9139, -8840, -8492, -8092, -7640, -7134,
    -6574, -5959, -5288, -4561, -3776, -2935, -2037, -1082, -70, 998, 2122, 3300, 4533, 5818, 7154, 8540,
    9975, 11455, 12980, 14548, 16155, 17799, 19478, 21189, 22929, 24694, 26482, 28289, 30112, 31947, 33791, 35640,
    37489, 39336, 41176, 43006, 44821, 46617, 48390, 50137, 51853, 53534, 55178, 56778, 58333, 59838, 61289, 62684,
    64019, 65290, 66494, 67629, 68692, 69679, 70590, 71420, 72169, 72835, 73415, 73908, 74313, 74630, 74856, 74992,
    75038,
};

struct KSynthesisTables
{
    float window[512];   // scaled to 16-bit output
    // A transform of size n needs n / 2 factors, one for each pair of inputs it folds together.
    float dct32[16], dct16[8], dct8[4], dct4[2], dct2[1];

    KSynthesisTables()
    {
        for (int i = 0; i < 512; ++i)
            window[i] = float(KMpaSynthesis::Window(i) * 32768.0);
        Fill(dct32, 32);
        Fill(dct16, 16);
        Fill(dct8, 8);
        Fill(dct4, 4);
        Fill(dct2, 2);
    }

    static void Fill(float* scale, int n)
    {
        // For n = 2 the only factor is 0.5 / cos(pi / 4), about 0.7071. The angle stays below pi /
        // 2, so the cosine is never zero.
        for (int i = 0; i < n / 2; ++i)
            scale[i] = float(0.5 / std::cos(kPi * (2 * i + 1) / (2.0 * n)));
    }

    const float* DctScale(int n) const
    {
        switch (n)
        {
        case 32: return dct32;
        case 16: return dct16;
        case 8: return dct8;
        case 4: return dct4;
        default: return dct2;
        }
    }
};

const KSynthesisTables& Tables()
{
    static const KSynthesisTables tables;
    return tables;
}

// In place: x[k] = sum over n of x[n] cos(pi (2n + 1) k / 2N), by halving the size at each step.
template <int N>
void Dct2(float* x, const KSynthesisTables& t)
{
    const float* scale = t.DctScale(N);
    float even[N / 2], odd[N / 2];
    for (int n = 0; n < N / 2; ++n)
    {
        // Folding the two ends together splits the work: the sums lead to the even outputs, the
        // scaled differences to the odd ones. With N = 2 and input 3, 1 the results are 4 and 2 *
        // 0.7071 = 1.414.
        even[n] = x[n] + x[N - 1 - n];
        odd[n] = (x[n] - x[N - 1 - n]) * scale[n];
    }
    Dct2<N / 2>(even, t);
    Dct2<N / 2>(odd, t);
    for (int k = 0; k < N / 2 - 1; ++k)
    {
        x[2 * k] = even[k];
        x[2 * k + 1] = odd[k] + odd[k + 1];
    }
    x[N - 2] = even[N / 2 - 1];
    // The last odd output stands alone, because the term odd[N / 2] it would add is zero for a
    // transform of that size.
    x[N - 1] = odd[N / 2 - 1];
}

// One point transforms to itself, which ends the recursion.
template <>
void Dct2<1>(float*, const KSynthesisTables&)
{
}

short ToSample(float value)
{
    // Clipping first keeps the integer conversion in range. The rest rounds halves away from zero:
    // 2.5 gives 3 and -2.5 gives -3.
    if (value >= 32767.0f)
        return 32767;
    if (value <= -32768.0f)
        return -32768;
    return short(value >= 0.0f ? int(value + 0.5f) : -int(0.5f - value));
}
}

double KMpaSynthesis::Window(int i)
{
    i &= 511;
    // Index 300 mirrors to entry 212 (16155) and keeps its sign, as 300 / 64 = 4 is even. Index 64
    // lies in an odd block, so -213 becomes 213.
    const int value = i <= 256 ? kWindowHalf[i] : kWindowHalf[512 - i];
    const int sign = (i / 64) & 1 ? -1 : 1;
    return sign * value / 65536.0;
}

void KMpaSynthesis::Reset()
{
    std::memset(m_fV, 0, sizeof(m_fV));
    m_nNewest = 0;
}

#if defined(__GNUC__)
// The transform's halving steps are worth inlining into the one caller.
__attribute__((flatten))
#endif
void KMpaSynthesis::Synthesize(const float* subbands, short* out, int stride)
{
    const KSynthesisTables& t = Tables();
    // The transform overwrites its input, and subbands belongs to the caller.
    float x[32];
    std::memcpy(x, subbands, sizeof(x));
    Dct2<32>(x, t);

    // The 64 matrixed values follow from the one transform by the symmetries of the cosine.
    m_nNewest = (m_nNewest + 15) & 15;
    // This slot held the oldest vector; the vector of age a is now at (m_nNewest + a) & 15.
    float* v = m_fV[m_nNewest];
    for (int i = 0; i < 16; ++i)
        v[i] = x[16 + i];
    // This would be transform output 32, where every cosine is zero. The mirrored part then runs
    // from -x[31] at v[17] to -x[1] at v[47].
    v[16] = 0.0f;
    for (int i = 17; i < 48; ++i)
        v[i] = -x[48 - i];
    for (int i = 48; i < 64; ++i)
        v[i] = -x[i - 48];

    // Each pair of vectors adds its windowed share to all 32 outputs at once.
    float sum[32];
    for (int j = 0; j < 32; ++j)
        sum[j] = 0.0f;
    for (int i = 0; i < 8; ++i)
    {
        // Vectors of even age give their first half and those of odd age their second, so the
        // eight pairs use all 512 window entries.
        const float* even = m_fV[(m_nNewest + 2 * i) & 15];
        const float* odd = m_fV[(m_nNewest + 2 * i + 1) & 15] + 32;
        const float* we = t.window + 64 * i;
        const float* wo = we + 32;
        for (int j = 0; j < 32; ++j)
            sum[j] += we[j] * even[j] + wo[j] * odd[j];
    }
    for (int j = 0; j < 32; ++j)
        out[j * stride] = ToSample(sum[j]);
}
