#pragma once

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

// The player tables the core loads once at start-up. Of them, the stamina rules are here so far.
class KPlayerSet
{
public:
    // Reads the stamina rules; a missing key keeps its default. 0 when the file is missing.
    int LoadStaminaRules();

    KStaminaRules m_Stamina;
};

extern KPlayerSet g_PlayerSet;
