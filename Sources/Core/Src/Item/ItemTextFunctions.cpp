/*
 * Recognises rate items by genre and detail range, remembers which images the renderer could
 * describe, and writes numbers with grouped digits. The image answers live in one map shared by
 * all callers, while the other functions keep no state.
 */
#include "ItemTextFunctions.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "Start/CoreGlobals.h"
#include "iRepresentShell.h"

namespace
{
struct KDetailRange
{
    int nFirst;
    int nLast;
};
const KDetailRange kRateItemDetails[] = {{238, 394}, {446, 495}, {1412, 1419}};
const int kRateItemGenre = 6;

// By image type and file name; made on first use and kept while the library is loaded.
std::map<std::pair<int, std::string>, bool>& ImageReadiness()
{
    static std::map<std::pair<int, std::string>, bool> s_Readiness;
    return s_Readiness;
}

bool Fits(int nLength, int nSize)
{
    return nLength <= nSize - 1;
}
}

bool g_IsRateItem(int nGenre, int nDetailType)
{
    if (nGenre != kRateItemGenre)
        return false;
    for (const KDetailRange& range : kRateItemDetails)
        if (nDetailType >= range.nFirst && nDetailType <= range.nLast)
            return true;
    return false;
}

bool g_IsImageReady(const char* pszFile, int nImageType)
{
    // Leaving before the map is touched keeps a missing renderer from being remembered as a
    // failure, so a later call can still ask.
    if (!pszFile || !pszFile[0] || !g_pRepresent)
        return false;
    auto key = std::make_pair(nImageType, std::string(pszFile));
    auto found = ImageReadiness().find(key);
    if (found != ImageReadiness().end())
        return found->second;
    KImageInfo info = {};
    const bool bReady = g_pRepresent->GetImageInfo(pszFile, &info, nImageType);
    ImageReadiness().emplace(std::move(key), bReady);
    return bReady;
}

// A number that does not fit is never shown cut: a money amount without its leading digits
// would read as a smaller one.
void g_FormatNumber(int n, char* pszText, int nSize)
{
    if (!pszText || nSize <= 0)
        return;
    pszText[0] = 0;
    char szDigits[32];
    const int nDigits = snprintf(szDigits, sizeof szDigits, "%d", n);
    const bool bNegative = n < 0;
    // The extra -1 keeps a full leading group from getting a dot: 123 gives (3 - 0 - 1) / 3 = 0.
    // For -1234567 it is (8 - 1 - 1) / 3 = 2, ten characters in all.
    const int nGroups = (nDigits - bNegative - 1) / 3;
    if (Fits(nDigits + nGroups, nSize))
    {
        // Filling from the end lets groups be counted from the last digit. The loop stops before
        // the sign, which is added afterwards, so -123 does not become "-.123".
        char* pszOut = pszText + nDigits + nGroups;
        *pszOut = 0;
        for (int i = nDigits - 1, nInGroup = 0; i >= bNegative; --i)
        {
            if (nInGroup == 3)
            {
                *--pszOut = '.';
                nInGroup = 0;
            }
            *--pszOut = szDigits[i];
            ++nInGroup;
        }
        if (bNegative)
            *--pszOut = '-';
    }
    else if (Fits(nDigits, nSize))
        memcpy(pszText, szDigits, nDigits + 1);
}
