#include "Skill/KSkillList.h"

#include <cstring>

KSkillList::KSkillList() : m_nNpcIndex(0)
{
    Clear();
}

void KSkillList::Clear()
{
    std::memset(m_Skills, 0, sizeof(m_Skills));
    m_nAllSkillAddLevel = 0;
}

int KSkillList::FindSkill(int nSkillId) const
{
    if (nSkillId == 0)
        return 0;
    for (int i = 1; i < MAX_NPCSKILL; ++i)
        if (m_Skills[i].nSkillId == nSkillId)
            return i;
    return 0;
}

int KSkillList::GetLevel(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].btLevel : 0;
}

int KSkillList::GetCurrentLevel(int nSkillId) const
{
    const int nSlot = FindSkill(nSkillId);
    return nSlot ? m_Skills[nSlot].btCurrentLevel : 0;
}
