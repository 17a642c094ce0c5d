#include "ImageName2Id.h"

std::uint32_t g_ImageName2Id(const char* pszName)
{
    std::uint32_t h = 0;
    if (!pszName || !pszName[0])
        return 0;
    for (const char* p = pszName; *p; ++p)
    {
        // Each byte counts as a signed value; capitals count as their small letters.
        const signed char c = static_cast<signed char>(*p);
        std::uint32_t s = h + static_cast<std::uint32_t>(static_cast<int>(c));
        if (c >= 'A' && c <= 'Z')
            s += 32;
        s %= 0x8000000Bu;
        h = s * static_cast<std::uint32_t>(-17);
    }
    return h ^ 0x12345678u;
}
