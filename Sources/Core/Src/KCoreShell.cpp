/*
 * Decides whether automatic play may use a skill, and hands automatic-play settings on to the
 * client's player.
 */
#include "KCoreShell.h"

#include "KPlayer.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
// The basic attacks every character has: nothing automatic play could choose.
bool IsBasicAttack(int nSkillId)
{
    return nSkillId == 1 || nSkillId == 2 || nSkillId == 53;
}

const int PASSIVE_SKILL_STYLE = 3;
}   // namespace

int KCoreShell::IsSkillCastable(int nSkillId)
{
    // These tests come before the lookup, so the skill manager is not asked for an id below 1 or
    // from APS_SKILL_ID_LIMIT up.
    if (nSkillId < 1 || nSkillId >= APS_SKILL_ID_LIMIT || IsBasicAttack(nSkillId))
        return 0;
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1);
    if (!pSkill || pSkill->IsAura() || pSkill->GetSkillStyle() == PASSIVE_SKILL_STYLE)
        return 0;
    return 1;
}

int KCoreShell::AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra)
{
    return Player[CLIENT_PLAYER_INDEX].m_cAutoPlay.Setting(nId, nValue, nIndex, nExtra);
}
