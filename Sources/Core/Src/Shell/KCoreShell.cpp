/*
 * Gives the game program one shell object through which it runs the world frame by frame, hands in
 * its callback, renderer, music and network client, and gives orders or asks questions for the
 * client's player. The methods work on global tables and on the player record; cursor searches
 * leave their hit in the player's selection fields, where the callers pick it up. Skill casts and
 * mouse moves are first set as a command on the player's NPC and go to the server only if it
 * accepts. CoreGetShell starts the core on its first call and returns the shell.
 */
#include "KCoreShell.h"

#include <cstdio>
#include <cstring>

#include "Start/CoreAdjustColor.h"
#include "Scene/CoreDrawGameObject.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "CoreQueryHelpers.h"
#include "Start/CoreStartup.h"
#include "Start/CoreFrameTime.h"
#include "IClient.h"
#include "Item/KBuySell.h"
#include "Item/KInventory.h"
#include "Item/KItem.h"
#include "Missile/KMissleSet.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObj.h"
#include "Object/KObjSet.h"
#include "Start/KOption.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "Protocol/ClientMessages.h"
#include "Protocol/KCoreProtocol.h"
#include "Scene/KScenePlaceC.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillDesc.h"
#include "Skill/KSkillManager.h"
#include "Tcvn3Text.h"
#include "iRepresentShell.h"

KCoreShell g_CoreShell;

namespace
{
const int MOVE_MARKER_TEMPLATE = 483;
const int SKILL_ID_LIMIT = 2000;        // skill ids 1..2000
const int SKILL_LEVEL_LIMIT = 60;       // skill levels 1..60
const int MAP_ID_LIMIT = 999;
const int NPC_SEARCH_LIMIT = 511;       // slots a name search looks at
const int SHOP_ENTRIES_PER_PAGE = 15;
// Passed in place of an NPC index when a team invitation goes by name.
const int INVITE_BY_NAME_ID = 999999;
// The basic attacks every character has: nothing automatic play could choose.
bool IsBasicAttack(int nSkillId)
{
    return nSkillId == 1 || nSkillId == 2 || nSkillId == 53;
}
const int PASSIVE_SKILL_STYLE = 3;

KPlayer& ClientPlayer()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The player's NPC; null while the player has none.
KNpc* PlayerNpc()
{
    const int nIndex = ClientPlayer().m_nIndex;
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

// Orders such as moving, selecting and inviting ask this first and do nothing while it holds.
bool IsTrading()
{
    return ClientPlayer().CheckTrading(false);
}

// Slot 0 is not a usable NPC; an index of 0 stands for none throughout.
bool IsNpcSlot(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_NPC;
}

// An item the shell may read: one of the item table's records 1..1499. Callers hand in indexes
// from the user interface, which may be stale or wrong.
KItem* ItemAt(int nItem)
{
    return nItem > 0 && nItem < MAX_ITEM ? &Item[nItem] : nullptr;
}

// A field of an item record; 0 for an index outside the table.
int ItemField(int nItem, int KItem::*pField)
{
    const KItem* pItem = ItemAt(nItem);
    return pItem ? pItem->*pField : 0;
}

// A goods entry of the open shop page, by its place in the page's row.
KItem* ShopGoodsAt(int nEntry)
{
    // The place counts within the row of the current page, so the same number names other goods
    // once the page changes. Callers test the result for null.
    return g_BuySell.GetGoods(g_BuySell.GetGoodsIndex(g_BuySell.GetCurrentShopRow(), nEntry));
}

// The item a user-interface object names: shop goods for genre 9, an item record otherwise.
KItem* ObjectItem(int nIndex, int nGenre)
{
    return nGenre == UOG_GOODS ? ShopGoodsAt(nIndex) : ItemAt(nIndex);
}

// Leaves nCurCamp alone: FindSelectNpc sets it afterwards, while a search by name does not.
void FillNpcRef(const KNpc& npc, KUiNpcRef* pOut)
{
    // The copy takes the full width of the field, so the last byte is set to 0 in case the name
    // fills it.
    std::memcpy(pOut->szName, npc.m_szName, sizeof(pOut->szName));
    pOut->szName[sizeof(pOut->szName) - 1] = 0;
    pOut->uNpcId = npc.m_dwServerId;
    pOut->nNpcIndex = npc.m_nIndex;
    pOut->nSpecialState = npc.m_nSpecialState;
    pOut->nTeamId = npc.m_nTeamId;
}

// The level-1 object of a skill id 1..2000; null for others and for unknown skills.
KSkill* SkillAtLevelOne(int nSkillId)
{
    if (nSkillId < 1 || nSkillId > SKILL_ID_LIMIT)
        return nullptr;
    return g_SkillManager.GetCachedSkill(nSkillId, 1);
}

KSkill* SkillAtLevel(int nSkillId, int nLevel)
{
    if (nSkillId < 1 || nSkillId > SKILL_ID_LIMIT || nLevel < 1 || nLevel > SKILL_LEVEL_LIMIT)
        return nullptr;
    return g_SkillManager.GetCachedSkill(nSkillId, nLevel);
}

// Empties the buffer before the look-up, so an id of 0 or an unknown skill leaves an empty text
// and not an old one. A longer text is cut to nSize - 1 characters.
void CopySkillText(int nSkillId, char* pOut, int nSize, const char* (*pfnText)(const KSkill&))
{
    if (!pOut)
        return;
    pOut[0] = 0;
    if (!nSkillId)
        return;
    if (const KSkill* pSkill = SkillAtLevelOne(nSkillId))
        std::snprintf(pOut, nSize, "%s", pfnText(*pSkill));
}

// Shop pages: the goods-table row of a page of the open shop, -1 when it has none.
int ShopPageRow(int nPage)
{
    const KUiShopRecord& shop = ClientPlayer().m_BuyInfo;
    if (nPage < 0 || nPage >= UI_SHOP_PAGE_COUNT)
        return -1;
    // The stored row is checked against the shops in the table, so a page whose row does not exist
    // counts as absent.
    const int nRow = shop.nPageRow[nPage];
    return nRow >= 0 && nRow < g_BuySell.GetShopCount() ? nRow : -1;
}

void FillShopEntry(KUiShopPageEntry& entry, int nColumn, const KItem& goods, int nX, int nY, int nPage)
{
    entry.nGenre = UOG_GOODS;
    // The id is the column in the shop row and not an item index; ShopGoodsAt turns it back into
    // goods as long as the same page is current.
    entry.nId = nColumn;
    entry.nX = nX;
    entry.nY = nY;
    entry.nWidth = goods.m_nWidth;
    entry.nHeight = goods.m_nHeight;
    entry.nPage = nPage;
}
// The player's NPC when it takes orders now: not while trading, nor while it is paused.
KNpc* CommandableNpc()
{
    KNpc* pNpc = PlayerNpc();
    return pNpc && !IsTrading() && !pNpc->m_bPaused ? pNpc : nullptr;
}
}   // namespace

// ---- Frame, close and the objects the game program hands in ----

int KCoreShell::Breathe(int nFrameBalance)
{
    // The order counts: the frame time is renewed before anything reads it, the world set handles
    // its messages and then takes its main step, and the scene comes last so that it follows the
    // state of this frame.
    g_UpdateFrameTime();
    if (g_nFrameBalance != nFrameBalance)
        g_nFrameBalance = nFrameBalance;
    g_SubWorldSet.MessageLoop();
    g_SubWorldSet.MainLoop();
    g_ScenePlace.Breathe();
    return 1;
}

int KCoreShell::Release()
{
    // The game program releases its user interface around this call: the world closes without
    // telling it, so that nothing reaches a callback that may be gone.
    IClientCallback* pCallback = g_pClientCallback;
    g_pClientCallback = nullptr;
    g_SubWorldSet.Close();
    g_ScenePlace.ClosePlace();
    // Put back after closing, so a callback that was set before the call is still set after it.
    g_pClientCallback = pCallback;
    g_FreeAdjustColorList();
    return 1;
}

void KCoreShell::SetAccountName(const char* pszAccount)
{
    // A null name clears the field, and a name that is too long is cut to fit.
    std::snprintf(ClientPlayer().m_szAccountName, sizeof(ClientPlayer().m_szAccountName), "%s",
                  pszAccount ? pszAccount : "");
}

int KCoreShell::GetPlayerNpcFlag()
{
    const KNpc* pNpc = PlayerNpc();
    return pNpc ? pNpc->m_btPlayerFlag : 0;
}

int KCoreShell::GetAutoPlayState()
{
    // The answer is the map id of the automatic play's work record, so it is not limited to 0 and
    // 1.
    return ClientPlayer().m_cAutoPlay.m_Work.nMapId;
}

unsigned KCoreShell::GetPing()
{
    return g_SubWorldSet.GetPing();
}

int KCoreShell::GetMissleCount()
{
    return MissleSet.GetCount();
}

int KCoreShell::GetProtocolSize(int nId)
{
    // Only the low byte counts: 372 asks for the same size as 116.
    return g_GetProtocolSize(nId & 0xFF);
}

void KCoreShell::ProcessMouse(unsigned uMessage, unsigned uFlags, int nPosition)
{
    ClientPlayer().ProcessMouse(uMessage, uFlags, nPosition);
}

// ---- NPCs and objects under the cursor ----

int KCoreShell::GetSelectedNpc()
{
    return ClientPlayer().m_nSelectedNpc;
}

int KCoreShell::FindSelectNpc(int x, int y, int nRelationMask, bool bKeep, KUiNpcRef* pOut, int* pKind,
                              bool bTeamOnlyIfNameless)
{
    KPlayer& player = ClientPlayer();
    // The search writes its hit into the player record, from where it is read back. Without bKeep
    // the selection is then cleared, which also drops one made before this call.
    player.FindSelectNpc(x, y, nRelationMask);
    const int nIndex = player.m_nSelectedNpc;
    if (!bKeep)
        player.m_nSelectedNpc = 0;
    if (!IsNpcSlot(nIndex))
        return 0;
    const KNpc& npc = Npc[nIndex];
    if (pOut)
    {
        // With this option a nameless NPC is reported only when it shares the team of the player's
        // NPC; a team id of -1 means no team and never matches. The test runs only when pOut is
        // given.
        if (bTeamOnlyIfNameless && !npc.m_szName[0])
        {
            const KNpc* pOwn = PlayerNpc();
            if (npc.m_nTeamId == -1 || !pOwn || npc.m_nTeamId != pOwn->m_nTeamId)
                return 0;
        }
        FillNpcRef(npc, pOut);
        pOut->nCurCamp = npc.m_nCurCamp;
    }
    if (pKind)
        *pKind = npc.m_nKind;
    return 1;
}

int KCoreShell::FindNpcByName(const char* pszName, KUiNpcRef* pOut, int* pKind)
{
    if (!pszName || !pszName[0])
        return 0;
    // The lowest matching slot wins. The comparison is case-sensitive and stops at the width of
    // the name field, so a name that fills the field also matches.
    for (int nIndex = 0; nIndex <= NPC_SEARCH_LIMIT; ++nIndex)
    {
        const KNpc& npc = Npc[nIndex];
        if (std::strncmp(npc.m_szName, pszName, sizeof(npc.m_szName)) != 0)
            continue;
        if (pOut)
            FillNpcRef(npc, pOut);
        if (pKind)
            *pKind = npc.m_nKind;
        return 1;
    }
    return 0;
}

int KCoreShell::FindSelectObject(int x, int y, bool bKeep, int* pObjIndex, int* pObjKind)
{
    KPlayer& player = ClientPlayer();
    // Works like the NPC search: the hit passes through the player record and is cleared there
    // unless bKeep is set. The outputs are written only when the answer is 1.
    player.FindSelectObject(x, y);
    const int nIndex = player.m_nSelectedObj;
    if (!bKeep)
        player.m_nSelectedObj = 0;
    if (nIndex <= 0 || nIndex >= MAX_OBJECT)
        return 0;
    if (pObjIndex)
        *pObjIndex = nIndex;
    if (pObjKind)
        *pObjKind = Object[nIndex].GetKind();
    return 1;
}

int KCoreShell::SetNpcChatBubble(const KUiNpcRef* pNpc, const char* pszText, int nLength)
{
    if (!pNpc || !IsNpcSlot(pNpc->nNpcIndex))
        return 0;
    KNpc& npc = Npc[pNpc->nNpcIndex];
    // A slot may have been given to another NPC since the reference was made, so the server id
    // must still match; only players get a bubble this way.
    if (npc.m_nKind != kind_player || npc.m_dwServerId != pNpc->uNpcId)
        return 0;
    char szName[sizeof(pNpc->szName)];
    // The name in the reference may lack an end mark, so the copy reads no further than the field.
    std::snprintf(szName, sizeof(szName), "%.*s", static_cast<int>(sizeof(szName) - 1), pNpc->szName);
    return npc.SetChatBubble(szName, pszText, nLength, true) ? 1 : 0;
}

void KCoreShell::ApplyJoinTeam(const KUiNpcRef* pNpc)
{
    if (!pNpc || IsTrading())
        return;
    // There are two routes: an index inside the NPC table asks that NPC, while an index at or
    // above MAX_NPC marks a player known only by name, who is invited through the name.
    if (pNpc->nNpcIndex >= 0 && pNpc->nNpcIndex < MAX_NPC)
        ClientPlayer().ApplyJoinTeam(pNpc->nNpcIndex);
    else if (pNpc->nNpcIndex >= MAX_NPC && pNpc->szName[0])
    {
        char szName[sizeof(pNpc->szName)];
        std::snprintf(szName, sizeof(szName), "%.*s", static_cast<int>(sizeof(szName) - 1), pNpc->szName);
        ClientPlayer().ApplyTeamInvite(INVITE_BY_NAME_ID, szName);
    }
}

void KCoreShell::ApplyTradeInvite(const KUiNpcRef* pNpc, int nFlag)
{
    // Unlike ApplyJoinTeam there is no route by name, so an index past the table is refused.
    if (!pNpc || pNpc->nNpcIndex >= MAX_NPC || IsTrading())
        return;
    ClientPlayer().ApplyTradeInvite(pNpc->nNpcIndex, nFlag);
}

void KCoreShell::ApplyTongInvite(const KUiNpcRef* pNpc)
{
    if (!pNpc || pNpc->nNpcIndex >= MAX_NPC || IsTrading())
        return;
    ClientPlayer().m_cTong.ApplyInvite(pNpc->nNpcIndex);
}

// ---- Skills, attacks and movement ----

int KCoreShell::CastSkillAtPoint(int x, int y, int nSkillId)
{
    KNpc* pNpc = CommandableNpc();
    if (!pNpc)
        return 0;
    KPlayer& player = ClientPlayer();
    // The request names a skill id but the list is set by slot, so the id is looked up first. The
    // active skill is read back below and decides what is cast.
    pNpc->SetActiveSkill(pNpc->m_SkillList.FindSkill(nSkillId));
    int nMapX = x, nMapY = y;
    // Turns the screen point into map coordinates in place; an object target may replace them
    // further down.
    g_ScenePlace.ScreenToMap(&nMapX, &nMapY, 0);
    const int nActive = pNpc->m_nActiveSkill;
    // With no active skill the NPC's target is dropped, and the call still answers 1.
    if (nActive <= 0)
    {
        pNpc->SetSelectedNpc(0, true);
        return 1;
    }
    // A level of 0 lies outside the look-up's range and gives null, so a skill without a current
    // level ends here.
    KSkill* pSkill = SkillAtLevel(nActive, pNpc->m_SkillList.GetCurrentLevel(nActive));
    if (!pSkill || pSkill->IsAura())
        return 0;

    // The later search wins. An object target is cast at the object's map point, since the skill
    // request names either a point or an NPC.
    int nTarget = 0;
    bool bObjectTarget = false;
    if (pSkill->IsTargetAlly())
    {
        player.FindSelectNpc(x, y, NPC_RELATION_ALLY);
        nTarget = IsNpcSlot(player.m_nSelectedNpc) ? player.m_nSelectedNpc : 0;
    }
    // An enemy replaces an ally found above only when the search hits, so a skill for both sides
    // keeps the ally if no enemy is under the cursor.
    if (pSkill->IsTargetEnemy())
    {
        player.FindSelectNpc(x, y, NPC_RELATION_ENEMY);
        if (IsNpcSlot(player.m_nSelectedNpc))
            nTarget = player.m_nSelectedNpc;
    }
    if (pSkill->IsTargetObj())
    {
        player.FindSelectObject(x, y);
        const int nObj = player.m_nSelectedObj;
        if (nObj > 0 && nObj < MAX_OBJECT)
        {
            // Overwrites the map point with the object's own and clears the NPC target, which
            // sends the cast down the point branch below.
            Object[nObj].GetMapPos(&nMapX, &nMapY);
            nTarget = 0;
            bObjectTarget = true;
        }
    }
    // Clears both places that remember a target, the NPC's and the player's, so that a refused
    // cast leaves no pursuit behind.
    const auto giveUp = [&]() {
        pNpc->SetSelectedNpc(0, true);
        player.m_nSelectedNpc = 0;
        return 0;
    };
    // A skill that needs a target is refused on bare ground, and the player's own NPC is never
    // accepted as one.
    if ((pSkill->IsTargetOnly() && !nTarget && !bObjectTarget) || nTarget == player.m_nIndex)
        return giveUp();
    // Tested before the cost, so a skill that is still cooling down reports the wait and not a
    // shortage as well.
    if (!pNpc->m_SkillList.CanCastNow(nActive, SubWorld[pNpc->m_nSubWorldIndex].m_nFrameCounter))
    {
        static constexpr auto kCoolingDown = KTcvn3Text(u8" Đang <color=yellow>đợi hồi chiêu<color>");
        g_ShowSystemMessageEx(kCoolingDown.c_str(), 0, 0, 1);
        return giveUp();
    }
    // The cost check posts its own shortage text.
    if (!pNpc->CheckCost(pSkill->GetSkillCostType(), pSkill->GetSkillCost(player.m_nIndex), true, false))
        return giveUp();

    // A cast at a point has no distance test here; the command alone decides whether the message
    // goes out.
    if (!nTarget)
    {
        if (pNpc->SetCommand(NPC_CMD_SKILL, nActive, nMapX, nMapY))
            g_SendSkillCast(nActive, nMapX, nMapY, -1, -1, -1, false);
    }
    else
    {
        const int nDistance = NpcSet.GetDistance(player.m_nIndex, nTarget);
        const int nRadius = pSkill->GetAttackRadius();
        // This exit answers 0 but keeps the target in the player record, unlike giveUp. A skill
        // that can do without a target does not stop here: out of reach it sends nothing, yet the
        // call answers 1.
        if (pSkill->IsTargetOnly() && nDistance > nRadius)
        {
            // Out of reach: the player has to come nearer first.
            player.m_nSelectedNpc = nTarget;
            return 0;
        }
        // A first coordinate of -1 marks the second as a target. The local command takes the NPC's
        // table index, but the message carries its server id, because the index has meaning only
        // in this client.
        if (nDistance <= nRadius && pNpc->SetCommand(NPC_CMD_SKILL, nActive, -1, nTarget))
            g_SendSkillCast(nActive, -1, static_cast<int>(Npc[nTarget].m_dwServerId), -1, -1, -1, false);
    }
    pNpc->SetSelectedNpc(0, true);
    return 1;
}

int KCoreShell::AttackNpc(int nNpcIndex, int nSkillId)
{
    KNpc* pNpc = CommandableNpc();
    const KPlayer& player = ClientPlayer();
    if (!pNpc || !IsNpcSlot(nNpcIndex) || nNpcIndex == player.m_nIndex)
        return 0;
    // The active skill changes before the relation is tested, so a target that turns out not to be
    // an enemy still leaves the new skill active.
    pNpc->SetActiveSkill(pNpc->m_SkillList.FindSkill(nSkillId));
    if (NpcSet.GetRelation(player.m_nIndex, nNpcIndex) != NPC_RELATION_ENEMY)
        return 0;
    // Only the target is set here; this method sends no message and casts nothing itself.
    pNpc->SetSelectedNpc(nNpcIndex, true);
    return 1;
}

int KCoreShell::SelectNpc(int nNpcIndex)
{
    KNpc* pNpc = PlayerNpc();
    const KPlayer& player = ClientPlayer();
    if (!pNpc || IsTrading() || nNpcIndex == player.m_nIndex)
        return 0;
    if (IsNpcSlot(nNpcIndex))
    {
        // Enemies are refused here, the reverse of AttackNpc, so one click cannot both greet and
        // attack.
        if (NpcSet.GetRelation(player.m_nIndex, nNpcIndex) == NPC_RELATION_ENEMY)
            return 0;
        pNpc->SetSelectedNpc(nNpcIndex, true);
        const KNpc& npc = Npc[nNpcIndex];
        // Selecting a dialog NPC also sends the player walking to the place where it stands now.
        if (npc.m_nKind == kind_dialoger)
        {
            int nX = 0, nY = 0;
            npc.GetMapPos(&nX, &nY);
            pNpc->MoveTo(nX, nY, 0);
        }
        return 1;
    }
    // No NPC: a player on its way to a target stops where it stands.
    if (pNpc->m_nTargetIndex > 0)
    {
        int nX = 0, nY = 0;
        pNpc->GetMapPos(&nX, &nY);
        // A run to the player's own position ends the movement on the server's side; clearing the
        // target ends the pursuit here. Both are needed, and only when there is a target.
        g_SendRunTo(nX, nY, 2);
        pNpc->SetSelectedNpc(0, true);
    }
    return 1;
}

int KCoreShell::SelectObject(int nObjIndex)
{
    if (IsTrading())
        return 0;
    // Any index of 0 or less clears the target. The answer is 1 even when the player has no NPC to
    // set it on.
    if (KNpc* pNpc = PlayerNpc())
        pNpc->m_nTargetObj = nObjIndex > 0 ? nObjIndex : 0;
    return 1;
}

void KCoreShell::MoveToPoint(int x, int y, int nMode)
{
    KPlayer& player = ClientPlayer();
    // The click counter spaces out mouse moves: a click that comes before it reaches
    // CLICK_MOVE_FRAMES is dropped.
    if (IsTrading() || nMode < 0 || nMode > 2 || player.m_nClickCounter < KPlayer::CLICK_MOVE_FRAMES)
        return;
    // Mode 0 follows the player's run setting, 1 walks and 2 runs.
    const bool bRun = nMode == 2 || (nMode == 0 && player.m_RunStatus);
    int nX = x, nY = y;
    g_ScenePlace.ScreenToMap(&nX, &nY, 0);
    KNpc* pNpc = PlayerNpc();
    // Reset before the remaining tests, so even a click they refuse starts the waiting time again.
    player.m_nClickCounter = 0;
    // A mouse move does not interrupt a pursuit or the map's automatic movement.
    if (!pNpc || pNpc->m_nTargetIndex > 0 || g_ScenePlace.m_PlaceMap.IsAutoMoving())
        return;
    // The server hears of the move only once the NPC has taken the command, which keeps both sides
    // in step.
    if (!pNpc->SetCommand(bRun ? NPC_CMD_RUN : NPC_CMD_WALK, nX, nY, 0))
        return;
    if (bRun)
        g_SendRunTo(nX, nY, 0);
    else
        g_SendWalkTo(nX, nY);
}

int KCoreShell::AddMoveMarker(int x, int y)
{
    // While trading nothing is added, and the answer says so.
    if (IsTrading())
        return 0;
    int nX = x, nY = y;
    g_ScenePlace.ScreenToMap(&nX, &nY, 0);
    const KClientObjInfo info{};
    const int nIndex = g_ObjSet.AddClientObject(0, MOVE_MARKER_TEMPLATE, -1, -1, 0, nX, nY, info);
    return nIndex > 0 ? nIndex : 0;
}

void KCoreShell::ScreenToMap(int x, int y, int* pOut)
{
    if (!pOut)
        return;
    int nPlace = 0, nX = x, nY = y;
    g_ScenePlace.ScreenToMapWithPlace(&nPlace, &nX, &nY, 0);
    // pOut must have room for three values: the place, then x and y on the map.
    pOut[0] = nPlace;
    pOut[1] = nX;
    pOut[2] = nY;
}

void KCoreShell::MoveToDirection(unsigned uDir, unsigned uMode)
{
    KPlayer& player = ClientPlayer();
    const KNpc* pNpc = PlayerNpc();
    // Directions are numbered 0..63 around the circle; being unsigned, a negative argument turns
    // into a large number and is refused too.
    if (uDir >= 64 || uMode > 2 || !pNpc)
        return;
    const bool bRun = uMode == 2 || (uMode == 0 && player.m_RunStatus);
    player.MoveToDirection(static_cast<int>(uDir), static_cast<int>(bRun ? pNpc->m_fRunSpeed : pNpc->m_fWalkSpeed));
    // Shares the counter with mouse moves, so a mouse move has to wait after each step in a
    // direction.
    player.m_nClickCounter = 0;
}

void KCoreShell::TurnTo(unsigned uHow)
{
    KPlayer& player = ClientPlayer();
    // 0 and 1 turn to the neighbouring directions, 2 and 3 both turn around, and higher values do
    // nothing.
    if (uHow == 0)
        player.TurnToPrevDirection();
    else if (uHow == 1)
        player.TurnToNextDirection();
    else if (uHow <= 3)
        player.TurnToBackDirection();
}

int KCoreShell::ThrowAwayItem()
{
    return ClientPlayer().ApplyThrowAwayItem();
}

int KCoreShell::GetNpcRelation(int nNpcIndex)
{
    return NpcSet.GetRelation(ClientPlayer().m_nIndex, nNpcIndex);
}

int KCoreShell::HasItemInHand()
{
    return ClientPlayer().m_ItemList.Hand() ? 1 : 0;
}

int KCoreShell::IsSkillCastable(int nSkillId)
{
    if (nSkillId < 1 || nSkillId >= APS_SKILL_ID_LIMIT || IsBasicAttack(nSkillId))
        return 0;
    // Level 1 is enough to judge the kind of skill. Whether the player has learned it is not asked
    // here.
    const KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1);
    if (!pSkill || pSkill->IsAura() || pSkill->GetSkillStyle() == PASSIVE_SKILL_STYLE)
        return 0;
    return 1;
}

int KCoreShell::AutoPlaySetting(int nId, intptr_t nValue, int nIndex, int nExtra)
{
    return ClientPlayer().m_cAutoPlay.Setting(nId, nValue, nIndex, nExtra);
}

void KCoreShell::DrawGameObject(int nGenre, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags)
{
    g_DrawGameObject(nGenre, nIndex, x, y, nWidth, nHeight, nFlags);
}

void KCoreShell::PaintScene()
{
    if (g_pRepresent)
        g_ScenePlace.Paint();
}

int KCoreShell::SetClientCallback(IClientCallback* pCallback)
{
    // Null clears it: the game program does so before it releases its user interface.
    g_pClientCallback = pCallback;
    return 1;
}

void KCoreShell::ProcessNetMsg(const unsigned char* pMsg)
{
    if (pMsg)
        g_CoreProtocol.ProcessNetMsg(pMsg);
}

int KCoreShell::SetRepresentShell(iRepresentShell* pRepresent)
{
    g_pRepresent = pRepresent;
    // What the scene cached belongs to the renderer before, so it is dropped on each change, also
    // when null is handed in.
    g_ScenePlace.ResetRenderCache();
    // A new renderer gets the colour list again if one is loaded, and its answer becomes the
    // result; otherwise the result is 1.
    if (pRepresent && g_AdjustColorList && g_AdjustColorCount > 0)
        return pRepresent->SetAdjustColorList(g_AdjustColorList, g_AdjustColorCount);
    return 1;
}

// A new music player takes the volume the options hold.
void KCoreShell::SetMusic(KMusic* pMusic)
{
    g_pMusic = pMusic;
    g_Option.SetMusicVolume(g_Option.GetMusicSlider());
}

int KCoreShell::SetScreenSize(int nWidth, int nHeight)
{
    g_ScenePlace.SetRepresentArea(nWidth, nHeight);
    return 1;
}

void KCoreShell::SetNetClient(IClient* pClient)
{
    g_pNetClient = pClient;
}

void KCoreShell::SendPacket(const void* pData, int nLength)
{
    if (!g_pNetClient || !pData || nLength <= 0)
        return;
    // The client takes the length by address, so a local copy is passed.
    unsigned uLength = static_cast<unsigned>(nLength);
    g_pNetClient->SendPacket(pData, &uLength);
}

// ---- Items ----

void KCoreShell::GetItemSize(int nItem, int* pWidth, int* pHeight)
{
    const KItem* pItem = ItemAt(nItem);
    // Nothing is written unless the item and both pointers are there, so callers should set their
    // values beforehand.
    if (!pItem || !pWidth || !pHeight)
        return;
    *pWidth = pItem->m_nWidth;
    *pHeight = pItem->m_nHeight;
}

int KCoreShell::IsItemLocked(int nItem)
{
    const KItem* pItem = ItemAt(nItem);
    return pItem && pItem->m_sLockState != 0 ? 1 : 0;
}

int KCoreShell::GetPlayerCoin()
{
    return ClientPlayer().m_nCoin;
}

int KCoreShell::GetItemNature(int nIndex, int nGenre)
{
    // An index of the goods genre is tried as shop goods first and as an item record second, so
    // the same number can name an item when the shop has no such place.
    const KItem* pItem = ObjectItem(nIndex, nGenre);
    if (!pItem && nGenre == UOG_GOODS)
        pItem = ItemAt(nIndex);
    return pItem ? pItem->m_nNature : 0;
}

int KCoreShell::GetItemFrameKind(int nIndex, int nGenre)
{
    const KItem* pItem = ObjectItem(nIndex, nGenre);
    if (!pItem)
        return 0;
    // Detail types 17 to 26 are graded by luck alone, whatever genre the caller gives, and this
    // comes before the item's nature.
    const bool bLuckKind = pItem->m_nDetailType >= 17 && pItem->m_nDetailType <= 26;
    // Goods and other entries stop here with the luck tier or the nature; only real items go
    // through the finer rules below.
    if (nGenre != UOG_ITEM)
        return bLuckKind ? g_GetItemLuckTier(pItem) : pItem->m_nNature;
    if (bLuckKind)
        return g_GetItemLuckTier(pItem);
    if (pItem->m_nNature)
        return pItem->m_nNature;
    // From here on only items of genre 0 without a nature are left, and every rule below depends
    // on that.
    if (pItem->m_nGenre)
        return 0;
    const int nDetail = pItem->m_nDetailType;
    if (nDetail < 10)
    {
        // Counts how many of the last two attribute places hold a positive value: both give 4, one
        // gives 3, none gives 0.
        const int nStrong = (pItem->m_aryMagicAttrib[6].nValue[0] > 0) + (pItem->m_aryMagicAttrib[7].nValue[0] > 0);
        return nStrong == 2 ? 4 : nStrong == 1 ? 3 : 0;
    }
    // Levels above 7 give 1, levels 5 to 7 give 3, and lower ones give 0.
    if (nDetail == 10 && pItem->m_nParticularType == 33)
        return pItem->m_nLevel > 7 ? 1 : pItem->m_nLevel > 4 ? 3 : 0;
    if (nDetail == 10 && pItem->m_nParticularType == 32)
        return pItem->m_nLevel <= 3 ? 4 : 2;
    if (nDetail == 14)
    {
        // Counts filled attributes from the front and stops at the first empty one, so an
        // attribute behind a gap is not seen. Six give 2, five give 4 and four give 1; any other
        // count, seven and eight included, gives 0.
        int nCount = 0;
        while (nCount < 8 && pItem->m_aryMagicAttrib[nCount].nAttribType > 0)
            ++nCount;
        return nCount == 6 ? 2 : nCount == 5 ? 4 : nCount == 4 ? 1 : 0;
    }
    return 0;
}

int KCoreShell::GetItemGenre(int nIndex, int nGenre)
{
    const KItem* pItem = ObjectItem(nIndex, nGenre);
    if (!pItem && nGenre == UOG_GOODS)
        pItem = ItemAt(nIndex);
    return pItem ? pItem->m_nGenre : 0;
}

int KCoreShell::IsItemDamaged(int nItem)
{
    const KItem* pItem = ItemAt(nItem);
    // Damaged means strictly between the ends: 30 of 50 answers 1, while 0 of 50 and 50 of 50
    // answer 0.
    return pItem && pItem->m_nCurDurability > 0 && pItem->m_nCurDurability < pItem->GetMaxDurability() ? 1 : 0;
}

int KCoreShell::GetPlayerLockState()
{
    return ClientPlayer().m_nLockState;
}

int KCoreShell::GetItemStackCount(int nItem)
{
    const KItem* pItem = ItemAt(nItem);
    if (!pItem)
        return 0;
    // An item that cannot be stacked counts as one, whatever its count field holds.
    return pItem->m_nMaxStack >= 2 ? pItem->m_nStackCount : 1;
}

// ---- Skills ----

int KCoreShell::GetPlayerSkillState(int nSkillId, int* pLevel)
{
    const KNpc* pNpc = PlayerNpc();
    if (!pNpc)
        return 0;
    const int nSlot = pNpc->m_SkillList.FindSkill(nSkillId);
    // Two levels are involved: GetLevel must be positive for the skill to count as learned, while
    // the level reported below is the entry's current one.
    if (nSlot <= 0 || pNpc->m_SkillList.GetLevel(nSkillId) <= 0)
        return 0;
    const KSkillListEntry& entry = pNpc->m_SkillList.m_Skills[nSlot];
    // Written before the final test, so a current level of 0 is stored even though the answer is
    // then 0.
    if (pLevel)
        *pLevel = entry.btCurrentLevel;
    return nSlot < KSkillList::MAX_NPCSKILL && entry.btCurrentLevel ? 1 : 0;
}

void KCoreShell::GetSkillName(int nSkillId, char* pOut)
{
    // The caller's buffer must hold CORE_SKILL_NAME_SIZE bytes, as no size is passed in; the two
    // descriptions below have their own sizes.
    CopySkillText(nSkillId, pOut, CORE_SKILL_NAME_SIZE, [](const KSkill& skill) { return skill.GetSkillName(); });
}

void KCoreShell::GetSkillDesc(int nSkillId, char* pOut)
{
    CopySkillText(nSkillId, pOut, CORE_SKILL_DESC_SIZE, [](const KSkill& skill) { return skill.GetSkillDesc(); });
}

void KCoreShell::GetSkillLevelDesc(int nSkillId, char* pOut)
{
    CopySkillText(nSkillId, pOut, CORE_SKILL_LEVEL_DESC_SIZE, [](const KSkill& skill) { return skill.GetLevelDesc(); });
}

// The attribute description of a skill level comes with the skill descriptions; until then
// nothing is appended.
void KCoreShell::GetSkillMagicDesc(int nSkillId, char* pOut, int nLevel)
{
    if (!pOut)
        return;
    if (const KSkill* pSkill = SkillAtLevel(nSkillId, nLevel))
    {
        KSkillText text(pOut, CORE_SKILL_MAGIC_DESC_SIZE);
        pSkill->GetAttribDesc(text);
    }
}

void KCoreShell::GetSkillIcon(int nSkillId, char* pOut)
{
    if (!pOut)
        return;
    if (const KSkill* pSkill = SkillAtLevelOne(nSkillId))
        std::strcpy(pOut, pSkill->GetIconFile());
}

int KCoreShell::GetSkillEquipLimit(int nSkillId, int nLevel)
{
    const KSkill* pSkill = SkillAtLevel(nSkillId, nLevel);
    // -2 stands for a skill that is unknown or whose id or level is out of range.
    return pSkill ? pSkill->GetEquipLimit() : -2;
}

int KCoreShell::GetSkillHand(int nSkillId, int nLevel)
{
    const KSkill* pSkill = SkillAtLevel(nSkillId, nLevel);
    return pSkill ? pSkill->GetLRSkill() : 3;
}

void KCoreShell::GetMapName(int nMapId, char* pOut)
{
    // Map ids count from 1 and must lie within both the fixed limit and the loaded list. Otherwise
    // the buffer is left as it was, not emptied.
    if (!pOut || nMapId < 1 || nMapId > MAP_ID_LIMIT || nMapId > g_SubWorldSet.m_nMapCount || !g_SubWorldSet.m_pMapList)
        return;
    std::strcpy(pOut, g_SubWorldSet.m_pMapList[nMapId].szName);
}

int KCoreShell::GetItemSpecialPrice(int nItem)
{
    return ItemField(nItem, &KItem::m_nListedPrice);
}

// ---- NPC values ----

int KCoreShell::GetNpcStallState(int nNpcIndex, int nNpcId)
{
    int nIndex = nNpcIndex;
    // Without an index the server id is searched, and without either the player's own NPC is
    // meant. An id that is not found ends in slot 0 and answers 0.
    if (!nIndex)
        nIndex = nNpcId ? NpcSet.SearchID(static_cast<std::uint32_t>(nNpcId)) : ClientPlayer().m_nIndex;
    return IsNpcSlot(nIndex) ? static_cast<int>(Npc[nIndex].m_bStall) : 0;
}

int KCoreShell::GetPlayerFightMode()
{
    const KNpc* pNpc = PlayerNpc();
    return pNpc ? pNpc->m_nFightMode : 0;
}

void KCoreShell::SplitItemStack(const KUiObject* pObj, int nCount, int nParam)
{
    if (!pObj || pObj->nGenre != UOG_ITEM)
        return;
    const KItem* pItem = ItemAt(pObj->nId);
    if (!pItem)
        return;
    // A count of 0 or less skips the stack test and is sent with 0 in place of nParam.
    if (nCount <= 0)
    {
        g_SendSplitItem(static_cast<int>(pItem->m_dwServerId), nCount, 0);
        return;
    }
    // At least one piece must stay behind: a stack of 10 allows 1 to 9, and an item that cannot be
    // stacked has a bound of 1, so no positive count passes.
    const int nBound = pItem->m_nMaxStack >= 2 ? pItem->m_nStackCount : 1;
    if (nCount < nBound)
        g_SendSplitItem(static_cast<int>(pItem->m_dwServerId), nCount, nParam);
}

int KCoreShell::FindNpcId(int nNpcId)
{
    // An id of 0 asks for the player's own server id; any other id is handed back if such an NPC
    // is present, else the answer is 0.
    if (!nNpcId)
    {
        const KNpc* pNpc = PlayerNpc();
        return pNpc ? static_cast<int>(pNpc->m_dwServerId) : 0;
    }
    return NpcSet.SearchID(static_cast<std::uint32_t>(nNpcId)) ? nNpcId : 0;
}

int KCoreShell::GetPlayerCurrency(unsigned uKind)
{
    KPlayer& player = ClientPlayer();
    switch (uKind)
    {
    case CUR_MONEY:
        return player.m_ItemList.GetEquipmentMoney();
    case CUR_XU:
        return player.m_nCoin;
    case CUR_TASK_211:
        return player.m_cTask.GetTaskValue(211);
    case CUR_TASK_210:
        return player.m_cTask.GetTaskValue(210);
    case CUR_TASK_212:
        return player.m_cTask.GetTaskValue(212);
    case CUR_TASK_215:
        return player.m_cTask.GetTaskValue(215);
    case CUR_TASK_217:
        return player.m_cTask.GetTaskValue(217);
    case CUR_TASK_220:
        return player.m_cTask.GetTaskValue(220);
    case CUR_MONEY_VAN:
        // The same money in whole units of ten thousand, rounded down: 25000 gives 2.
        return player.m_ItemList.GetEquipmentMoney() / 10000;
    case CUR_BOUND_XU:
        return player.m_cTask.GetTaskValue(221);
    default:
        return 0;
    }
}

// ---- Shop pages ----

int KCoreShell::GetShopPageItems(int nPage, KUiShopPageEntry* pOut, int)
{
    const int nRow = ShopPageRow(nPage);
    if (nRow < 0)
        return 0;
    // Asking for a page also makes it the current one, so this query changes the player's shop
    // record.
    ClientPlayer().m_BuyInfo.nCurrentPage = nPage;
    int nCount = 0;
    for (int nColumn = 0; nColumn < g_BuySell.GetColumnCount(); ++nColumn)
    {
        const KItem* pGoods = g_BuySell.GetGoods(g_BuySell.GetGoodsIndex(nRow, nColumn));
        if (!pGoods)
            continue;
        // Sheets fill by count alone: entries 0 to 14 lie on sheet 0 and entry 15 starts sheet 1.
        // The cell is left at 0, 0.
        if (pOut)
            FillShopEntry(pOut[nCount], nColumn, *pGoods, 0, 0, nCount / SHOP_ENTRIES_PER_PAGE);
        ++nCount;
    }
    // The answer has two meanings: the number of goods without pOut, which tells the caller how
    // much room to provide, and the number of the last sheet with it.
    if (!pOut)
        return nCount;
    // 15 goods give 0 and 16 give 1; an empty page also gives 0.
    return nCount ? (nCount - 1) / SHOP_ENTRIES_PER_PAGE : 0;
}

int KCoreShell::GetShopPageLayout(int nPage, KUiShopPageEntry* pOut, int)
{
    const int nRow = ShopPageRow(nPage);
    if (nRow < 0)
        return 0;
    ClientPlayer().m_BuyInfo.nCurrentPage = nPage;
    KInventory* pGrid = g_BuySell.GetPageGrid();
    // The grid is needed only to find places, so plain counting works without one.
    if (pOut && !pGrid)
        return 0;
    if (pGrid)
        pGrid->Clear();
    int nCount = 0, nSheet = 0;
    for (int nColumn = 0; nColumn < g_BuySell.GetColumnCount(); ++nColumn)
    {
        const int nGoods = g_BuySell.GetGoodsIndex(nRow, nColumn);
        const KItem* pGoods = g_BuySell.GetGoods(nGoods);
        if (!pGoods)
            continue;
        if (pOut)
        {
            POINT pos = {};
            // When an item finds no room the grid is emptied and a new sheet begins. Earlier
            // sheets are not tried again, so the order of the goods decides how many sheets there
            // are.
            if (!pGrid->FindRoom(pGoods->m_nWidth, pGoods->m_nHeight, &pos))
            {
                pGrid->Clear();
                ++nSheet;
                pGrid->FindRoom(pGoods->m_nWidth, pGoods->m_nHeight, &pos);
            }
            // The goods index is stored plus one, so the first entry of the table is not entered
            // as 0.
            pGrid->PlaceItem(pos.x, pos.y, nGoods + 1, pGoods->m_nWidth, pGoods->m_nHeight);
            FillShopEntry(pOut[nCount], nColumn, *pGoods, pos.x, pos.y, nSheet);
        }
        ++nCount;
    }
    return pOut ? nSheet : nCount;
}

int KCoreShell::SkillListQuery(unsigned uCode, int n)
{
    const KNpc* pNpc = PlayerNpc();
    // No NPC answers 0, the same as an unknown code or an empty result, so callers cannot tell
    // these apart.
    if (!pNpc)
        return 0;
    const KSkillList& list = pNpc->m_SkillList;
    switch (uCode)
    {
    case SLQ_SELF:
        return list.GetSelfSkill(n);
    case SLQ_ENEMY:
        return list.GetEnemySkill(n);
    case SLQ_AURA:
        return list.GetAuraSkill(n);
    case SLQ_MARKED_ATTRIBUTE:
        return list.GetMarkedAttribSkill(n);
    case SLQ_LIFE_REPLENISH:
        return list.GetLifeReplenishSkill();
    case SLQ_SELF_ALTERNATIVE:
        return list.GetSelfSkillAlt(n);
    case SLQ_HIGH_LEVEL_SELF:
        return list.GetHighLevelSelfSkill(n);
    default:
        return 0;
    }
}

int KCoreShell::GetItemTradeFlag(int nItem)
{
    const KItem* pItem = ItemAt(nItem);
    return pItem ? pItem->m_btTradeState : 0;
}

int KCoreShell::GetItemDetailType(int nItem)
{
    return ItemField(nItem, &KItem::m_nDetailType);
}

int KCoreShell::GetItemParticularType(int nItem)
{
    return ItemField(nItem, &KItem::m_nParticularType);
}

int KCoreShell::GetItemLevel(int nItem)
{
    return ItemField(nItem, &KItem::m_nLevel);
}

int KCoreShell::GetItemSeries(int nItem)
{
    return ItemField(nItem, &KItem::m_nSeries);
}

int KCoreShell::GetItemUseState(int nItem)
{
    const KItem* pItem = ItemAt(nItem);
    return pItem ? pItem->GetUseState() : 0;
}

extern "C" CORE_API iCoreShell* CoreGetShell(int bIs3D)
{
    static bool s_bStarted = false;
    if (!s_bStarted)
    {
        // Set before the start-up runs, so a call made from within it gets the shell and does not
        // start the core again. bIs3D therefore counts only on the first call.
        s_bStarted = true;
        g_InitCore(bIs3D);
    }
    return &g_CoreShell;
}
