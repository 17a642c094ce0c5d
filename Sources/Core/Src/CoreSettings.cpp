#include "CoreSettings.h"

#include <cstring>

KTabFile g_OrdinSkillsSetting;
KTabFile g_NpcSetting;
KTabFile g_NpcKindSetting;
int g_MeleeWeaponSkill[WEAPON_SKILL_TYPES];
int g_RangeWeaponSkill[WEAPON_SKILL_TYPES];
int g_DefaultWeaponSkill;

int g_FindTabColumn(KITabFile& table, const char* pszName)
{
    if (!pszName || !pszName[0])
        return -1;
    const int nWidth = table.GetWidth();
    for (int c = 1; c <= nWidth; ++c)
    {
        char szHeader[64];
        if (table.GetString(1, c, "", szHeader, sizeof(szHeader)) && std::strcmp(szHeader, pszName) == 0)
            return c;
    }
    return -1;
}
