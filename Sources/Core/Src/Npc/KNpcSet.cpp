/*
 * Keeps the client's fixed table of NPC slots and answers questions about the NPCs in it. Each
 * slot number sits in either the free list or the used list; Add moves it to the used list and
 * enters the NPC in a region, Remove undoes both, and the searches walk the used list from
 * GetNext(0) until they reach 0. A second pair of lists does the same for data requests still
 * waiting for an answer. Relations come from a table worked out once in Init, narrowed by fight
 * mode, PK state, team and guild at each query. Init has to run before anything else, because it
 * builds the lists and that table.
 */
#include "KNpcSet.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CoreNotify.h"
#include "KIniFile.h"
#include "Start/CoreGlobals.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "Player/KTeam.h"
#include "KUiNpcRef.h"
#include "StringFunctions.h"
#include "TeamRecords.h"
#include "Scene/KScenePlaceC.h"

KNpcSet NpcSet;

namespace
{
// Slot 0 is excluded: it serves as the head of the lists and as the "none" result of the searches.
bool IsNpcIndex(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_NPC;
}

std::uint32_t CurrentLoop()
{
    return static_cast<std::uint32_t>(SubWorld[0].m_nFrameCounter);
}

// How far b lies behind a, in game loops; negative when b is the later one (the loop counter
// can be set back by the server).
int LoopsBehind(std::uint32_t dwA, std::uint32_t dwB)
{
    // The unsigned subtraction wraps, so the signed result stays right across the counter's
    // overflow: 5 against 0xFFFFFFFE gives 7, and 5 against 8 gives -3.
    return static_cast<int>(dwA - dwB);
}

// Time-out limits in game loops: without any update at all, and behind the local player's last
// update.
struct KTimeoutLimits
{
    // Compared with the current loop minus the NPC's last update.
    int nAbsolute;
    // Compared with the local player's last update minus the NPC's, so it catches an NPC that
    // stays silent while the player still gets updates.
    int nRelative;
};

// Fight mode is tested first, so a player outside it gets the long limits of 10000 and 1000 too.
// In fight mode a player goes after 1000 loops, or 100 behind the local player; other kinds get
// five times that.
KTimeoutLimits TimeoutLimits(const KNpc& npc)
{
    if (!npc.m_nFightMode)
        return {10000, 1000};
    if (npc.m_nKind == kind_player)
        return {1000, 100};
    return {5000, 500};
}

// Checks the range of the index but not whether the slot is in use; null means there is no local
// player to compare with.
const KNpc* LocalPlayerNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return IsNpcIndex(nIndex) ? &Npc[nIndex] : nullptr;
}
}

// Sets plain defaults only. The slot lists and the relation table are not usable until Init has
// run.
KNpcSet::KNpcSet()
    : m_nStandFrame{15, 15}, m_nWalkFrame{15, 15}, m_nRunFrame{15, 15}, m_nWalkSpeed(5), m_nRunSpeed(10),
      m_nAttackFrame(20), m_nHurtFrame(12), m_nPKSpecialRate(70), m_nPKRate(20), m_nShowFlags(0), m_Request{},
      m_btRelation{}
{
}

void KNpcSet::Init()
{
    printf("Init KNpcSet\n");
    InitRelation();
    // Both lists span the same slot numbers, so a slot can move between them by number alone. Slot
    // 0 is left out of the filling below because it is the list head.
    m_FreeIdx.Init(MAX_NPC);
    m_UseIdx.Init(MAX_NPC);
    // Each insert goes to the front: filling from the top hands out slot 1 first.
    for (int i = MAX_NPC - 1; i > 0; --i)
    {
        Npc[i].m_nIndex = i;
        Npc[i].m_Node.m_nIndex = i;
        m_FreeIdx.Insert(i);
    }
    LoadBaseValues();
    LoadPKSet();
    m_nShowFlags = SHOW_NAME | SHOW_LIFE | SHOW_OBJ_NAME;
    std::memset(m_Request, 0, sizeof(m_Request));
    m_RequestFreeIdx.Init(MAX_NPC_REQUEST);
    m_RequestUseIdx.Init(MAX_NPC_REQUEST);
    // Filled upwards, unlike the NPC slots, so the highest request slot is handed out first. The
    // order has no meaning for requests, which are looked up by server id.
    for (int i = 1; i < MAX_NPC_REQUEST; ++i)
        m_RequestFreeIdx.Insert(i);
}

void KNpcSet::LoadBaseValues()
{
    // The section names are indexed by gender, 0 male and 1 female, and the frame arrays use the
    // same index.
    static const char* const s_apszGender[2] = {"Male", "Female"};
    KIniFile ini;
    // The result of Load is not checked; every read below passes its own default, and these are
    // the same numbers the constructor sets.
    ini.Load("\\settings\\npc\\player\\BaseValue.ini");
    for (int nGender = 0; nGender < 2; ++nGender)
    {
        ini.GetInteger(s_apszGender[nGender], "StandFrame", 15, &m_nStandFrame[nGender]);
        ini.GetInteger(s_apszGender[nGender], "WalkFrame", 15, &m_nWalkFrame[nGender]);
        ini.GetInteger(s_apszGender[nGender], "RunFrame", 15, &m_nRunFrame[nGender]);
    }
    ini.GetInteger("Common", "WalkSpeed", 5, &m_nWalkSpeed);
    ini.GetInteger("Common", "RunSpeed", 10, &m_nRunSpeed);
    ini.GetInteger("Common", "AttackFrame", 20, &m_nAttackFrame);
    ini.GetInteger("Common", "HurtFrame", 12, &m_nHurtFrame);
}

// There are two sets of fallbacks: without the file the rates are 70 and 20, while a file that
// lacks a key gives 50 or 10 for that key.
void KNpcSet::LoadPKSet()
{
    KIniFile ini;
    if (!ini.Load("\\settings\\npc\\PKSet.ini"))
    {
        m_nPKSpecialRate = 70;
        m_nPKRate = 20;
        return;
    }
    ini.GetInteger("PK", "SpecialRate", 50, &m_nPKSpecialRate);
    ini.GetInteger("PK", "Rate", 10, &m_nPKRate);
}

// ---------------------------------------------------------------------------------------------
// Slots

int KNpcSet::Add(int nTemplateAndLevel, int nSubWorld, int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    if (nSubWorld < 0 || nSubWorld >= MAX_SUBWORLD || nRegion < 0 || nRegion >= MAX_REGION)
        return 0;
    // The slot is only looked up here and leaves the free list further down; the full case can
    // therefore return without undoing anything.
    const int nIndex = m_FreeIdx.GetNext(0);
    if (nIndex <= 0)
    {
        printf("[ERROR!] KNpcSet::Add FindFree FAIL Maybe Full nSubWorld: %d, NpcId: %d\n", nSubWorld,
               nTemplateAndLevel);
        return 0;
    }
    KNpc& npc = Npc[nIndex];
    KRegion& region = SubWorld[nSubWorld].m_Region[nRegion];
    // The slot may still hold values from an earlier use, so Reset comes before any field is set,
    // and the index is written again after it.
    npc.Reset();
    npc.m_nIndex = nIndex;
    // The template number is in the high 16 bits and the level in the low 16: 0x00030005 loads
    // template 3 at level 5.
    npc.Load(nTemplateAndLevel >> 16, nTemplateAndLevel & 0xFFFF);
    npc.m_SkillList.m_nNpcIndex = nIndex;
    npc.m_nSubWorldIndex = nSubWorld;
    npc.m_RegionIndex = nRegion;
    npc.m_nRegionId = region.m_RegionID;
    npc.m_nCellX = nCellX;
    npc.m_nCellY = nCellY;
    npc.m_nOffX = nOffX;
    npc.m_nOffY = nOffY;
    npc.GetMapPos(&npc.m_nPlacedX, &npc.m_nPlacedY);
    m_FreeIdx.Remove(nIndex);
    m_UseIdx.Insert(nIndex);
    region.AddNpc(nIndex);
    // This reference on the cell is given back by LeaveRegion, which reads the same cell and
    // client-only fields. Code that moves a listed NPC to another cell or changes m_bClientOnly
    // must keep the count balanced.
    if (!npc.m_bClientOnly)
        region.AddRef(nCellX, nCellY, 0);
    return nIndex;
}

// Places an NPC by map position, in subworld 0 only. Returns 0 when the position lies in no
// region, when bCheckBlock is set and the cell is blocked, or when Add fails.
int KNpcSet::AddAtPos(int nTemplateAndLevel, int nSubWorld, int nX, int nY, int bCheckBlock)
{
    if (nSubWorld != 0)
        return 0;
    int nRegion, nCellX, nCellY, nOffX, nOffY;
    SubWorld[0].MapPosToRegionCell(nX, nY, &nRegion, &nCellX, &nCellY, &nOffX, &nOffY);
    // Has to come before the barrier test, which uses nRegion as an array index.
    if (nRegion < 0)
        return 0;
    if (bCheckBlock && SubWorld[0].m_Region[nRegion].GetMoveBarrier(nCellX, nCellY, 1))
        return 0;
    return Add(nTemplateAndLevel, 0, nRegion, nCellX, nCellY, nOffX, nOffY);
}

bool KNpcSet::IsUsed(int nIndex) const
{
    // A slot of the used list is linked to a neighbour, or is the list's only element.
    return IsNpcIndex(nIndex) && (m_UseIdx.GetNext(nIndex) != 0 || m_UseIdx.GetPrev(0) == nIndex) &&
           (m_UseIdx.GetPrev(nIndex) != 0 || m_UseIdx.GetNext(0) == nIndex);
}

// Does nothing when the node is in no list, so the cell reference is not given back twice. The
// node is unlinked even if the region numbers are out of range; only the reference count needs a
// valid region.
void KNpcSet::LeaveRegion(KNpc& npc)
{
    // Whoever freed the NPC may have left it listed; it leaves here, once, whatever list it is in.
    if (npc.m_Node.m_Ref <= 0)
        return;
    npc.m_Node.Unlink();
    if (npc.m_nSubWorldIndex < 0 || npc.m_nSubWorldIndex >= MAX_SUBWORLD || npc.m_RegionIndex < 0 ||
        npc.m_RegionIndex >= MAX_REGION)
        return;
    if (!npc.m_bClientOnly)
        SubWorld[npc.m_nSubWorldIndex].m_Region[npc.m_RegionIndex].DecRef(npc.m_nCellX, npc.m_nCellY, 0);
}

// Ignores a slot that is not in use, so a second call for the same index is harmless to the lists.
void KNpcSet::Remove(int nIndex)
{
    if (!IsUsed(nIndex))
        return;
    KNpc& npc = Npc[nIndex];
    // Read before Reset, because the queued messages are dropped only at the end. LeaveRegion also
    // depends on the NPC's fields and must stay ahead of Reset.
    const int nSubWorld = npc.m_nSubWorldIndex;
    npc.m_Res.RemoveFromScene();
    LeaveRegion(npc);
    npc.DeleteAllStates();
    npc.m_SkillList.Clear();
    npc.Reset();
    m_UseIdx.Remove(nIndex);
    m_FreeIdx.Insert(nIndex);
    // A message queued for this NPC must not reach whoever gets the slot next.
    if (nSubWorld >= 0 && nSubWorld < MAX_SUBWORLD)
        SubWorld[nSubWorld].m_WorldMessage.Forget(WORLDMSG_TARGET_NPC, nIndex);
}

void KNpcSet::RemoveOrdinaryNpcs()
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0;)
    {
        // Taken before Remove, which puts the slot into the free list; following its link
        // afterwards would lead into that list.
        const int nNext = m_UseIdx.GetNext(nIndex);
        if (Npc[nIndex].m_nKind == kind_normal)
            Remove(nIndex);
        nIndex = nNext;
    }
}

void KNpcSet::RemoveAll(bool bIncludeLocalPlayer)
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0;)
    {
        const int nNext = m_UseIdx.GetNext(nIndex);
        if (bIncludeLocalPlayer || !Npc[nIndex].IsLocalPlayer())
            Remove(nIndex);
        nIndex = nNext;
    }
}

// Walks the used list one by one and returns 0 when no NPC has the id.
int KNpcSet::SearchID(std::uint32_t dwServerId) const
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0; nIndex = m_UseIdx.GetNext(nIndex))
        if (Npc[nIndex].m_dwServerId == dwServerId)
            return nIndex;
    return 0;
}

// Pass 0 to get the first used slot; 0 comes back after the last. A caller that removes NPCs on
// the way must fetch the next index first.
int KNpcSet::GetNextIdx(int nIndex) const
{
    return m_UseIdx.GetNext(nIndex);
}

void KNpcSet::ClearActiveFlags()
{
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0; nIndex = m_UseIdx.GetNext(nIndex))
        Npc[nIndex].m_bSkipFrame = 0;
}

// ---------------------------------------------------------------------------------------------
// Data requests

int KNpcSet::FindRequest(std::uint32_t dwServerId) const
{
    for (int i = m_RequestUseIdx.GetNext(0); i > 0; i = m_RequestUseIdx.GetNext(i))
        if (m_Request[i].dwServerId == dwServerId)
            return i;
    return 0;
}

bool KNpcSet::IsNpcRequested(std::uint32_t dwServerId) const
{
    return FindRequest(dwServerId) != 0;
}

// False means either that the id is already waiting or that the table is full; in both cases
// nothing is stored. The loop stamp lets DropOldRequests free the entry if RemoveNpcRequest is not
// called for it.
bool KNpcSet::AddNpcRequest(std::uint32_t dwServerId)
{
    if (FindRequest(dwServerId))
        return false;
    const int i = m_RequestFreeIdx.GetNext(0);
    if (i <= 0)
        return false;
    m_Request[i].dwServerId = dwServerId;
    m_Request[i].dwLoop = CurrentLoop();
    m_RequestFreeIdx.Remove(i);
    m_RequestUseIdx.Insert(i);
    return true;
}

void KNpcSet::RemoveNpcRequest(std::uint32_t dwServerId)
{
    if (const int i = FindRequest(dwServerId))
    {
        m_Request[i] = KNpcRequest{};
        m_RequestUseIdx.Remove(i);
        m_RequestFreeIdx.Insert(i);
    }
}

void KNpcSet::DropOldRequests(std::uint32_t dwNow)
{
    for (int i = m_RequestUseIdx.GetNext(0); i > 0;)
    {
        const int nNext = m_RequestUseIdx.GetNext(i);
        // A request exactly REQUEST_TIMEOUT loops old is kept. If the counter was set back, the
        // age is negative and the entry stays until the counter passes its stamp by more than the
        // limit.
        if (LoopsBehind(dwNow, m_Request[i].dwLoop) > REQUEST_TIMEOUT)
        {
            m_Request[i] = KNpcRequest{};
            m_RequestUseIdx.Remove(i);
            m_RequestFreeIdx.Insert(i);
        }
        i = nNext;
    }
}

// ---------------------------------------------------------------------------------------------
// Picking

int KNpcSet::SearchNpcAtPoint(int nX, int nY, int nRelationMask, int nMaxDistance) const
{
    // The view ray through the point, from the ground up to the height of a figure.
    int x0 = nX, y0 = nY;
    int x1 = nX, y1 = nY;
    g_ScenePlace.ScreenToMap(&x0, &y0, 0);
    g_ScenePlace.ScreenToMap(&x1, &y1, PICK_HEIGHT);
    // The two heights must give different map rows, since their difference is the divisor below.
    if (y0 == y1)
        return 0;
    const int nPlayer = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    int nBest = 0;
    // Starts at the caller's limit, and candidates must score strictly below it: an NPC at exactly
    // nMaxDistance is not picked, and of two equal scores the first in the list wins.
    std::int64_t nBestScore = nMaxDistance;
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0; nIndex = m_UseIdx.GetNext(nIndex))
    {
        const KNpc& npc = Npc[nIndex];
        if (npc.IsLocalPlayer() || npc.m_RegionIndex < 0 || npc.m_bClientOnly ||
            !(GetRelation(nPlayer, nIndex) & nRelationMask))
            continue;
        int mx, my;
        npc.GetMapPos(&mx, &my);
        // Only NPCs whose ground line is at the clicked row or up to PICK_HEIGHT below it can be
        // under the point, since a figure rises upwards from its ground line.
        if (y0 < my - PICK_HEIGHT || y0 > my)
            continue;
        // Where the ray passes the NPC's ground line, and how far that is from the NPC.
        std::int64_t nScore = std::int64_t(x0) + std::int64_t(y0 - my) * (x0 - x1) / (y0 - y1) - mx;
        if (nScore < 0)
            nScore = -nScore;
        if (nScore >= nBestScore)
            continue;
        nBest = nIndex;
        nBestScore = nScore;
        // A dialog NPC within reach ends the search at once, even if a later NPC in the list would
        // lie closer.
        if (npc.m_nKind == kind_dialoger)
            return nIndex;
    }
    return nBest;
}

// ---------------------------------------------------------------------------------------------
// Time-outs

void KNpcSet::ClearTimeoutNpcs()
{
    const std::uint32_t dwNow = CurrentLoop();
    // The pointer stays valid through the loop, because the local player's NPC is skipped and so
    // not removed here.
    const KNpc* pPlayer = LocalPlayerNpc();
    for (int nIndex = m_UseIdx.GetNext(0); nIndex > 0;)
    {
        const int nNext = m_UseIdx.GetNext(nIndex);
        const KNpc& npc = Npc[nIndex];
        if (!npc.IsLocalPlayer())
        {
            const KTimeoutLimits limits = TimeoutLimits(npc);
            // For a player in fight mode last updated at loop 500, the first test removes it from
            // loop 1501 on. The second does so earlier, once the local player's own last update is
            // past 600.
            if (LoopsBehind(dwNow, npc.m_dwLastUpdate) > limits.nAbsolute ||
                (pPlayer && LoopsBehind(pPlayer->m_dwLastUpdate, npc.m_dwLastUpdate) > limits.nRelative))
                Remove(nIndex);
        }
        nIndex = nNext;
    }
    DropOldRequests(dwNow);
}

// ---------------------------------------------------------------------------------------------
// Relations

void KNpcSet::InitRelation()
{
    for (int ka = 0; ka < MAX_NPC_KIND; ++ka)
        for (int kb = 0; kb < MAX_NPC_KIND; ++kb)
            for (int ca = 0; ca < MAX_NPC_CAMP; ++ca)
                for (int cb = 0; cb < MAX_NPC_CAMP; ++cb)
                    m_btRelation[ka][kb][ca][cb] = static_cast<std::uint8_t>(TableRelation(ka, kb, ca, cb));
}

// The rules are tried in order and the first match decides, so moving one changes results. Two
// players of the free camp reach rule 7 and are enemies, while a player and a normal NPC of that
// camp are allies.
int KNpcSet::TableRelation(int ka, int kb, int ca, int cb)
{
    // 1.
    if (ka == kind_dialoger || kb == kind_dialoger)
        return NPC_RELATION_DIALOG;
    // 2.
    if (ka == kind_hostile)
        return kb == kind_normal ? NPC_RELATION_ENEMY : NPC_RELATION_NONE;
    if (ka == kind_notimeout4 || ka == kind_notimeout5)
        return NPC_RELATION_NONE;
    if (ka == kind_normal && kb == kind_hostile)
        return NPC_RELATION_ENEMY;
    // 3.
    if (kb > kind_dialoger || ca == camp_gm || cb == camp_gm)
        return NPC_RELATION_NONE;
    // 4. to 6.: the beginners' camp is everybody's ally but the animals'.
    if (ca == camp_begin)
        return cb == camp_animal ? NPC_RELATION_ENEMY : NPC_RELATION_ALLY;
    if (ca == camp_animal && cb == camp_begin)
        return NPC_RELATION_ENEMY;
    if (cb == camp_begin)
        return NPC_RELATION_ALLY;
    // 7. The free camp fights itself among players.
    if (ca == cb)
        return ka == kind_player && kb == kind_player && ca == camp_free ? NPC_RELATION_ENEMY : NPC_RELATION_ALLY;
    return NPC_RELATION_ENEMY;
}

int KNpcSet::GetRelationOf(int nKindA, int nKindB, int nCampA, int nCampB) const
{
    if (nKindA < 0 || nKindA >= MAX_NPC_KIND || nKindB < 0 || nKindB >= MAX_NPC_KIND || nCampA < 0 ||
        nCampA >= MAX_NPC_CAMP || nCampB < 0 || nCampB >= MAX_NPC_CAMP)
        return NPC_RELATION_NONE;
    return m_btRelation[nKindA][nKindB][nCampA][nCampB];
}

// Narrows only the table's enemy result; other relations pass through unchanged. Two players need
// a nonzero m_btPKFight and fight mode on both sides, and between a player and a normal NPC the
// player's fight mode decides.
int KNpcSet::TableRelationOfPair(const KNpc& a, const KNpc& b) const
{
    const int nRelation = GetRelationOf(a.m_nKind, b.m_nKind, a.m_nCurCamp, b.m_nCurCamp);
    if (nRelation != NPC_RELATION_ENEMY)
        return nRelation;
    const bool bPlayerA = a.m_nKind == kind_player;
    const bool bPlayerB = b.m_nKind == kind_player;
    if (bPlayerA && bPlayerB)
        return a.m_btPKFight && b.m_btPKFight && a.m_nFightMode && b.m_nFightMode ? NPC_RELATION_ENEMY
                                                                                  : NPC_RELATION_NONE;
    if (bPlayerA && b.m_nKind != kind_normal)
        return NPC_RELATION_ENEMY;
    if (bPlayerA)
        return a.m_nFightMode ? NPC_RELATION_ENEMY : NPC_RELATION_NONE;
    if (a.m_nKind == kind_normal && bPlayerB)
        return b.m_nFightMode ? NPC_RELATION_ENEMY : NPC_RELATION_NONE;
    return NPC_RELATION_ENEMY;
}

// Used when one of the two is the local player. The arguments a and b keep the order of the query,
// other is whichever is not local, and bLocalIsA tells which side the local player is on.
int KNpcSet::PlayerRelation(const KNpc& a, const KNpc& b, const KNpc& other, bool bLocalIsA) const
{
    // 2.1
    if (!other.IsAlive())
        return NPC_RELATION_NONE;
    // 2.2 The sparring partner, and the vendetta partner once the vendetta runs.
    const KPlayerPK& pk = Player[CLIENT_PLAYER_INDEX].m_cPK;
    // The partner ids are tested for nonzero first, so an unset partner does not match an NPC
    // whose server id is 0. This stands ahead of the team rule, so team mates can spar.
    if ((pk.m_dwExercisePartner && other.m_dwServerId == pk.m_dwExercisePartner) ||
        (pk.m_nEnmityState == 2 && pk.m_dwEnmityPartner && other.m_dwServerId == pk.m_dwEnmityPartner))
        return NPC_RELATION_ENEMY;
    const int nPKMode = pk.GetPKMode();
    const bool bOtherPlayer = other.m_nKind == kind_player;
    const bool bBothFight = a.m_nFightMode && b.m_nFightMode;
    // 2.3
    if (bOtherPlayer && bBothFight)
    {
        const bool bKilling = other.m_btPKFight == 2;
        const bool bPass = nPKMode == 2 || (bKilling && (bLocalIsA ? nPKMode == 0 : nPKMode != 0));
        // Camp 0 on either side, or equal camps, falls through to the rules below. With nPKMode 2
        // and camps 1 and 2 the result is enemy even for members of one team, as the team rule
        // comes later.
        if (bPass && a.m_nCurCamp && b.m_nCurCamp && a.m_nCurCamp != b.m_nCurCamp)
            return NPC_RELATION_ENEMY;
    }
    // 2.4
    if (a.m_nTeamId >= 0 && a.m_nTeamId == b.m_nTeamId)
        return NPC_RELATION_ALLY;
    // 2.5 A guild war.
    if (bOtherPlayer && other.m_btPKFight == 3 && nPKMode == 3)
    {
        // In fight mode, different guilds are enemies whatever their camps. Within one guild,
        // equal camps are allies and different camps have no relation.
        const bool bSameTong = a.m_nTongId == b.m_nTongId;
        if (!bBothFight)
            return bSameTong ? NPC_RELATION_ALLY : NPC_RELATION_NONE;
        if (!bSameTong)
            return NPC_RELATION_ENEMY;
        return a.m_nCurCamp == b.m_nCurCamp ? NPC_RELATION_ALLY : NPC_RELATION_NONE;
    }
    // 2.6
    return TableRelationOfPair(a, b);
}

int KNpcSet::GetRelation(int a, int b) const
{
    // Tested before the range check, so equal indices give the self relation even when they name
    // no valid slot.
    if (a == b)
        return NPC_RELATION_SELF;
    if (!IsNpcIndex(a) || !IsNpcIndex(b))
        return NPC_RELATION_NONE;
    const KNpc& npcA = Npc[a];
    const KNpc& npcB = Npc[b];
    if (npcA.m_bClientOnly || npcB.m_bClientOnly)
        return NPC_RELATION_NONE;
    // The local player goes through the PK, team and guild rules; pairs without the local player
    // use only the table and fight mode.
    if (npcA.IsLocalPlayer())
        return PlayerRelation(npcA, npcB, npcB, true);
    if (npcB.IsLocalPlayer())
        return PlayerRelation(npcA, npcB, npcA, false);
    if (!npcA.IsAlive() || !npcB.IsAlive())
        return NPC_RELATION_NONE;
    return TableRelationOfPair(npcA, npcB);
}

// ---------------------------------------------------------------------------------------------
// Distances

namespace
{
// The squared pixel distance; within one region from cells and offsets, so that it does not
// depend on the region's place on the map.
std::int64_t SquaredNpcDistance(const KNpc& a, const KNpc& b)
{
    std::int64_t dx, dy;
    if (a.m_RegionIndex == b.m_RegionIndex)
    {
        // Indexes the world without a check and takes equal region numbers for the same region, so
        // callers must have passed SameSubWorld first.
        const KSubWorld& world = SubWorld[a.m_nSubWorldIndex];
        // Offsets are kept in 1/1024 of a pixel. With a cell width of 32, two cells apart and an
        // offset difference of 2048 give 2 * 32 + 2 = 66 pixels.
        dx = std::int64_t(a.m_nCellX - b.m_nCellX) * world.m_nCellWidth + ((a.m_nOffX - b.m_nOffX) >> 10);
        dy = std::int64_t(a.m_nCellY - b.m_nCellY) * world.m_nCellHeight + ((a.m_nOffY - b.m_nOffY) >> 10);
    }
    else
    {
        int ax, ay, bx, by;
        a.GetMapPos(&ax, &ay);
        b.GetMapPos(&bx, &by);
        dx = std::int64_t(ax) - bx;
        dy = std::int64_t(ay) - by;
    }
    return dx * dx + dy * dy;
}

bool SameSubWorld(int a, int b)
{
    return IsNpcIndex(a) && IsNpcIndex(b) && Npc[a].m_nSubWorldIndex == Npc[b].m_nSubWorldIndex &&
           Npc[a].m_nSubWorldIndex >= 0 && Npc[a].m_nSubWorldIndex < MAX_SUBWORLD;
}
}

// Rounds down: a difference of 1 by 1 pixels gives 1. The -1 for invalid or separate worlds is
// below any range, so callers must test for it before comparing.
int KNpcSet::GetDistance(int a, int b) const
{
    if (!SameSubWorld(a, b))
        return -1;
    return static_cast<int>(std::sqrt(static_cast<double>(SquaredNpcDistance(Npc[a], Npc[b]))));
}

int g_GetDistanceSquared(int a, int b)
{
    if (!SameSubWorld(a, b))
        return -1;
    const std::int64_t nSquare = SquaredNpcDistance(Npc[a], Npc[b]);
    // Capped because the square can exceed an int: 50000 pixels apart gives 2500000000, which is
    // returned as INT_MAX.
    return nSquare > INT_MAX ? INT_MAX : static_cast<int>(nSquare);
}

// Lists named players who are neither the local player nor in the local team. With a null pOut it
// just counts them all and ignores nCapacity, so a caller can size its buffer first.
int KNpcSet::GetNearbyPlayers(KUiTeamPlayer* pOut, int nCapacity) const
{
    const int nLocal = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // -1 when there is no local NPC, which switches off the camp filter below. A local player of
    // camp 0 is shown only players of camp 0.
    const int nLocalCamp = nLocal > 0 && nLocal < MAX_NPC ? Npc[nLocal].m_nCurCamp : -1;
    int nCount = 0;
    for (int i = m_UseIdx.GetNext(0); i > 0 && (!pOut || nCount < nCapacity); i = m_UseIdx.GetNext(i))
    {
        const KNpc& npc = Npc[i];
        if (npc.m_nKind != kind_player || !npc.m_szName[0] || i == nLocal ||
            g_Team[0].FindMemberNo(static_cast<int>(npc.m_dwServerId)) >= 0 ||
            (g_Team[0].m_nCaptain > 0 && g_Team[0].m_nCaptain == static_cast<int>(npc.m_dwServerId)) ||
            (nLocalCamp == 0 && npc.m_nCurCamp != 0))
            continue;
        if (pOut)
        {
            KUiTeamPlayer& record = pOut[nCount];
            g_StrCpyLen(record.szName, npc.m_szName, sizeof(record.szName));
            record.uPlayerId = npc.m_dwServerId;
            record.nNpcIndex = i;
            record.nValue40 = npc.m_nLastHit;
            record.nLevel = npc.m_nLevel;
            const int nWorld = npc.m_nSubWorldIndex;
            record.nMapId = nWorld >= 0 && nWorld < MAX_SUBWORLD ? SubWorld[nWorld].m_SubWorldID : -1;
            record.nNameColour = npc.m_nCurCamp;
            record.nLife = npc.m_nCurLife;
            record.nLifeMax = npc.m_nCurLifeMax;
            record.nMana = npc.m_nCurMana;
            record.nManaMax = npc.m_nCurManaMax;
            record.nExp = npc.m_nPlayerValue1;
            record.nExpNeeded = npc.m_nPlayerValue2;
        }
        ++nCount;
    }
    return nCount;
}

namespace
{
const int kTeamAdvertState = 1;   // the head sign of a player looking for a team
}

// Collects players showing the team sign and reports them in one notification; bCampOnly leaves
// out those of camp 0. An empty result is reported as well, with a null pointer and a count of 0.
void KNpcSet::SendTeamAdverts(bool bCampOnly) const
{
    const int nLocal = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    std::vector<KUiNpcRef> adverts;
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(i))
    {
        const KNpc& npc = Npc[i];
        if (i == nLocal || npc.m_nKind != kind_player || npc.m_RegionIndex < 0 ||
            npc.GetSpecialState() != kTeamAdvertState || (bCampOnly && npc.m_nCurCamp == 0))
            continue;
        KUiNpcRef ref{};
        g_StrCpyLen(ref.szName, npc.m_szName, sizeof(ref.szName));
        ref.uNpcId = npc.m_dwServerId;
        ref.nNpcIndex = i;
        adverts.push_back(ref);
    }
    // The records belong to the local vector and are gone when this method returns, so the
    // receiver must copy what it wants to keep.
    g_NotifyCoreDataChanged(CORENOTIFY_TEAM_ADVERTS, adverts.empty() ? 0 : reinterpret_cast<intptr_t>(adverts.data()),
                            static_cast<intptr_t>(adverts.size()));
}

// Unlike GetNearbyPlayers, this includes the local player and team members. With a null pOut or an
// nCount of 0 or less it returns the full number; otherwise it stops at nCount records.
int KNpcSet::GetAllNearbyPlayers(KUiNpcRef* pOut, int nCount) const
{
    int nFound = 0;
    for (int i = m_UseIdx.GetNext(0); i > 0; i = m_UseIdx.GetNext(i))
    {
        const KNpc& npc = Npc[i];
        if (npc.m_nKind != kind_player || npc.m_RegionIndex < 0)
            continue;
        if (nCount > 0 && pOut)
        {
            if (nFound >= nCount)
                break;
            KUiNpcRef& ref = pOut[nFound];
            g_StrCpyLen(ref.szName, npc.m_szName, sizeof(ref.szName));
            ref.uNpcId = npc.m_dwServerId;
            ref.nNpcIndex = i;
            ref.nSpecialState = npc.m_nSpecialState;
        }
        ++nFound;
    }
    return nFound;
}
