/*
 * Turns an int into decimal text, groups the digits from the right into a scratch buffer with a
 * dot between groups of three, and copies the result to the caller's buffer, cut to its size.
 */
#include "NumberWithDots.h"

#include <cstdio>
#include <cstring>

void g_FormatNumberWithDots(int nValue, char* pszOut, int nSize)
{
    if (!pszOut || nSize <= 0)
        return;
    pszOut[0] = 0;
    char szDigits[32];
    std::snprintf(szDigits, sizeof szDigits, "%d", nValue);
    const int nLength = static_cast<int>(std::strlen(szDigits));
    if (nLength <= 3)
    {
        std::snprintf(pszOut, static_cast<size_t>(nSize), "%s", szDigits);
        return;
    }
    // Built from the right into a scratch text, then copied as far as it fits.
    char szGrouped[48];
    int nAt = sizeof szGrouped - 1;
    szGrouped[nAt] = 0;
    const int nFirstDigit = szDigits[0] == '-' ? 1 : 0;
    int nInGroup = 0;
    // Traced for -1234: 4, 3 and 2 go in, then a dot and 1, and the sign last, giving -1.234.
    for (int i = nLength - 1; i >= nFirstDigit; --i)
    {
        if (nInGroup == 3)
        {
            szGrouped[--nAt] = '.';
            nInGroup = 0;
        }
        szGrouped[--nAt] = szDigits[i];
        ++nInGroup;
    }
    if (nFirstDigit)
        szGrouped[--nAt] = '-';
    std::snprintf(pszOut, static_cast<size_t>(nSize), "%s", szGrouped + nAt);
}
