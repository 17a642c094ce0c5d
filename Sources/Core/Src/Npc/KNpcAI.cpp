/*
 * Turns the local player's current target, a character or an object on the ground, into the next
 * action: walk, talk, cast a skill or use the object. ResumeTarget picks the target and stores the
 * acting character in m_nIndex, which FollowTarget then reads, so that index must be set before
 * FollowTarget runs. Each call takes at most one step and leaves the rest to a later call. A
 * separate helper draws a random number from a range.
 */
#include "KNpcAI.h"

#include <cstdlib>
#include <ctime>

#include "KNpc.h"
#include "KNpcSet.h"
#include "Object/KObj.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "Protocol/ClientMessages.h"
#include "Random.h"
#include "Skill/KSkill.h"

KNpcAI g_NpcAI;

namespace
{
const int DIALOG_DISTANCE = 100;
const int RELATION_ENEMY = 8;
// Kept squared so the distance test needs no root: offsets of 300 and 400 give 250000, below
// 262144, and pass.
const long long OBJECT_REACH2 = 512LL * 512;
// Maps in which nobody walks after a friendly character.
const int kNoFollowMaps[] = {380, 397};

bool ValidTarget(int t)
{
    // The table has slots 1..511: 512 is no NPC.
    if (t <= 0 || t >= MAX_NPC)
        return false;
    const KNpc& npc = Npc[t];
    return npc.m_RegionIndex >= 0 && npc.m_nCurLifeMax > 0 && npc.m_HideState.nTime <= 0 &&
           npc.m_nAction != NPC_ACTION_DEATH && npc.m_nAction != NPC_ACTION_DEAD;
}

KPlayer& LocalPlayer()
{
    return Player[CLIENT_PLAYER_INDEX];
}
}

void KNpcAI::ResumeTarget(int nNpc)
{
    if (nNpc <= 0 || nNpc >= MAX_NPC || !Npc[nNpc].IsLocalPlayer())
        return;
    m_nIndex = nNpc;
    KNpc& npc = Npc[nNpc];
    // A character target wins over an object: the object is not looked at, even if FollowTarget
    // then drops the character.
    if (npc.m_nTargetIndex > 0)
    {
        FollowTarget(npc.m_nTargetIndex);
        return;
    }
    const int nObj = npc.m_nTargetObj;
    if (nObj <= 0 || nObj >= MAX_OBJECT || Object[nObj].m_nIndex <= 0)
        return;
    int nX, nY, nObjX, nObjY;
    npc.GetMapPos(&nX, &nY);
    Object[nObj].GetMapPos(&nObjX, &nObjY);
    // Widened before subtracting, since the square of a difference above 46340 no longer fits a
    // 32-bit int.
    const long long dx = static_cast<long long>(nObjX) - nX, dy = static_cast<long long>(nObjY) - nY;
    if (dx * dx + dy * dy < OBJECT_REACH2)
        LocalPlayer().DoObjectAction(nObj);
}

void KNpcAI::FollowTarget(int t)
{
    KNpc& n = Npc[m_nIndex];
    // 1.
    if (!ValidTarget(t))
    {
        n.SetSelectedNpc(0, true);
        return;
    }
    KNpc& target = Npc[t];
    // 2.
    const int nDistance = NpcSet.GetDistance(t, m_nIndex);
    const int nRelation = NpcSet.GetRelation(m_nIndex, t);
    int nTargetX, nTargetY;
    target.GetMapPos(&nTargetX, &nTargetY);
    // 3.
    if (target.m_nKind == kind_dialoger && nDistance < DIALOG_DISTANCE)
    {
        // A moving player is first halted on the spot and the server told. The target index stays
        // set, so a later call that finds the player standing opens the dialog.
        if (n.IsLocalPlayer() && n.m_nAction != NPC_ACTION_STAND)
        {
            int nX, nY;
            n.GetMapPos(&nX, &nY);
            n.SetCommand(NPC_CMD_STAND, 0, 0, 0);
            n.SetCommand(NPC_CMD_WALK, nX, nY, 0);
            g_SendWalkTo(nX, nY);
            return;
        }
        target.TurnToNpc(m_nIndex);
        LocalPlayer().DialogNpc(t);
        // Cleared so that the next ResumeTarget does not open the same dialog again.
        n.m_nTargetIndex = 0;
        return;
    }
    // 4.
    if (nRelation == RELATION_ENEMY)
    {
        if (target.IsLocalPlayer() && !target.m_nFightMode)
            return;
        const KAutoPlay& autoPlay = LocalPlayer().m_cAutoPlay;
        if (n.IsLocalPlayer() && autoPlay.Value(APS_SWITCH) && autoPlay.Value(APS_ATTACK_TARGETS))
            return;
        KSkill* pSkill = n.GetActiveSkillObj();
        // The approach below ends at m_nAttackRadius, so a skill with a shorter reach could not
        // hit from there.
        if (!pSkill || pSkill->GetAttackRadius() < n.m_nAttackRadius)
            return;
        if (nDistance > n.m_nAttackRadius)
        {
            n.MoveTo(nTargetX, nTargetY, 0);
            return;
        }
        const int nNow = SubWorld[n.m_nSubWorldIndex].m_nFrameCounter;
        if (!n.m_SkillList.CanCastNow(n.m_nActiveSkill, nNow) ||
            !n.CheckCost(pSkill->GetSkillCostType(), pSkill->GetSkillCost(m_nIndex), false, false))
            return;
        // The server hears of the cast only if the local command was accepted.
        if (n.SetCommand(NPC_CMD_SKILL, n.m_nActiveSkill, -1, t))
        {
            int nX, nY;
            n.GetMapPos(&nX, &nY);
            g_SendSkillCast(n.m_nActiveSkill, -1, static_cast<int>(target.m_dwServerId), nX, nY, n.m_nAttackRadius,
                            false);
        }
        return;
    }
    // 5.
    if (target.m_nKind == kind_normal || nDistance <= DIALOG_DISTANCE)
        return;
    const int nMap = SubWorld[target.m_nSubWorldIndex].m_SubWorldID;
    for (int nRefused : kNoFollowMaps)
        if (nMap == nRefused)
            return;
    n.MoveTo(nTargetX, nTargetY, 0);
}

int g_RandomRange(int nMin, int nMax)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Both ends count: 3 to 7 passes 5.
    return nMin + static_cast<int>(g_Random(static_cast<unsigned>(nMax - nMin + 1)));
}
