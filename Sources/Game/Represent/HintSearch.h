#pragma once

#include <cstdint>

// The position of uId in entries sorted by their id (unsigned, ascending), or -(insertion point) - 1.
// The search starts at the caller's hint (the middle when the hint is outside the list): a steady
// frame finds each id there, and a near miss after insertions or removals is found by the first
// probe, 8 entries away on the side where the id must lie; then it halves.
template <class Entry>
int g_HintSearch(const Entry* pEntries, int nCount, std::uint32_t uId, int nHint)
{
    if (nCount <= 0)
        return -1;
    int nLow = 0;
    int nHigh = nCount - 1;
    int nProbe = nHint >= 0 && nHint < nCount ? nHint : nCount / 2;
    bool bFirst = true;
    for (;;)
    {
        const std::uint32_t uAt = pEntries[nProbe].id;
        if (uAt == uId)
            return nProbe;
        if (uId < uAt)
            nHigh = nProbe - 1;
        else
            nLow = nProbe + 1;
        if (nLow > nHigh)
            return -nLow - 1;
        if (bFirst && nHigh - nLow + 1 > 8)
            nProbe = uId < uAt ? nProbe - 8 : nProbe + 8;
        else
            nProbe = nLow + (nHigh - nLow) / 2;
        bFirst = false;
    }
}
