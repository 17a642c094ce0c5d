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

    int GetAttackRadius() const { return m_nAttackRadius; }
    // The hand the skill is used with: 0 either, 1 left only, 2 right only, 3 neither.
    int GetLRSkill() const { return m_nLRSkill; }

    int m_nLevel;
    char m_szName[NAME_LENGTH];
    int m_nAttrib;   // the skill's class; below 2 marks a basic skill
    int m_nId;
    int m_nStyle;    // 0 missiles or child skills, 3 a state, 1 and 2 nothing when cast
    int m_nAttackRadius;
    int m_nLRSkill;
};
