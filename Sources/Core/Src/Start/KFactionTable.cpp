/*
 * Loads the faction table and answers lookups by name and index. Init resets the records, then
 * walks sections "0" to "14" of the file; ClaimRecord picks the record for a section from its
 * series, and Init fills in the names and camp. Since a record counts as taken once it has a name,
 * the order of the sections decides which of a series' two records each one gets. The lookups read
 * the same static array, so they give initial values until Init has run.
 */
#include "KFactionTable.h"

#include <cstdio>
#include <cstring>

#include "CoreSeries.h"
#include "KIniFile.h"

namespace
{
// The position of a key is its series number, so the order must match the SERIES values.
const char* const kSeriesKeys[] = {"S_GOLD", "S_WOOD", "S_WATER", "S_FIRE", "S_EARTH"};
// Positions match FACTION_CAMP. The empty string at the end makes an empty "Camp" value come out
// as camp_none.
const char* const kCampKeys[CAMP_COUNT] = {"C_BEGIN", "C_JUSTICE", "C_EVIL",    "C_BALANCE", "C_FREE",
                                           "C_ANIMAL", "C_GM",     "C_TONGWAR", ""};
// The series of records 10..14, whatever their sections say.
const int kFixedSeries[] = {2, 3, 4, 1, 0};

enum
{
    // Two records for each of the five series; from here on section number and record number are
    // the same.
    PAIRED_RECORDS = 10,
    KEY_VALUE_LENGTH = 32,
};

// The array length is deduced from the argument, so a key table can grow without a separate count.
// The comparison is exact, including case.
template <int N>
int FindKeyword(const char* const (&keys)[N], const char* pszValue)
{
    for (int i = 0; i < N; ++i)
        if (strcmp(keys[i], pszValue) == 0)
            return i;
    return -1;
}
}

// Before the file is read every faction is a justice faction of series 0 without a name.
KFactionInfo KFactionTable::m_aInfo[FACTION_COUNT] = {
    {0, 0, camp_justice},  {1, 0, camp_justice},  {2, 0, camp_justice},  {3, 0, camp_justice},
    {4, 0, camp_justice},  {5, 0, camp_justice},  {6, 0, camp_justice},  {7, 0, camp_justice},
    {8, 0, camp_justice},  {9, 0, camp_justice},  {10, 0, camp_justice}, {11, 0, camp_justice},
    {12, 0, camp_justice}, {13, 0, camp_justice}, {14, 0, camp_justice},
};

void KFactionTable::Reset()
{
    for (int i = 0; i < FACTION_COUNT; ++i)
        m_aInfo[i] = KFactionInfo{i, 0, camp_justice, {}, {}};
}

// The record a section fills, or -1 when the section is skipped: the fixed records take their own
// section; a paired record is the first of its series' two that has no name yet.
int KFactionTable::ClaimRecord(int nSection, const char* pszSeries)
{
    // Section 12, for example, fills record 12 with kFixedSeries[2], which is series 4.
    if (nSection >= PAIRED_RECORDS)
    {
        m_aInfo[nSection].nSeries = kFixedSeries[nSection - PAIRED_RECORDS];
        return nSection;
    }
    const int nSeries = FindKeyword(kSeriesKeys, pszSeries);
    if (nSeries < 0)
        return -1;
    // Series 2 owns records 4 and 5. Once both have names, a further section of that series gets
    // -1 and is skipped.
    for (int nSlot = 2 * nSeries; nSlot <= 2 * nSeries + 1; ++nSlot)
        if (!m_aInfo[nSlot].szName[0])
        {
            m_aInfo[nSlot].nSeries = nSeries;
            return nSlot;
        }
    return -1;
}

int KFactionTable::Init()
{
    printf("Init faction.ini\n");
    // Clears the names first: with names left from an earlier run, the paired records would look
    // taken and their sections would be skipped.
    Reset();
    KIniFile ini;
    if (!ini.Load("\\settings\\faction.ini"))
        return 0;
    for (int nSection = 0; nSection < FACTION_COUNT; ++nSection)
    {
        char szSection[16];
        snprintf(szSection, sizeof szSection, "%d", nSection);
        char szValue[KEY_VALUE_LENGTH];
        // A section without a "Series" key is treated as S_GOLD.
        ini.GetString(szSection, "Series", "S_GOLD", szValue, sizeof szValue);
        const int nSlot = ClaimRecord(nSection, szValue);
        if (nSlot < 0)
            continue;
        KFactionInfo& info = m_aInfo[nSlot];
        ini.GetString(szSection, "Name", "", info.szName, sizeof info.szName);
        ini.GetString(szSection, "ShowName", "", info.szShowName, sizeof info.szShowName);
        // The buffer is used again here, which is fine because ClaimRecord is done with the series
        // text. An unknown camp word leaves the record at camp_justice from Reset.
        ini.GetString(szSection, "Camp", "C_JUSTICE", szValue, sizeof szValue);
        const int nCamp = FindKeyword(kCampKeys, szValue);
        if (nCamp >= 0)
            info.nCamp = nCamp;
    }
    return 1;
}

int KFactionTable::FindByName(int nSeries, const char* pszName)
{
    if (nSeries >= SERIES_COUNT || !pszName || !pszName[0])
        return -1;
    // Records without a name cannot match, since an empty search name was turned away above.
    for (int i = 0; i < FACTION_COUNT; ++i)
        if (strcmp(m_aInfo[i].szName, pszName) == 0)
            return i;
    return -1;
}

int KFactionTable::GetCamp(int nIndex)
{
    const KFactionInfo* pInfo = GetInfo(nIndex);
    return pInfo ? pInfo->nCamp : -1;
}

const KFactionInfo* KFactionTable::GetInfo(int nIndex)
{
    return nIndex >= 0 && nIndex < FACTION_COUNT ? &m_aInfo[nIndex] : nullptr;
}
