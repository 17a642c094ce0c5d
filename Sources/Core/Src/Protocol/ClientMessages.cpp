/*
 * Builds the client's requests to the server and sends them over the current connection; without
 * one nothing is sent and the caller gets false or 0. Walks, runs and skill casts are also held
 * back when they repeat too soon, which is judged from the globals below and the frame clock.
 * Sales, purchases and most item moves share the item list's operation lock: they are refused
 * while it is set and set it themselves once their message has left. The remaining functions
 * mostly check their arguments and write the fields in the order the message needs.
 */
#include "ClientMessages.h"

#include <cstring>

#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "KUiObject.h"
#include "KClientMessage.h"

KLastMove g_LastMove = {};
unsigned g_uLastSkillTime = 0;
bool g_bSkillSent = false;

namespace
{
bool HasLink()
{
    return g_pNetClient != nullptr;
}

// The local player's NPC; null while the player has none.
KNpc* LocalNpc()
{
    const int nIndex = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    // Index 0 counts as no NPC, just like a negative or too large one.
    return nIndex > 0 && nIndex < MAX_NPC ? &Npc[nIndex] : nullptr;
}

KItemList& LocalItems()
{
    return Player[CLIENT_PLAYER_INDEX].m_ItemList;
}

void RecordMove(int nKind, int nX, int nY, unsigned uNow)
{
    g_LastMove.nKind = nKind;
    g_LastMove.nX = nX;
    g_LastMove.nY = nY;
    g_LastMove.uTime = uNow;
}

bool SendSale(int nMarker, int nItemId, int nCount)
{
    // Refusing while the lock is set keeps a second item request from going out before the first
    // one is settled.
    if (!HasLink() || LocalItems().IsLockOperation())
        return false;
    // The count travels in a single byte, so it is capped before it is written.
    const int nSent = nCount > SELL_COUNT_MAX ? SELL_COUNT_MAX : nCount;
    if (!KClientMessage(c2s_sellitem).I32(nMarker).I32(nItemId).U8(nSent).Send())
        return false;
    // Locked only after a successful send; otherwise a message that never left would block further
    // item operations.
    LocalItems().LockOperation();
    return true;
}
}

bool g_SendNpcDataRequest(std::uint32_t dwServerId)
{
    return HasLink() && KClientMessage(c2s_requestnpc).I32(static_cast<int>(dwServerId)).Send();
}

bool g_IsRepeatedMove(int nKind, int nX, int nY, unsigned uNow)
{
    const KNpc* pNpc = LocalNpc();
    // The NPC must still be performing the action: once it has stopped, the same target may be
    // sent again at once. The unsigned difference also holds when the clock wraps, as 0xFFFFFFF0
    // to 0x10 gives 32 ms.
    return pNpc && pNpc->m_nAction == nKind && g_LastMove.nKind == nKind && g_LastMove.nX == nX &&
           g_LastMove.nY == nY && uNow - g_LastMove.uTime < MOVE_REPEAT_MS;
}

bool g_SendWalkTo(int nX, int nY)
{
    KNpc* pNpc = LocalNpc();
    if (!HasLink() || !pNpc)
        return false;
    // 1.
    if (!pNpc->CanMove())
    {
        // A player who cannot move is put to a stand, but only if not standing already, so that
        // the stand action is not restarted by each attempt.
        if (pNpc->m_nAction != NPC_ACTION_STAND)
            pNpc->DoStand();
        return false;
    }
    // 2., 3.
    const unsigned uNow = g_pfnFrameClock();
    if (g_IsRepeatedMove(MOVE_KIND_WALK, nX, nY, uNow))
        return false;
    // 4.
    if (!KClientMessage(c2s_npcwalk).I32(nX).I32(nY).Send())
        return false;
    // Recorded only after the send, so a walk that failed to leave is not taken for a repeat on
    // the next try.
    RecordMove(MOVE_KIND_WALK, nX, nY, uNow);
    return true;
}

bool g_SendRunTo(int nX, int nY, int nMode)
{
    if (!HasLink())
        return false;
    // 1. A stop report is sent whatever holds the player.
    if (nMode != RUN_MODE_REPORT)
    {
        const KNpc* pNpc = LocalNpc();
        if (!pNpc || !pNpc->CanMove())
            return false;
    }
    // 2., 3.
    const unsigned uNow = g_pfnFrameClock();
    // Only mode 0 is checked for repeats; the other modes go out each time they are asked for.
    if (nMode == 0 && g_IsRepeatedMove(MOVE_KIND_RUN, nX, nY, uNow))
        return false;
    // 4.
    if (!KClientMessage(c2s_npcrun).I32(nX).I32(nY).U8(nMode).Send())
        return false;
    // A stop report is stored under its own kind, so a run to the same point right after it is not
    // dropped as a repeat.
    RecordMove(nMode == RUN_MODE_REPORT ? MOVE_KIND_REPORT : MOVE_KIND_RUN, nX, nY, uNow);
    return true;
}

bool g_SendSkillCast(int nSkillId, int nX, int nY, int nParam4, int nParam5, int /*nSpare*/, bool bForce)
{
    if (!HasLink())
        return false;
    // 1., 2.
    const unsigned uNow = g_pfnFrameClock();
    // g_bSkillSent lets the first cast through while no earlier time exists to compare with. A
    // cast exactly SKILL_REPEAT_MS after the last one is still dropped. A forced cast skips the
    // test but restarts the interval for the casts that follow.
    if (!bForce && g_bSkillSent && uNow - g_uLastSkillTime <= SKILL_REPEAT_MS)
        return false;
    g_uLastSkillTime = uNow;
    g_bSkillSent = true;
    // 3.
    int nCasterX = 0, nCasterY = 0;
    // The caster's own map position goes with the target; without an NPC it is sent as 0, 0.
    if (const KNpc* pNpc = LocalNpc())
        pNpc->GetMapPos(&nCasterX, &nCasterY);
    return KClientMessage(c2s_npcskill)
        .I32(nSkillId)
        .I32(nX)
        .I32(nY)
        .I32(nParam4)
        .I32(nParam5)
        .I32(nCasterX)
        .I32(nCasterY)
        .Send();
}

bool g_SendMoveItem(const ItemPos* pFrom, const ItemPos* pTo)
{
    if (!HasLink() || !pFrom || !pTo || LocalItems().IsLockOperation())
        return false;
    // g_SendItemMoveRequest only writes the message and knows nothing of the lock. Code that calls
    // it directly bypasses both the check above and the locking below.
    if (!g_SendItemMoveRequest(pFrom, pTo))
        return false;
    // A move into the trade offer is answered by the trade, not by an item message.
    if (pFrom->nPlace != IP_TRADE)
        LocalItems().LockOperation();
    return true;
}

bool g_SendSellItem(int nItemId, int nCount)
{
    // The server reads no marker from an ordinary sale; it is sent as 0, never as stray bytes.
    return SendSale(0, nItemId, nCount);
}

bool g_SendAutoSellItem(int nItemId)
{
    // An automatic sale differs from an ordinary one in its marker and in its fixed count of one;
    // the lock applies to both.
    return SendSale(SELL_MARKER_AUTO, nItemId, 1);
}

bool g_SendBuyItem(int nPage, int nGoods, int nCount)
{
    if (!HasLink() || LocalItems().IsLockOperation())
        return false;
    // The page takes four bytes, the goods number and the count one byte each, so only values up
    // to 255 arrive unchanged.
    if (!KClientMessage(c2s_buyitem).I32(nPage).U8(nGoods).U8(nCount).Send())
        return false;
    LocalItems().LockOperation();
    return true;
}

bool g_SendSit(bool bSit)
{
    return HasLink() && KClientMessage(c2s_npcsit).U8(bSit ? 1 : 0).Send();
}

bool g_SendAuraSkill(int nSkillId)
{
    return HasLink() && KClientMessage(c2s_auraskill).I32(nSkillId).Send();
}

bool g_SendObjectAction(int nObjectId, int nRegionId)
{
    // The message carries the region before the object, the reverse of the parameter order.
    return HasLink() && KClientMessage(c2s_objectaction).I32(nRegionId).I32(nObjectId).Send();
}

bool g_SendExchangeMoney(int nFrom, int nAmount)
{
    return HasLink() && KClientMessage(c2s_exchangemoney).U8(nFrom).I32(nAmount).Send();
}

bool g_SendWithdrawMoney(int nTo, int nAmount)
{
    return HasLink() && KClientMessage(c2s_withdrawmoney).U8(nTo).I32(nAmount).Send();
}

bool g_SendNoticeAnswer()
{
    return HasLink() && KClientMessage(c2s_noticeanswer).Send();
}

bool g_SendReplyPlayerRequest(int nPlayerId, bool bAccept, int nKind)
{
    if (!HasLink() || nPlayerId < 0)
        return false;
    return KClientMessage(c2s_replyplayerrequest).U8(bAccept ? 1 : 0).I32(nPlayerId).I32(nKind).Send();
}

bool g_SendRankingRequest(int nList)
{
    // Lists count from 1, so 0 is refused as well as anything above RANKING_LIST_MAX.
    if (!HasLink() || nList < 1 || nList > RANKING_LIST_MAX)
        return false;
    return KClientMessage(c2s_rankingrequest).I32(nList).Send();
}

bool g_SendRepairItem(int nItemId)
{
    return HasLink() && KClientMessage(c2s_repairitem).I32(nItemId).Send();
}

bool g_SendRideHorse()
{
    return HasLink() && KClientMessage(c2s_ridehorse).Send();
}

int g_SendHorseForSkill(int nLimit, int nRiding)
{
    // Limit 1 toggles a rider and limit 2 someone on foot. With limit 1 and nRiding 0 the state
    // already fits, so nothing is sent and the result is 0, as for any other limit.
    const bool bToggle = (nLimit == 1 && nRiding != 0) || (nLimit == 2 && nRiding == 0);
    // Only a toggle that left tells the caller to wait for the horse.
    return bToggle && g_SendRideHorse() ? 1 : 0;
}

bool g_SendSplitItem(int nItemId, int nCount, int nParam)
{
    return HasLink() && KClientMessage(c2s_splititem).I32(nItemId).I32(nCount).I32(nParam).Send();
}

bool g_SendDaTauTaskSelect(int nChoice)
{
    return HasLink() && KClientMessage(c2s_tasksselect).I32(nChoice).Send();
}

bool g_SendExecuteScript(int nNumber, const char* pszName)
{
    // The name must end within SCRIPT_NAME_SIZE bytes, terminator included. strnlen looks no
    // further than that, so an overlong name is refused rather than cut.
    if (!HasLink() || !pszName || strnlen(pszName, SCRIPT_NAME_SIZE) >= SCRIPT_NAME_SIZE)
        return false;
    return KClientMessage(c2s_executescript).I32(nNumber).Text(pszName, SCRIPT_NAME_SIZE).Send();
}

bool g_SendItemSize(int nItemId, int nWidth, int nHeight)
{
    return HasLink() && KClientMessage(c2s_itemsize).I32(nItemId).I32(nWidth).I32(nHeight).Send();
}

bool g_SendLoadingFinished(int nValue)
{
    return HasLink() && KClientMessage(c2s_loadingfinished).I32(nValue).Send();
}

bool g_SendOfflineTraining()
{
    return HasLink() && KClientMessage(c2s_offlinetraining).Send();
}

// ---- The player's item, object and keep-alive messages ----

bool g_SendUseItem(int nPlace, int nX, int nY, int nItemIndex)
{
    return HasLink() && KClientMessage(c2s_playeruseitem).U8(nPlace).U8(nX).U8(nY).I32(nItemIndex).Send();
}

bool g_SendItemMoveRequest(const ItemPos* pFrom, const ItemPos* pTo)
{
    // Both positions are tested before the chain reads them; each is sent as place, column and row
    // in one byte apiece, source first.
    return HasLink() && pFrom && pTo &&
           KClientMessage(c2s_moveitem)
               .U8(pFrom->nPlace)
               .U8(pFrom->nX)
               .U8(pFrom->nY)
               .U8(pTo->nPlace)
               .U8(pTo->nX)
               .U8(pTo->nY)
               .Send();
}

bool g_SendPickUp(int nObjectId, int nPlace, int nX, int nY)
{
    return HasLink() && KClientMessage(c2s_playerpickup).I32(nObjectId).U8(nPlace).U8(nX).U8(nY).Send();
}

bool g_SendThrowAwayItem()
{
    return HasLink() && KClientMessage(c2s_playerthrowaway).Send();
}

bool g_SendObjectRequest(int nObjectId)
{
    return HasLink() && KClientMessage(c2s_requestobj).I32(nObjectId).Send();
}

bool g_SendEnterFinished()
{
    return HasLink() && KClientMessage(c2s_syncend).Send();
}

bool g_SendTeamStateReport(std::uint32_t dwServerId)
{
    // The cast only changes the type for the 32-bit field; the id's bits stay the same.
    return HasLink() && KClientMessage(c2s_teamstate).I32(static_cast<int>(dwServerId)).Send();
}

bool g_SendPingAnswer(int nValue, unsigned uNow)
{
    // The value goes back together with the time the caller passes in; the clock is not read here.
    return HasLink() && KClientMessage(c2s_ping).I32(nValue).I32(static_cast<int>(uNow)).Send();
}
