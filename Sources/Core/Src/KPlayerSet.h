#pragma once

#include "KTabFile.h"

// The rules of the player's stamina from "\settings\npc\player\stamina.ini": what standing,
// sitting and the kinds of running give or take each time. The NPC code reads the two running
// limits of the fights.
struct KStaminaRules
{
    int nNormalAdd = 1;
    int nExerciseRunSub = 1;
    int nFightRunSub = 1;
    int nKillRunSub = 18;     // below this, a run in a killing fight is a walk
    int nTongWarRunSub = 8;   // the same in a guild war
    int nSitAdd = 10;
};

// The player tables the core loads once at start-up. Of them, the stamina rules and the
// experience of skill levels are here so far.
class KPlayerSet
{
public:
    // Reads the stamina rules; a missing key keeps its default. 0 when the file is missing.
    int LoadStaminaRules();
    // Reads "\settings\npc\player\magic_level_exp.txt" and keeps it; 0 when the file is missing.
    int LoadMagicLevelExp();
    // The experience a skill level needs: the row named by the skill id, the column "LEVEL<level>".
    // The table holds tenths of the larger values: a value up to 999999 counts ten times.
    int GetMagicLevelExp(int nSkillId, int nLevel);

    KStaminaRules m_Stamina;
    KTabFile      m_MagicLevelExp;
};

extern KPlayerSet g_PlayerSet;
