/*
 * Records faction membership by table index and looks names and camps up in the faction table when
 * asked. Joining by name resolves the index and then passes the same series check as joining by
 * index; a refused join changes nothing.
 */
#include "KPlayerFaction.h"

#include <cstdio>

#include "Start/KFactionTable.h"

namespace
{
// The series of the single-series factions 10..14.
const int kSingleSeries[] = {2, 3, 4, 1, 0};

void CopyText(char* pszBuffer, int nSize, const char* pszText)
{
    if (pszBuffer && nSize > 0)
        std::snprintf(pszBuffer, static_cast<size_t>(nSize), "%s", pszText);
}
}

int KPlayerFaction::AddFaction(int nSeries, const char* pszName)
{
    const int nIndex = KFactionTable::FindByName(nSeries, pszName);
    if (nIndex < 0)
    {
        std::printf("AddFaction nSeries: %d, %s\n", nSeries, pszName ? pszName : "");
        return 0;
    }
    return AddFactionByIndex(nSeries, nIndex);
}

int KPlayerFaction::AddFactionByIndex(int nSeries, int nIndex)
{
    if (nSeries < 0 || nSeries > MAX_SERIES || nIndex < 0 || nIndex > LAST_FACTION)
        return 0;
    // Integer division pairs 0..9: faction 5 belongs to series 2, since 5 / 2 is 2. From 10 on the
    // table decides: faction 12 takes its third entry, series 4.
    if (nIndex < PAIRED_FACTIONS ? nIndex / 2 != nSeries : kSingleSeries[nIndex - PAIRED_FACTIONS] != nSeries)
        return 0;
    // The first faction is set once; leaving does not lower the count, so a later join keeps it.
    if (m_nFactionCount == 0)
        m_nFirstFaction = nIndex;
    ++m_nFactionCount;
    m_nCurFaction = nIndex;
    return 1;
}

int KPlayerFaction::GetCamp() const
{
    if (m_nCurFaction < 0)
        return m_nFactionCount > 0 ? 4 : 0;
    const int nCamp = KFactionTable::GetCamp(m_nCurFaction);
    return nCamp < 0 ? 0 : nCamp;
}

void KPlayerFaction::GetFactionName(char* pszBuffer, int nSize) const
{
    const KFactionInfo* pInfo = KFactionTable::GetInfo(m_nCurFaction);
    CopyText(pszBuffer, nSize, pInfo ? pInfo->szName : "");
}

void KPlayerFaction::GetFactionShowName(char* pszBuffer, int nSize) const
{
    const KFactionInfo* pInfo = KFactionTable::GetInfo(m_nCurFaction);
    CopyText(pszBuffer, nSize, pInfo ? pInfo->szShowName : "");
}
