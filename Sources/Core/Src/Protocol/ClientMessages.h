#pragma once

// The client's requests to the game server for movement, skills, items, money, shops and a few
// answers. Each is built whole, every byte set, and sent at once; each sender reports whether the
// link took it, and without a link nothing is built or sent.
#include <cstdint>

struct ItemPos;

enum
{
    c2s_syncend = 67,
    c2s_requestobj = 74,
    c2s_teamstate = 78,
    c2s_playeruseitem = 90,
    c2s_playerpickup = 91,
    c2s_playerthrowaway = 95,
    c2s_ping = 107,
    c2s_requestnpc = 73,
    c2s_npcwalk = 75,
    c2s_npcrun = 76,
    c2s_npcskill = 77,
    c2s_auraskill = 105,
    c2s_moveitem = 92,
    c2s_sellitem = 93,
    c2s_buyitem = 94,
    c2s_npcsit = 108,
    c2s_objectaction = 109,
    c2s_exchangemoney = 110,
    c2s_withdrawmoney = 111,
    c2s_noticeanswer = 112,
    c2s_replyplayerrequest = 113,
    c2s_rankingrequest = 117,
    c2s_repairitem = 118,
    c2s_ridehorse = 124,
    c2s_splititem = 131,
    c2s_tasksselect = 137,
    c2s_executescript = 138,
    c2s_itemsize = 139,
    c2s_loadingfinished = 141,
    c2s_offlinetraining = 142,
};

enum
{
    MOVE_KIND_REPORT = 1,       // a run of mode 2: the position the player stopped at
    MOVE_KIND_WALK = 2,
    MOVE_KIND_RUN = 3,
    MOVE_REPEAT_MS = 100,       // the same move within this time is not sent again
    SKILL_REPEAT_MS = 100,      // skill uses closer than this are dropped
    RUN_MODE_REPORT = 2,
    SELL_COUNT_MAX = 100,
    SELL_MARKER_AUTO = 99999,   // the sale of automatic play
    RANKING_LIST_MAX = 41,
    SCRIPT_NAME_SIZE = 32,
};

// The last walk or run sent, to leave out repeats; times are multimedia-timer milliseconds.
struct KLastMove
{
    int      nKind;
    int      nX;
    int      nY;
    unsigned uTime;
};
extern KLastMove g_LastMove;
extern unsigned g_uLastSkillTime;
extern bool g_bSkillSent;   // false until the first skill use is sent

bool g_SendNpcDataRequest(std::uint32_t dwServerId);
// True when the local player's NPC is already doing that move to that point, sent under 100 ms ago.
bool g_IsRepeatedMove(int nKind, int nX, int nY, unsigned uNow);
bool g_SendWalkTo(int nX, int nY);
bool g_SendRunTo(int nX, int nY, int nMode);
bool g_SendSkillCast(int nSkillId, int nX, int nY, int nParam4, int nParam5, int nSpare, bool bForce);
bool g_SendMoveItem(const ItemPos* pFrom, const ItemPos* pTo);
bool g_SendSellItem(int nItemId, int nCount);
bool g_SendAutoSellItem(int nItemId);
bool g_SendBuyItem(int nPage, int nGoods, int nCount);
bool g_SendSit(bool bSit);
// The aura the player keeps up, 0 for none.
bool g_SendAuraSkill(int nSkillId);
bool g_SendObjectAction(int nObjectId, int nRegionId);
bool g_SendExchangeMoney(int nFrom, int nAmount);
bool g_SendWithdrawMoney(int nTo, int nAmount);
bool g_SendNoticeAnswer();
bool g_SendReplyPlayerRequest(int nPlayerId, bool bAccept, int nKind);
bool g_SendRankingRequest(int nList);
bool g_SendRepairItem(int nItemId);
bool g_SendRideHorse();
// Gets on or off the horse as the skill about to be cast needs: limit 1 wants no horse, 2 a
// horse. 1 when the toggle was sent, else 0.
int  g_SendHorseForSkill(int nLimit, int nRiding);
bool g_SendSplitItem(int nItemId, int nCount, int nParam);
bool g_SendDaTauTaskSelect(int nChoice);
bool g_SendExecuteScript(int nNumber, const char* pszName);
bool g_SendItemSize(int nItemId, int nWidth, int nHeight);
bool g_SendLoadingFinished(int nValue);
bool g_SendOfflineTraining();

// The player's item use (90), a move request that leaves the pending operation alone (92), the
// pick-up of a world object into a bag cell (91, three zero bytes for money), the drop of the hand
// item (95), the request for an unknown world object (74), the end of entering (67), the team
// state report (78) and the keep-alive answer (107).
bool g_SendUseItem(int nPlace, int nX, int nY, int nItemIndex);
bool g_SendItemMoveRequest(const ItemPos* pFrom, const ItemPos* pTo);
bool g_SendPickUp(int nObjectId, int nPlace, int nX, int nY);
bool g_SendThrowAwayItem();
bool g_SendObjectRequest(int nObjectId);
bool g_SendEnterFinished();
bool g_SendTeamStateReport(std::uint32_t dwServerId);
bool g_SendPingAnswer(int nValue, unsigned uNow);
