#pragma once

// One skill at one level, made by the skill manager from the skill's row of the skills table.
#include "Skill/ISkill.h"

class KSkill : public ISkill
{
public:
    enum
    {
        NAME_LENGTH = 64,
    };

    KSkill();

    int GetSkillId() override { return m_nId; }
    const char* GetSkillName() override { return m_szName; }
    int GetSkillStyle() override { return m_nStyle; }

    // Reads row nRow of g_OrdinSkillsSetting; 0 for a negative row.
    int LoadRow(int nRow);
    // Takes every row value from another level of the same skill.
    void CopyRowData(const KSkill& first);

    int m_nLevel;
    char m_szName[NAME_LENGTH];
    int m_nAttrib;   // the skill's class; below 2 marks a basic skill
    int m_nId;
    int m_nStyle;    // 0 missiles or child skills, 3 a state, 1 and 2 nothing when cast
};
