#include "KPlayerSet.h"

#include "KIniFile.h"

KPlayerSet g_PlayerSet;

int KPlayerSet::LoadStaminaRules()
{
    KIniFile ini;
    if (!ini.Load("\\settings\\npc\\player\\stamina.ini"))
        return 0;
    const KStaminaRules defaults;
    ini.GetInteger("stamina", "NormalAdd", defaults.nNormalAdd, &m_Stamina.nNormalAdd);
    ini.GetInteger("stamina", "ExerciseRunSub", defaults.nExerciseRunSub, &m_Stamina.nExerciseRunSub);
    ini.GetInteger("stamina", "FightRunSub", defaults.nFightRunSub, &m_Stamina.nFightRunSub);
    ini.GetInteger("stamina", "KillRunSub", defaults.nKillRunSub, &m_Stamina.nKillRunSub);
    ini.GetInteger("stamina", "TongWarRunSub", defaults.nTongWarRunSub, &m_Stamina.nTongWarRunSub);
    ini.GetInteger("stamina", "SitAdd", defaults.nSitAdd, &m_Stamina.nSitAdd);
    return 1;
}
