/*
 * Defines the settings tables and weapon-skill globals, and finds a table's column or row by its
 * heading text, both through one linear scan.
 */
#include "CoreSettings.h"

#include <cstring>

KTabFile g_OrdinSkillsSetting;
KIniFile g_GameSetting;
KTabFile g_NpcSetting;
KTabFile g_NpcKindSetting;
KTabFile g_MisslesSetting;
int g_MeleeWeaponSkill[WEAPON_SKILL_TYPES];
int g_RangeWeaponSkill[WEAPON_SKILL_TYPES];
int g_DefaultWeaponSkill;

namespace
{
// The first cell along a row (bColumns) or down the first column that is exactly the name.
int FindExactCell(KITabFile& table, const char* pszName, bool bColumns)
{
    if (!pszName || !pszName[0])
        return -1;
    // Cells count from 1, so an answer of -1 cannot be mistaken for a position.
    const int nCount = bColumns ? table.GetWidth() : table.GetHeight();
    for (int i = 1; i <= nCount; ++i)
    {
        // The buffer holds 63 characters, so a longer name finds no match.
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
