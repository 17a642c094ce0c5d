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

int KSkillList::FindFreeSlot() const
{
    for (int i = 1; i < MAX_NPCSKILL; ++i)
        if (m_Skills[i].nSkillId == 0)
            return i;
    return 0;
}

void KSkillList::SetLevel(int nSkillId, int nLevel)
{
    if (nSkillId <= 0 || nLevel < 0)
        return;
    if (const int nSlot = FindSkill(nSkillId))
    {
        if (nLevel >= MAX_LEARNED_LEVEL)
            return;
        KSkillListEntry& entry = m_Skills[nSlot];
        const int nDelta = nLevel - entry.btLevel;
        if (nDelta <= 0 || entry.nServerFlag)
            return;
        entry.btLevel = static_cast<std::uint8_t>(nLevel);
        entry.btCurrentLevel = static_cast<std::uint8_t>(entry.btCurrentLevel + nDelta);
        entry.nExp = 0;
        return;
    }
    const int nSlot = FindFreeSlot();
    if (!nSlot)
        return;
    KSkillListEntry& entry = m_Skills[nSlot];
    entry = KSkillListEntry{};
    entry.nSkillId = nSkillId;
    entry.btLevel = static_cast<std::uint8_t>(nLevel);
    entry.btAddLevel = static_cast<std::uint8_t>(m_nAllSkillAddLevel);
    entry.btCurrentLevel = static_cast<std::uint8_t>(nLevel + m_nAllSkillAddLevel);
}

void KSkillList::SetNextCastTime(int nSkillId, int nNow, int nNext)
{
    const int nSlot = FindSkill(nSkillId);
    if (!nSlot)
        return;
    KSkillListEntry& entry = m_Skills[nSlot];
    entry.nNextCastTime = nNext;
    // The length wraps like the loop counter rather than overflowing.
    entry.nCoolDown = entry.nCoolDownShown =
        static_cast<int>(static_cast<unsigned>(nNext) - static_cast<unsigned>(nNow));
}
