#include "Skill/KSkill.h"

#include "CoreSettings.h"

KSkill::KSkill()
    : m_nLevel(0), m_szName(), m_nAttrib(0), m_nId(0), m_nStyle(0), m_nAttackRadius(50), m_nLRSkill(0)
{
}

int KSkill::LoadRow(int nRow)
{
    if (nRow < 0)
        return 0;
    KTabFile& table = g_OrdinSkillsSetting;
    table.GetString(nRow, "SkillName", "", m_szName, sizeof m_szName, 1);
    table.GetInteger(nRow, "SkillId", 0, &m_nId, 1);
    table.GetInteger(nRow, "Attrib", 0, &m_nAttrib, 1);
    table.GetInteger(nRow, "SkillStyle", 0, &m_nStyle, 1);
    table.GetInteger(nRow, "AttackRadius", 50, &m_nAttackRadius, 1);
    table.GetInteger(nRow, "LRSkill", 0, &m_nLRSkill, 1);
    return 1;
}

void KSkill::CopyRowData(const KSkill& first)
{
    *this = first;
}
