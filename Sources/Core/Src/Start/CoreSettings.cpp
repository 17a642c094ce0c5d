/*
 * Holds the global settings tables and finds their rows and columns by exact name. Both public
 * lookups share one scan, and g_LoadWeaponSkillTables uses the column lookup to turn the rows of
 * the weapon table into arrays indexed by particular type.
 */
#include "CoreSettings.h"

#include <cstring>

KTabFile g_OrdinSkillsSetting;
KIniFile g_GameSetting;
KTabFile g_NpcSetting;
KTabFile g_NpcKindSetting;
KTabFile g_MisslesSetting;
KIniFile g_MapTraffic;
KTabFile g_MaskChangeRes;
KTabFile g_ClientWeaponSkill;
KTabFile g_RankSetting;
int g_MeleeWeaponSkill[WEAPON_SKILL_TYPES];
int g_RangeWeaponSkill[WEAPON_SKILL_TYPES];
int g_DefaultWeaponSkill;

namespace
{
// The first cell along a row (bColumns) or down the first column that is exactly the name.
int FindExactCell(KITabFile& table, const char* pszName, bool bColumns)
{
    // An empty name could equal a blank cell, so it is refused before the scan.
    if (!pszName || !pszName[0])
        return -1;
    // Cells count from 1, so the index found can go straight back into GetString or GetInteger.
    const int nCount = bColumns ? table.GetWidth() : table.GetHeight();
    for (int i = 1; i <= nCount; ++i)
    {
        char szCell[64];
        if (table.GetString(bColumns ? 1 : i, bColumns ? i : 1, "", szCell, sizeof(szCell)) &&
            std::strcmp(szCell, pszName) == 0)
            return i;
    }
    return -1;
}
}

int g_FindTabColumn(KITabFile& table, const char* pszName)
{
    return FindExactCell(table, pszName, true);
}

int g_FindTabRow(KITabFile& table, const char* pszName)
{
    return FindExactCell(table, pszName, false);
}

bool g_LoadWeaponSkillTables()
{
    std::memset(g_MeleeWeaponSkill, 0, sizeof(g_MeleeWeaponSkill));
    std::memset(g_RangeWeaponSkill, 0, sizeof(g_RangeWeaponSkill));
    KTabFile table;
    if (!table.Load("\\settings\\ClientWeaponSkill.txt"))
        return false;
    const int nDetailColumn = g_FindTabColumn(table, "DetailType");
    const int nParticularColumn = g_FindTabColumn(table, "ParticularType");
    const int nSkillColumn = g_FindTabColumn(table, "PhysicsSkillID");
    // Row 1 holds the headers, so the data starts at row 2.
    for (int nRow = 2; nRow <= table.GetHeight(); ++nRow)
    {
        int nDetail = -1, nParticular = -1, nSkill = -1;
        table.GetInteger(nRow, nDetailColumn, -1, &nDetail);
        table.GetInteger(nRow, nParticularColumn, -1, &nParticular);
        table.GetInteger(nRow, nSkillColumn, -1, &nSkill);
        if (nSkill < 1 || nSkill > 1999)
            continue;
        // Detail type -1 stands for bare hands, 0 for melee and 1 for ranged: a row with 0, 5 and
        // skill 300 puts 300 into g_MeleeWeaponSkill[5].
        if (nDetail == -1)
            g_DefaultWeaponSkill = nSkill;
        else if (nParticular >= 0 && nParticular < WEAPON_SKILL_TYPES && (nDetail == 0 || nDetail == 1))
            (nDetail == 0 ? g_MeleeWeaponSkill : g_RangeWeaponSkill)[nParticular] = nSkill;
    }
    return true;
}
