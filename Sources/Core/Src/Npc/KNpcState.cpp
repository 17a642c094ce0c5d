// The NPC's timed states: the attribute records a skill puts on it for a while, and their undoing.
#include <climits>
#include <cstring>

#include "Item/KMagicAttrib.h"
#include "KNpc.h"
#include "World/KSubWorld.h"
#include "KMagicAttribModify.h"
#include "KStateNode.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
enum
{
    STATE_PLACE = -1,    // where a state's records come from, for the attribute handlers
    STATE_SERIES = -1,
    SKILL_1965 = 1965,   // looked up as its twin
    SKILL_1966 = 1966,
};

// Indexed by the nKind of PlayInstantEffect, so the order is part of the interface. The null holds
// place 3, which plays nothing, and keeps the last sprite at 4.
const char* const kInstantEffects[] = {
    "\\spr\\effect\\StateInstant\\state_levelup.spr",
    "\\spr\\effect\\StateInstant\\state_revive.spr",
    "\\spr\\effect\\StateInstant\\create_team.spr",
    nullptr,
    "\\spr\\effect\\StateInstant\\npc_selected.spr",
};

// States that no general clearing takes off.
bool IsProtectedStateSkill(int nSkillId)
{
    static const int kSingle[] = {440, 441, 450, 892, 893, 894, 895, 1472, 1473};
    for (int nId : kSingle)
        if (nId == nSkillId)
            return true;
    // Both ends count: 1530 and 1700 are protected themselves.
    return nSkillId >= 1530 && nSkillId <= 1700;
}

// The skills whose timed states a server order clears.
bool IsTableClearedSkill(int nSkillId)
{
    static const int kSkills[] = {15,   33,   42,   93,   109,  130,  150,  157,  171,  173,  178,  269,  273,
                                  277,  1358, 1365, 1366, 1894, 1895, 1908, 1931, 1938, 1941, 1971, 1982, 1984};
    for (int nId : kSkills)
        if (nId == nSkillId)
            return true;
    return false;
}

// INT_MIN has no positive counterpart in an int and negating it would overflow, so it becomes
// INT_MAX.
int Negated(int n)
{
    return n == INT_MIN ? INT_MAX : -n;
}

// Keeps the type and turns round all three values. It works in both directions: AddState makes the
// undo record from the given one, and ReapplyStateAttribs makes the given one from the undo
// record.
KMagicAttrib NegatedRecord(const KMagicAttrib& attrib)
{
    return KMagicAttrib{attrib.nAttribType, {Negated(attrib.nValue[0]), Negated(attrib.nValue[1]),
                                             Negated(attrib.nValue[2])}};
}

// Type 0 marks a slot that holds no attribute, both in the records handed in and in a node's undo
// slots.
bool IsEmpty(const KMagicAttrib& attrib)
{
    return attrib.nAttribType == 0;
}

// The clearing loops call this before EndState, because EndState deletes the node and its link
// with it.
KStateNode* NextState(KStateNode* pState)
{
    return static_cast<KStateNode*>(pState->GetNext());
}
}

// An NPC whose sub-world index is out of range reads loop 0 instead of indexing outside SubWorld.
int KNpc::GameLoop() const
{
    return m_nSubWorldIndex >= 0 && m_nSubWorldIndex < MAX_SUBWORLD ? SubWorld[m_nSubWorldIndex].m_nFrameCounter : 0;
}

// The first match is enough, since AddState looks here before it appends a node and so gives a
// skill id one node at most.
KStateNode* KNpc::FindState(int nSkillId) const
{
    for (KNode* pNode = m_StateList.GetHead(); pNode; pNode = pNode->GetNext())
    {
        KStateNode* pState = static_cast<KStateNode*>(pNode);
        if (pState->m_nSkillId == nSkillId)
            return pState;
    }
    return nullptr;
}

// Applies the stored undo records, then unlinks and frees the node. The pointer is dead
// afterwards, so a caller walking the list must already hold the next one.
void KNpc::EndState(KStateNode* pState)
{
    for (const KMagicAttrib& undo : pState->m_Undo)
        if (!IsEmpty(undo))
            ModifyAttrib(&undo, STATE_PLACE, STATE_SERIES);
    pState->Remove();
    delete pState;
}

// Gives the NPC a skill's state or renews the one it has. Each record is applied at once and its
// negation kept in the same slot of the node, which is how EndState can later take the effect off
// without knowing the skill.
void KNpc::AddState(int nSkillId, int nLevel, const KMagicAttrib* pAttribs, int nCount, int nTime, int bKeep,
                    int bRefresh)
{
    if (nSkillId < 1 || nLevel < 1)
        return;
    // Without records the state is still created; it then has a time and a special effect but
    // changes no attribute.
    if (!pAttribs || nCount < 0)
        nCount = 0;
    // The count indexes m_Undo, so records beyond its capacity are dropped.
    if (nCount > KStateNode::MAX_ATTRIBS)
        nCount = KStateNode::MAX_ATTRIBS;
    KStateNode* pState = FindState(nSkillId);
    if (pState)
    {
        // A weaker cast changes nothing, not even the time: level 3 over a running level 5 ends
        // here.
        if (nLevel < pState->m_nLevel)
            return;
        bool bReplace = true;
        if (nLevel == pState->m_nLevel)
        {
            pState->m_nTime = nTime;
            pState->m_bKeep = bKeep;
            // At equal level the time and keep flag are renewed above, and the attributes are left
            // alone unless a refresh is asked for and brings records.
            bReplace = bRefresh && nCount > 0;
        }
        if (!bReplace)
            return;
        // Record by record: each given record takes the place of the one in its slot, and the
        // records beyond the new ones keep their effect.
        for (int i = 0; i < nCount; ++i)
        {
            KMagicAttrib& undo = pState->m_Undo[i];
            if (!IsEmpty(undo))
                ModifyAttrib(&undo, STATE_PLACE, STATE_SERIES);
            // The slot must be emptied, because the loop below skips empty new records; a stale
            // undo left here would be applied a second time when the state ends.
            undo = KMagicAttrib{};
        }
    }
    else
    {
        pState = new KStateNode;
        pState->m_nSkillId = nSkillId;
        pState->m_nLevel = nLevel;
        pState->m_nTime = nTime;
        pState->m_bKeep = bKeep;
        const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, nLevel);
        // A skill that cannot be looked up at this level leaves the state without a special
        // effect.
        pState->m_nSpecialEffect = pSkill ? pSkill->m_nStateSpecialId : 0;
        m_StateList.AddTail(pState);
    }
    for (int i = 0; i < nCount; ++i)
    {
        if (IsEmpty(pAttribs[i]))
            continue;
        ModifyAttrib(&pAttribs[i], STATE_PLACE, STATE_SERIES);
        // A record with the values 50, 0, 0 is kept as -50, 0, 0, ready for ModifyAttrib.
        pState->m_Undo[i] = NegatedRecord(pAttribs[i]);
    }
}

void KNpc::RemoveStateSkill(int nSkillId)
{
    if (KStateNode* pState = FindState(nSkillId))
        EndState(pState);
}

// Ends every unprotected state with time left. States at zero or below are held unless
// bIncludePermanent is set, and even then a state stays when its level matches the skill list.
void KNpc::ClearStates(bool bIncludePermanent)
{
    KStateNode* pState = static_cast<KStateNode*>(m_StateList.GetHead());
    while (pState)
    {
        KStateNode* pNext = NextState(pState);
        bool bStays = IsProtectedStateSkill(pState->m_nSkillId);
        if (!bStays && pState->m_nTime <= 0)
        {
            // Its own passive skills' states stay on the NPC at the level the skill list gives them.
            bStays = !bIncludePermanent || pState->m_nLevel == m_SkillList.GetLevel(pState->m_nSkillId) ||
                     pState->m_nLevel == m_SkillList.GetCurrentLevel(pState->m_nSkillId);
        }
        if (!bStays)
            EndState(pState);
        pState = pNext;
    }
}

// Goes by each state's own keep flag and its skill's targeting, and does not consult the protected
// ids that ClearStates spares.
void KNpc::ClearStatesBySkill(bool bOnlyHostile, bool bIncludePermanent)
{
    KStateNode* pState = static_cast<KStateNode*>(m_StateList.GetHead());
    while (pState)
    {
        KStateNode* pNext = NextState(pState);
        // Only a negative time counts as permanent here; a state that has counted down to 0 can be
        // ended.
        bool bStays = pState->m_bKeep || (!bIncludePermanent && pState->m_nTime < 0);
        if (!bStays && bOnlyHostile)
        {
            const KSkill* pSkill = g_SkillManager.GetCachedSkill(pState->m_nSkillId, pState->m_nLevel);
            // The hostile-only mode ends states of skills aimed at a target only or at enemies.
            // When the skill cannot be looked up, the state stays.
            bStays = !pSkill || !(pSkill->IsTargetOnly() || pSkill->IsTargetEnemy());
        }
        if (!bStays)
            EndState(pState);
        pState = pNext;
    }
}

void KNpc::ClearStatesByTable()
{
    KStateNode* pState = static_cast<KStateNode*>(m_StateList.GetHead());
    while (pState)
    {
        KStateNode* pNext = NextState(pState);
        // A listed skill's state is ended only while it is counting down; at zero or a negative
        // time it is left.
        if (pState->m_nTime > 0 && IsTableClearedSkill(pState->m_nSkillId))
            EndState(pState);
        pState = pNext;
    }
}

// Rebuilds the given records by negating the undo records and applies them again. It takes nothing
// off first and leaves the undo records as they are, so EndState still undoes each of them once.
void KNpc::ReapplyStateAttribs()
{
    for (KNode* pNode = m_StateList.GetHead(); pNode; pNode = pNode->GetNext())
    {
        const KStateNode* pState = static_cast<const KStateNode*>(pNode);
        if (pState->m_nTime == 0)
            continue;
        for (const KMagicAttrib& undo : pState->m_Undo)
        {
            if (IsEmpty(undo))
                continue;
            const KMagicAttrib again = NegatedRecord(undo);
            ModifyAttrib(&again, STATE_PLACE, STATE_SERIES);
        }
    }
}

// Frees the nodes without applying their undo records, so the attributes keep whatever the states
// had added. EndState is the way to remove a state together with its effect.
void KNpc::DeleteAllStates()
{
    while (KNode* pNode = m_StateList.RemoveHead())
        delete pNode;
}

bool KNpc::HasStateSkill(int nSkillId) const
{
    return FindState(nSkillId == SKILL_1965 ? SKILL_1966 : nSkillId) != nullptr;
}

bool KNpc::HasStateEffect(int nEffectId) const
{
    // Without this test, asking for effect 0 would match any slot that holds 0.
    if (nEffectId == 0)
        return false;
    for (int nId : m_anStateEffect)
        if (nId == nEffectId)
            return true;
    return false;
}

// A state ends on the call after its time reaches 0: time 2 goes to 1, then to 0, and the third
// call ends it. Negative times are neither counted nor ended.
void KNpc::CountDownStates()
{
    KStateNode* pState = static_cast<KStateNode*>(m_StateList.GetHead());
    while (pState)
    {
        KStateNode* pNext = NextState(pState);
        if (pState->m_nTime > 0)
            --pState->m_nTime;
        else if (pState->m_nTime == 0)
            EndState(pState);
        pState = pNext;
    }
}

// Sets the next cast time to the current game loop for the skills in the list that pass the filter
// below.
void KNpc::RefreshCastDelays()
{
    const int nNow = GameLoop();
    for (int i = 1; i < KSkillList::MAX_NPCSKILL; ++i)
    {
        const KSkillListEntry& entry = m_SkillList.m_Skills[i];
        if (entry.nSkillId <= 0 || entry.btLevel == 0)
            continue;
        const KSkill* pSkill = g_SkillManager.GetCachedSkill(entry.nSkillId, entry.btCurrentLevel);
        // What passes has a cast delay for the present riding state, is aimed at enemies and not
        // at oneself, carries no attribute mark and has a style of 1 or less.
        if (!pSkill || !pSkill->GetTimePerCast(m_bRideHorse) || pSkill->IsMarkedAttrib() ||
            !pSkill->IsTargetEnemy() || pSkill->IsTargetSelf() || pSkill->GetSkillStyle() > 1)
            continue;
        m_SkillList.SetNextCastTime(entry.nSkillId, nNow, nNow);
    }
}

void KNpc::PlayInstantEffect(int nKind, int nSlot)
{
    if (nKind < 0 || nKind >= static_cast<int>(sizeof(kInstantEffects) / sizeof(kInstantEffects[0])) ||
        !kInstantEffects[nKind])
        return;
    m_Res.SetInstantSpr(kInstantEffects[nKind], nSlot);
}

namespace
{
// A state skill's cast puts its state on the NPC through the skills' hook.
void AddStateByCast(int nNpc, int nSkillId, int nLevel, const KMagicAttrib* pAttribs, int nCount, int nTime,
                    int bKeep, int bRefresh)
{
    // Slot 0 stands for no NPC, so it is refused along with anything outside the table.
    if (nNpc > 0 && nNpc < MAX_NPC)
        Npc[nNpc].AddState(nSkillId, nLevel, pAttribs, nCount, nTime, bKeep, bRefresh);
}

// The comma expression installs the hook during static initialization and yields true. The
// variable exists only for that side effect, so nothing reads it.
[[maybe_unused]] const bool s_bAddStateHooked = (g_SkillCastHooks.pfnAddState = AddStateByCast, true);
}
