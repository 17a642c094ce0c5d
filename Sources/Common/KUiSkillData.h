#pragma once

// One skill as the skill-list queries and the skill notification report it (24 bytes).
#include <cstddef>

struct KUiSkillData
{
    int nGenre;       // UOG_SKILL_LISTED, or UOG_SKILL_HAND for the hand-skill query
    int nSkillId;
    int nLevel;       // level, or the row for the sets
    int nAttrib;
    int nMaxLevel;
    int nAddLevel;
};
static_assert(sizeof(KUiSkillData) == 24, "KUiSkillData");
static_assert(offsetof(KUiSkillData, nLevel) == 8 && offsetof(KUiSkillData, nAddLevel) == 20, "KUiSkillData");
