/*
 * Reads the two settings files into the tables of the shared store, one section at a time. The
 * readers depend on their order: types and icons come before the positions, because a position
 * line is accepted only when its two indexes lie below the counts just read, and the edits come
 * after the plain positions they change. A line that does not parse is skipped and costs just its
 * own entry. The picture's tables are filled in the baked mode alone, while walks, the train and
 * ferry lists and the names are read in either mode.
 */
#include "KWorldMapData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KIniFile.h"

KWorldMapData g_WorldMapData;

namespace
{
const char kWorldSetFile[] = "\\settings\\WorldSet.ini";
const int kFirstTownType = 0, kLastTownType = 2;
const int kLineSize = 512;
const int kListSize = 4096;
// A position line and an edit line share this layout: x, y, type, icon.
const int kPositionFields = 4;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Comma-separated integers from the start of the text into pOut, up to nMax; reading stops at the
// first field that is not a number. The count read.
int ReadNumbers(const char* p, int* pOut, int nMax)
{
    // "12, 5,,7" gives 12 and 5: strtol skips the blank before 5, then finds no digits in the
    // empty third field and leaves pEnd at p, which ends the reading.
    int n = 0;
    while (n < nMax)
    {
        char* pEnd = nullptr;
        const long nValue = std::strtol(p, &pEnd, 10);
        if (pEnd == p)
            break;
        pOut[n++] = static_cast<int>(nValue);
        p = SkipBlanks(pEnd);
        if (*p != ',')
            break;
        ++p;
    }
    return n;
}

// Calls f with each comma-separated field that is a place id, in order; other fields are skipped.
template <class F>
void ForEachPlaceId(const char* p, F f)
{
    // Unlike ReadNumbers this goes on after a bad field, as it looks for the next comma from the
    // field's start. "3,x,0,7" calls f with 3 and 7; 0 is a number but no place id.
    for (;;)
    {
        char* pEnd = nullptr;
        const long nValue = std::strtol(p, &pEnd, 10);
        if (pEnd != p && KWorldMapData::IsPlaceId(nValue))
            f(static_cast<int>(nValue));
        p = std::strchr(p, ',');
        if (!p)
            return;
        ++p;
    }
}

// Splits the text in place at its first three commas; the number of fields.
int SplitFields(char* pszText, const char* pFields[kPositionFields])
{
    int n = 0;
    pFields[n++] = pszText;
    // The fields point into the caller's buffer, so they hold no longer than it does. After the
    // third comma the rest stays whole: "1,2,3,4,5" ends with the field "4,5".
    for (char* p = pszText; n < kPositionFields && (p = std::strchr(p, ',')) != nullptr;)
    {
        *p++ = 0;
        pFields[n++] = p;
    }
    return n;
}

// The first index below nCount whose name equals the text in any case; -1 for none.
template <class F>
int FindNamed(int nCount, F nameOf, const char* pszName)
{
    for (int i = 0; i < nCount; ++i)
        if (_stricmp(nameOf(i), pszName) == 0)
            return i;
    return -1;
}

// Taking the array by reference keeps its size for sizeof; 16 bytes hold a 32-bit number with its
// sign and the end.
void KeyOf(int n, char (&szKey)[16])
{
    std::snprintf(szKey, sizeof szKey, "%d", n);
}
}

void KWorldMapData::Load()
{
    // The flag says that a reading took place, not that the files were found.
    m_bLoaded = true;
    // The readers append to the tables through the counts, so a second Load has to start from zero
    // counts.
    ClearPlaces();
    KIniFile ini;
    // A missing file reads as an empty one: no links, no baked picture, no positions.
    ini.Load(WORLD_MAP_ROUTE_FILE);
    ReadWalks(ini);
    ReadLists(ini);
    ini.GetInteger("Image", "Baked", 0, &m_nBaked);
    ini.GetString("Image", "Bg", "", m_szBg, sizeof m_szBg);
    ini.GetString("Image", "Bg2", "", m_szBg2, sizeof m_szBg2);
    ini.GetString("Image", "IconDir", "", m_szIconDir, sizeof m_szIconDir);
    // The baked mode needs a value of at least 2, a background and an icon folder. The second
    // background may be missing; that costs the zoom alone.
    if (m_nBaked < 2 || !m_szBg[0] || !m_szIconDir[0])
        m_nBaked = 0;
    if (m_nBaked)
    {
        ReadTypesAndIcons(ini);
        ReadPositions(ini);
        ReadLevels(ini);
    }
    ReadNames();
}

bool KWorldMapData::IsTown(int nPlace) const
{
    // The position is tested before the type, since ClearPlaces leaves an old type in place.
    // Outside the baked mode no place has a position, so there are no towns.
    if (!IsPlaceId(nPlace))
        return false;
    const KWorldMapPlace& place = m_Places[nPlace];
    return place.bHasPos && place.nType >= kFirstTownType && place.nType <= kLastTownType;
}

void KWorldMapData::ClearPlaces()
{
    // Just the fields that others depend on are reset; coordinates, type and icon mean nothing
    // while bHasPos is false. Occupation, selection, filters and view are left alone and survive a
    // reload.
    for (KWorldMapPlace& place : m_Places)
    {
        place.szName[0] = 0;
        place.bHasPos = false;
        place.bTrain = false;
    }
    m_nFerryCount = m_nLinkCount = m_nTypeCount = m_nIconCount = 0;
    m_nBaked = 0;
    m_szBg[0] = m_szBg2[0] = m_szIconDir[0] = 0;
}

void KWorldMapData::ReadWalks(KIniFile& ini)
{
    int nCount = 0;
    ini.GetInteger("Walk", "Count", 0, &nCount);
    for (int i = 0; i < nCount && m_nLinkCount < WORLD_MAP_LINKS; ++i)
    {
        char szKey[16], szLine[kLineSize];
        KeyOf(i, szKey);
        ini.GetString("Walk", szKey, "", szLine, sizeof szLine);
        // From, to, and up to three numbers that the map does not use.
        int anValues[5];
        // The count is tested first, so the two ids are not looked at unless they were read. A
        // skipped line takes no slot, and later links move down by one.
        if (ReadNumbers(szLine, anValues, 5) < 2 || !IsPlaceId(anValues[0]) || !IsPlaceId(anValues[1]))
            continue;
        m_Links[m_nLinkCount++] = {anValues[0], anValues[1]};
    }
}

void KWorldMapData::ReadLists(KIniFile& ini)
{
    char szList[kListSize];
    ini.GetString("Train", "List", "", szList, sizeof szList);
    ForEachPlaceId(szList, [this](int nPlace) { m_Places[nPlace].bTrain = true; });
    ini.GetString("XaPhu", "From", "", szList, sizeof szList);
    ForEachPlaceId(szList, [this](int nPlace) {
        // Ferries beyond the table's size are dropped.
        if (m_nFerryCount < WORLD_MAP_FERRIES)
            m_Ferries[m_nFerryCount++] = nPlace;
    });
}

void KWorldMapData::ReadTypesAndIcons(KIniFile& ini)
{
    char szKey[16], szLine[kLineSize];
    int nCount = 0;
    ini.GetInteger("Types", "Count", 0, &nCount);
    m_nTypeCount = std::clamp(nCount, 0, WORLD_MAP_TYPES);
    for (int i = 0; i < m_nTypeCount; ++i)
    {
        KeyOf(i, szKey);
        ini.GetString("Types", szKey, "Others", m_szTypes[i], sizeof m_szTypes[i]);
    }
    nCount = 0;
    ini.GetInteger("Icons", "Count", 0, &nCount);
    for (int i = 0; i < nCount && m_nIconCount < WORLD_MAP_ICONS; ++i)
    {
        KeyOf(i, szKey);
        ini.GetString("Icons", szKey, "", szLine, sizeof szLine);
        const char* pComma = std::strchr(szLine, ',');
        // A line without a comma takes no slot, so the icons after it get lower indexes than their
        // keys.
        if (!pComma)
            continue;
        KWorldMapIcon& icon = m_Icons[m_nIconCount++];
        const size_t nName = std::min(static_cast<size_t>(pComma - szLine), sizeof icon.szName - 1);
        std::memcpy(icon.szName, szLine, nName);
        icon.szName[nName] = 0;
        // Sizes are width and height pairs in variant order, and missing ones stay 0:
        // "inn,20,22,16,18" gives variant 0 20 by 22, variant 1 16 by 18 and the other two 0.
        int anSizes[2 * WORLD_MAP_ICON_VARIANTS] = {};
        ReadNumbers(pComma + 1, anSizes, 2 * WORLD_MAP_ICON_VARIANTS);
        for (int v = 0; v < WORLD_MAP_ICON_VARIANTS; ++v)
        {
            icon.nWidth[v] = anSizes[2 * v];
            icon.nHeight[v] = anSizes[2 * v + 1];
        }
    }
    // A type's own icon carries its name exactly.
    for (int t = 0; t < m_nTypeCount; ++t)
    {
        m_TypeIcons[t] = -1;
        for (int i = 0; i < m_nIconCount && m_TypeIcons[t] < 0; ++i)
            if (std::strcmp(m_Icons[i].szName, m_szTypes[t]) == 0)
                m_TypeIcons[t] = i;
    }
}

void KWorldMapData::ReadPositions(KIniFile& ini)
{
    char szKey[16], szLine[kLineSize];
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        KeyOf(id, szKey);
        ini.GetString("Pos", szKey, "", szLine, sizeof szLine);
        int v[kPositionFields];
        // All four numbers are required, and the two indexes must exist, because drawing uses them
        // without another check.
        if (ReadNumbers(szLine, v, kPositionFields) < kPositionFields || v[0] < 0 || v[1] < 0 || v[2] < 0 ||
            v[2] >= m_nTypeCount || v[3] < 0 || v[3] >= m_nIconCount)
            continue;
        KWorldMapPlace& place = m_Places[id];
        place.x = v[0];
        place.y = v[1];
        place.nType = v[2];
        place.nIcon = v[3];
        place.bHasPos = true;
    }
    // Edits run in a pass of their own and can also place something that has no usable "Pos" line.
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        KeyOf(id, szKey);
        ini.GetString("PosEdit", szKey, "", szLine, sizeof szLine);
        if (szLine[0])
            ApplyPositionEdit(id, szLine);
    }
}

// "hide" or a leading "-" takes the place off the picture; else x, y and optionally a type and an
// icon, each by number or by name. A line that names nothing valid changes nothing.
void KWorldMapData::ApplyPositionEdit(int nPlace, const char* pszValue)
{
    KWorldMapPlace& place = m_Places[nPlace];
    if (_strnicmp(pszValue, "hide", 4) == 0 || pszValue[0] == '-')
    {
        place.bHasPos = false;
        return;
    }
    char szValue[kLineSize];
    std::snprintf(szValue, sizeof szValue, "%s", pszValue);
    const char* pFields[kPositionFields] = {};
    const int nFields = SplitFields(szValue, pFields);
    if (nFields < 2)
        return;
    const int x = std::atoi(pFields[0]), y = std::atoi(pFields[1]);
    if (x < 0 || y < 0)
        return;

    // A place without a position starts from the last type. With no types at all this is -1 and
    // the range check below rejects the line.
    int nType = place.bHasPos ? place.nType : m_nTypeCount - 1;
    const char* pszType = nFields > 2 ? SkipBlanks(pFields[2]) : "";
    if (*pszType)
    {
        const int nNamed = FindType(pszType);
        // A digit at the start means a number; otherwise the name decides, and an unknown name
        // keeps the type chosen so far.
        nType = IsDigit(*pszType) ? std::atoi(pszType) : nNamed >= 0 ? nNamed : nType;
    }
    if (nType < 0 || nType >= m_nTypeCount)
        return;

    // "100,200" moves a placed icon and keeps it; "100,200,3" names a type, so the icon becomes
    // type 3's own unless a fourth field chooses another.
    int nIcon = place.bHasPos && nFields < 3 ? place.nIcon : m_TypeIcons[nType];
    const char* pszIcon = nFields > 3 ? SkipBlanks(pFields[3]) : "";
    if (*pszIcon)
    {
        const int nNamed = FindIcon(pszIcon);
        nIcon = IsDigit(*pszIcon) ? std::atoi(pszIcon) : nNamed >= 0 ? nNamed : nIcon;
    }
    if (nIcon < 0 || nIcon >= m_nIconCount)
        return;

    // Nothing is written before every check has passed, so a rejected line leaves the place as it
    // was.
    place.x = x;
    place.y = y;
    place.nType = nType;
    place.nIcon = nIcon;
    place.bHasPos = true;
}

void KWorldMapData::ReadLevels(KIniFile& ini)
{
    char szKey[16], szLine[kLineSize];
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        KWorldMapPlace& place = m_Places[id];
        // Levels are reset here because ClearPlaces does not touch them.
        place.nLevelMin = place.nLevelMax = 0;
        KeyOf(id, szKey);
        ini.GetString("NpcLv", szKey, "", szLine, sizeof szLine);
        int v[2] = {};
        const int n = ReadNumbers(szLine, v, 2);
        if (n < 1)
            continue;
        place.nLevelMin = v[0];
        // "20" and "20,0" both give 20 to 20, "20,35" gives 20 to 35.
        place.nLevelMax = n > 1 && v[1] > 0 ? v[1] : v[0];
    }
}

void KWorldMapData::ReadNames()
{
    KIniFile ini;
    ini.Load(kWorldSetFile);
    for (int id = 1; id < WORLD_MAP_PLACES; ++id)
    {
        char szKey[24];
        std::snprintf(szKey, sizeof szKey, "%d_name", id);
        ini.GetString("List", szKey, "", m_Places[id].szName, sizeof m_Places[id].szName);
    }
}

int KWorldMapData::FindType(const char* pszName) const
{
    return FindNamed(m_nTypeCount, [this](int t) { return m_szTypes[t]; }, pszName);
}

int KWorldMapData::FindIcon(const char* pszName) const
{
    return FindNamed(m_nIconCount, [this](int i) { return m_Icons[i].szName; }, pszName);
}
