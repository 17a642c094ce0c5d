#pragma once

#include "KTabFile.h"

// The player tables the core loads once at start-up. Of them, the experience of skill levels is
// here so far.
class KPlayerSet
{
public:
    // Reads "\settings\npc\player\magic_level_exp.txt" and keeps it; 0 when the file is missing.
    int LoadMagicLevelExp();
    // The experience a skill level needs: the row named by the skill id, the column "LEVEL<level>".
    // The table holds tenths of the larger values: a value up to 999999 counts ten times.
    int GetMagicLevelExp(int nSkillId, int nLevel);

    KTabFile m_MagicLevelExp;
};

extern KPlayerSet g_PlayerSet;
