/*
 * Puts a skill on the cursor, unless something other than a skill is held or the core refuses it.
 */
#include "HeldSkill.h"

#include "AppShells.h"
#include "KUiObject.h"
#include "WndManager.h"
#include "iCoreShell.h"

SKILL_TAKE_OUT g_TakeOutSkill(int nSkillId)
{
    KUiObject held = {};
    if (g_GetHeldObject(&held) && held.nGenre != UOG_NONE && held.nGenre != UOG_SKILL_HELD)
        return STO_ITEM_HELD;
    if (!g_pCoreShell || !g_pCoreShell->IsSkillCastable(nSkillId))
        return STO_REFUSED;
    // Reached only after both checks, so a refusal leaves the cursor as it was.
    g_DropHeldObject();
    KUiObject skill = {};
    skill.nGenre = UOG_SKILL_HELD;
    skill.nId = nSkillId;
    skill.nWidth = skill.nHeight = 1;
    g_HoldObject(&skill, &g_PaintHeldObject);
    return STO_HELD;
}
