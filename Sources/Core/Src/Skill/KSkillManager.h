#pragma once

// Every skill of the game once per (id, level): the per-id settings of the skills table and the
// skill objects, made on first demand and kept for the life of the process.
class KSkill;

class KSkillManager
{
public:
    enum
    {
        MAX_SKILL = 2000,        // ids 1..2000
        MAX_SKILL_LEVEL = 60,    // levels 1..60
    };

    KSkillManager();

    // Reads the settings of every row of g_OrdinSkillsSetting; 1 when the table has a data row.
    int Init();
    // The skill of (id, level), made on first use; the caller keeps to the ranges. Null when the id
    // has no row or a style outside 0..3, or when the level's script failed (it is not run again).
    KSkill* GetSkill(int nId, int nLevel);
    // GetSkill for any arguments: null outside the ranges.
    KSkill* GetCachedSkill(int nId, int nLevel);
    // The table's MaxLevel and Attrib of a skill id (what the skill windows show); 0 for none.
    int GetMaxLevel(int nId) const;
    int GetAttrib(int nId) const;

private:
    struct KSkillSetting
    {
        int nRow;          // row in the skills table, 0 for none
        int nStyle;        // -1 for none
        int nFirstLevel;   // the level made first, whose row data later levels copy; 0 for none
        int nMaxLevel;
        int nAttrib;
    };

    KSkillSetting m_Settings[MAX_SKILL];
    KSkill* m_pCache[MAX_SKILL][MAX_SKILL_LEVEL];
};

extern KSkillManager g_SkillManager;
