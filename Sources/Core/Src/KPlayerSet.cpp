/*
 * Loads the stamina rules and the table of skill level experience from the settings folder, and
 * looks up experience in that table, which must be loaded first.
 */
#include "KPlayerSet.h"

#include <climits>
#include <cstdio>

#include "CoreSettings.h"
#include "KIniFile.h"

KPlayerSet g_PlayerSet;

int KPlayerSet::LoadStaminaRules()
{
    KIniFile ini;
    if (!ini.Load("\\settings\\npc\\player\\stamina.ini"))
        return 0;
    // Defaults come from a fresh record, not from m_Stamina, so on a second load a missing key
    // falls back to its default instead of keeping the old value.
    const KStaminaRules defaults;
    ini.GetInteger("stamina", "NormalAdd", defaults.nNormalAdd, &m_Stamina.nNormalAdd);
    ini.GetInteger("stamina", "ExerciseRunSub", defaults.nExerciseRunSub, &m_Stamina.nExerciseRunSub);
    ini.GetInteger("stamina", "FightRunSub", defaults.nFightRunSub, &m_Stamina.nFightRunSub);
    ini.GetInteger("stamina", "KillRunSub", defaults.nKillRunSub, &m_Stamina.nKillRunSub);
    ini.GetInteger("stamina", "TongWarRunSub", defaults.nTongWarRunSub, &m_Stamina.nTongWarRunSub);
    ini.GetInteger("stamina", "SitAdd", defaults.nSitAdd, &m_Stamina.nSitAdd);
    return 1;
}

int KPlayerSet::LoadMagicLevelExp()
{
    return m_MagicLevelExp.Load("\\settings\\npc\\player\\magic_level_exp.txt");
}

int KPlayerSet::GetMagicLevelExp(int nSkillId, int nLevel)
{
    char szRow[16], szColumn[24];
    std::snprintf(szRow, sizeof szRow, "%d", nSkillId);
    std::snprintf(szColumn, sizeof szColumn, "LEVEL%d", nLevel);
    int nValue = 0;
    m_MagicLevelExp.GetInteger(g_FindTabRow(m_MagicLevelExp, szRow), g_FindTabColumn(m_MagicLevelExp, szColumn), 0,
                               &nValue);
    // 999999 becomes 9999990 while 1000000 stays as it is, so the multiplication cannot overflow
    // upwards.
    if (nValue > 999999)
        return nValue;
    // A negative value (never a real one) is kept from overflowing.
    return nValue < INT_MIN / 10 ? INT_MIN : nValue * 10;
}
