/*
 * Hashes file names into 32-bit ids, by a position-weighted sum or by FNV-1a, and masks the
 * result. Changing any constant or cast here changes the ids, and stored ones no longer match.
 */
#include "FileNameId.h"

namespace
{
const std::uint32_t kIdMask    = 0x12345678;
const std::uint32_t kIdModulus = 0x8000000B;
const std::uint32_t kFnvBasis  = 0x811C9DC5;
const std::uint32_t kFnvPrime  = 16777619;

template <bool NoCase>
std::uint32_t FileNameId(const char* text)
{
    std::uint32_t h = 0;
    if (text)
    {
        for (std::uint32_t i = 1; text[i - 1]; ++i)
        {
            char c = text[i - 1];
            if (NoCase && c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
            // Bytes count as signed: names with bytes 0x80-0xFF (GBK names) must keep their old ids.
            const std::int32_t b = static_cast<signed char>(c);
            // Arithmetic wraps at 2^32: for "a", t is 97 and h becomes -1649, that is 0xFFFFF98F.
            std::uint32_t t = h + static_cast<std::uint32_t>(b) * i;
            t %= kIdModulus;
            h = t * static_cast<std::uint32_t>(-17);
        }
    }
    // A null or empty text gives the mask itself.
    return h ^ kIdMask;
}
}

std::uint32_t g_FileName2Id(const char* text)
{
    return FileNameId<false>(text);
}

std::uint32_t Name2ID(const char* text)
{
    return FileNameId<false>(text);
}

std::uint32_t g_FileName2IdNoCase(const char* text)
{
    return FileNameId<true>(text);
}

std::uint32_t g_FileName2Id_FNV(const char* text)
{
    // Bytes count as unsigned here, unlike in FileNameId.
    std::uint32_t h = kFnvBasis;
    if (text)
        for (const char* p = text; *p; ++p)
            h = (h ^ static_cast<unsigned char>(*p)) * kFnvPrime;
    return h ^ kIdMask;
}
