// The player's team and trade requests and the server's answers to them.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KPlayer.h"
#include "KPlayerSet.h"
#include "KTeam.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "KUiSystemMessage.h"
#include "Protocol/KClientMessage.h"
#include "Protocol/KProtocolReader.h"
#include "Tcvn3Text.h"

namespace
{
enum
{
    c2s_teamoption = 80,
    c2s_applyjoin = 81,
    c2s_rejectapplicant = 82,
    c2s_leaveteam = 83,
    c2s_kickmember = 84,
    c2s_changecaptain = 85,
    c2s_teamcaptainrequest = 86,
    c2s_teambyterequest = 87,
    c2s_tradeopen = 98,
    c2s_tradeclose = 99,
    c2s_tradeinvite = 100,
    c2s_trademoney = 101,
    c2s_tradedecision = 102,
    // These three go out as the kind byte of SendTeamOption; the c2s values above them are message
    // codes.
    TEAM_OPTION_OPEN = 0,
    TEAM_OPTION_MEMBER = 2,
    TEAM_OPTION_MODE = 3,
    TEAM_MESSAGE_CATEGORY = 3,
    TRADE_MESSAGE_CATEGORY = 7,
    EXERCISE_MESSAGE_CATEGORY = 1,
    INVITE_PRIORITY = 3,
    TRADE_DECISION_LOCK = 2,
    TRADE_FAILED_VALUE = 5,
};

// Each text holds one %s for a name. Those given to ShowInvitation serve directly as the snprintf
// format, so a changed text must keep exactly that one placeholder.
constexpr KTcvn3Text kApplied(u8"Bạn gửi lời xin phép gia nhập tổ đội của [%s]");
constexpr KTcvn3Text kApplicant(u8"[%s] xin phép gia nhập nhóm!");
constexpr KTcvn3Text kTradeInvited(u8"Gửi lời mời giao dịch với [%s]!");
constexpr KTcvn3Text kContestInvited(u8"Bạn gửi lời mời đấu đố thuật đến [%s]");
constexpr KTcvn3Text kTradeAsked(u8"[%s] muốn giao dịch với bạn!");
constexpr KTcvn3Text kContestAsked(u8"Người chơi [%s] gửi lời mời đấu đố thuật đến với bạn");
constexpr KTcvn3Text kTradeDone(u8"Giao dịch với [%s] thành công!");
constexpr KTcvn3Text kTradeFailed(u8"Giao dịch với [%s] thất bại!");
constexpr KTcvn3Text kExerciseAsked(u8"Người chơi [%s] gửi lời mời tỷ thí với bạn");

// Index 0 is refused too. Handlers use 0 when a message carries no id, so this one test covers
// that case as well as an index out of range.
bool ValidNpc(int n)
{
    return n > 0 && n < MAX_NPC;
}

// An invitation's text with the other player's name, and its extra data: the name, then the
// given words.
void ShowInvitation(const char* pszFormat, const char* pszName, int nCategory, int nKind, int nWord1, int nWord2)
{
    char szText[256];
    std::snprintf(szText, sizeof(szText), pszFormat, pszName);
    // Zeroing the record first keeps the name terminated, since the copy below stops one byte
    // short of the field.
    KUiNpcRef data = {};
    std::strncpy(data.szName, pszName, sizeof(data.szName) - 1);
    // The field names fit only loosely: callers pass the other player's server id as the first
    // word, while the second is 0 for a team request and a word taken from the message for trade
    // and exercise.
    data.uNpcId = static_cast<unsigned>(nWord1);
    data.nNpcIndex = nWord2;
    g_ShowSystemMessageEx(szText, nCategory, nKind, INVITE_PRIORITY, &data, sizeof(data));
}

// The message carries id and tick before kind and value, the reverse of the parameters. Only the
// open option passes a real id and tick; the others send zeros.
bool SendTeamOption(int nKind, int nValue, std::uint32_t dwId, std::uint32_t dwTick)
{
    return KClientMessage(c2s_teamoption)
        .I32(static_cast<int>(dwId))
        .I32(static_cast<int>(dwTick))
        .U8(nKind)
        .U8(nValue)
        .Send();
}
}

// Despite its name this leaves no team: it asks for team information with the player's own server
// id. The captain's handlers call it when the local state says the player is not in that role.
void KPlayer::SendTeamLeaveNotice()
{
    const KNpc* pNpc = OwnNpc();
    if (pNpc)
        g_SendTeamInfoRequest(pNpc->m_dwServerId);
}

int KPlayer::ApplyTeamOpen(int bOpen)
{
    // A running trade blocks this only for a team member of figure 1; figure 0, the one allowed to
    // kick and to change the captain, may still open or close the team.
    if (CheckTrading(false) && m_cTeam.m_nFlag && m_cTeam.m_nFigure == 1)
        return 0;
    // Without a team, opening means creating one, and closing has nothing to do.
    if (!m_cTeam.m_nFlag)
        return bOpen == 1 ? m_cTeam.ApplyCreate() : 0;
    // Opening is refused once the team has as many members as the lead level allows: with room for
    // 4, a team of 4 stays as it is. Closing skips this test.
    if (bOpen == 1 && g_Team[0].m_nMemNum >= g_PlayerSet.GetLeadLevelMemberCount(m_nLeadLevel))
        return 0;
    return SendTeamOption(TEAM_OPTION_OPEN, bOpen, m_dwID, GetTickCount()) ? 1 : 0;
}

// Meant for figure 1, where ApplyTeamMode needs figure 0. Both return 1 once the request passes
// the checks, whether or not the sending succeeded.
int KPlayer::ApplyTeamMemberOption(int nValue)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 1 || CheckTrading(false))
        return 0;
    SendTeamOption(TEAM_OPTION_MEMBER, nValue, 0, 0);
    return 1;
}

int KPlayer::ApplyTeamMode(int nMode)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0 || CheckTrading(false))
        return 0;
    SendTeamOption(TEAM_OPTION_MODE, nMode, 0, 0);
    return 1;
}

int KPlayer::ApplyJoinTeam(int nNpcIndex)
{
    const KNpc* pOwn = OwnNpc();
    if (!pOwn || CheckTrading(false) || m_cTeam.m_nFlag || !ValidNpc(nNpcIndex))
        return 0;
    const KNpc& target = Npc[nNpcIndex];
    // A target in camp 0 can be asked only by a player who is in camp 0 too; other camps are not
    // compared here.
    if (target.m_nCurCamp == 0 && pOwn->m_nCurCamp != 0)
        return 0;
    if (target.m_nKind != kind_player)
        return 0;
    // The asked player's id and the waiting time are stored before the message goes out, so the
    // pending request is already on record when an answer arrives.
    m_cTeam.m_dwApplyCaptain = target.m_dwServerId;
    m_cTeam.m_nApplyWait = KPlayerTeam::APPLY_WAIT_FRAMES;
    KClientMessage(c2s_applyjoin).I32(static_cast<int>(target.m_dwServerId)).Send();
    g_ShowNamedMessage(kApplied.c_str(), target.m_szName);
    return 1;
}

// For the captain this turns down an applicant, first in the local list and then at the server. It
// neither kicks a member nor leaves the team; anyone else only triggers the team information
// request.
void KPlayer::ApplyTeamKickOrLeave(std::uint32_t dwId)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0)
    {
        SendTeamLeaveNotice();
        return;
    }
    // Free places in the applicant list have id 0, so 0 can never name an applicant.
    if (!dwId)
        return;
    m_cTeam.DeleteApplicant(dwId);
    m_cTeam.UpdateInterface();
    KClientMessage(c2s_rejectapplicant).I32(static_cast<int>(dwId)).Send();
}

int KPlayer::ApplyLeaveTeam()
{
    return KClientMessage(c2s_leaveteam).I32(1).Send() ? 1 : 0;
}

// Only sends the request; the local member list is left alone until the server answers.
int KPlayer::ApplyTeamKickMember(std::uint32_t dwId)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0)
        return 0;
    return KClientMessage(c2s_kickmember).I32(static_cast<int>(dwId)).Send() ? 1 : 0;
}

int KPlayer::ApplyTeamChangeCaptain(std::uint32_t dwId)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0)
        return 0;
    return KClientMessage(c2s_changecaptain).I32(static_cast<int>(dwId)).I32(1).Send() ? 1 : 0;
}

int KPlayer::ApplyTeamCaptainRequest()
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0)
        return 0;
    return KClientMessage(c2s_teamcaptainrequest).Send() ? 1 : 0;
}

int KPlayer::ApplyTeamByteRequest(int nValue)
{
    return KClientMessage(c2s_teambyterequest).U8(nValue).Send() ? 1 : 0;
}

// Records a request to join or renews a known one. The applicant must be among the loaded NPCs,
// because the name and level are read from there and not from the message.
void KPlayer::OnTeamJoinRequest(const unsigned char* pMsg, unsigned uSize)
{
    if (!m_cTeam.m_nFlag || m_cTeam.m_nFigure != 0)
    {
        SendTeamLeaveNotice();
        return;
    }
    const std::uint32_t dwId = KProtocolReader(pMsg, uSize).U32(1);
    const int nNpc = dwId ? NpcSet.SearchID(dwId) : 0;
    if (!ValidNpc(nNpc))
        return;
    const KNpc& npc = Npc[nNpc];
    KPlayerTeam::KApplicant* pEntry = nullptr;
    bool bKnown = false;
    for (KPlayerTeam::KApplicant& applicant : m_cTeam.m_Applicant)
    {
        if (applicant.dwId == dwId)
        {
            pEntry = &applicant;
            bKnown = true;
            break;
        }
        // The first free place is only remembered while the search goes on, because the same id
        // may stand further back. With places 0 and 77, a request from 77 first picks the free
        // place and then switches to its own, so no applicant is listed twice.
        if (!pEntry && !applicant.dwId)
            pEntry = &applicant;
    }
    // No known entry and no free place: the request is dropped without a notice.
    if (!pEntry)
        return;
    pEntry->dwId = dwId;
    pEntry->nLevel = npc.m_nLevel;
    // A repeated request starts the waiting time again.
    pEntry->nWait = KPlayerTeam::APPLY_WAIT_FRAMES;
    std::memset(pEntry->szName, 0, sizeof(pEntry->szName));
    std::strncpy(pEntry->szName, npc.m_szName, sizeof(pEntry->szName) - 1);
    m_cTeam.UpdateInterface();
    // The notice appears only for a new applicant, so repeated requests renew the entry without
    // showing it again.
    if (!bKnown)
        ShowInvitation(kApplicant.c_str(), pEntry->szName, TEAM_MESSAGE_CATEGORY, SMK_TEAM_APPLY,
                       static_cast<int>(dwId), 0);
}

int KPlayer::ApplyTradeOpen(const char* pszText, int nLength)
{
    if (CheckTrading(false))
        return 0;
    // Clearing the whole buffer and keeping at most ADVERT_SIZE - 1 bytes leaves the text
    // terminated. A null text or a length of 0 or less opens the trade with an empty advert.
    std::memset(m_cTradeState.m_szAdvert, 0, sizeof(m_cTradeState.m_szAdvert));
    int nKept = pszText && nLength > 0 ? nLength : 0;
    if (nKept > KPlayerTradeState::ADVERT_SIZE - 1)
        nKept = KPlayerTradeState::ADVERT_SIZE - 1;
    if (nKept)
        std::memcpy(m_cTradeState.m_szAdvert, pszText, static_cast<size_t>(nKept));
    // The length word is the text length plus 2, so ten bytes of text are sent with 12.
    return KClientMessage(c2s_tradeopen).U16(nKept + 2).Raw(m_cTradeState.m_szAdvert, nKept).Send() ? 1 : 0;
}

int KPlayer::ApplyTradeClose()
{
    return KClientMessage(c2s_tradeclose).Send() ? 1 : 0;
}

int KPlayer::ApplyTradeInvite(int nNpcIndex, int nKind)
{
    if (!ValidNpc(nNpcIndex))
        return 0;
    const KNpc& npc = Npc[nNpcIndex];
    // The notice below is shown whatever the sending gave; only the return value tells whether it
    // worked. Kind 0 is a trade, any other kind is a contest.
    const bool bSent = KClientMessage(c2s_tradeinvite).I32(static_cast<int>(npc.m_dwServerId)).I32(nKind).Send();
    g_ShowNamedMessage(nKind == 0 ? kTradeInvited.c_str() : kContestInvited.c_str(), npc.m_szName);
    return bSent ? 1 : 0;
}

int KPlayer::TradeSetMoney(int nAmount, int nValue)
{
    if (!CheckTrading(false) || m_cTrade.m_nOwnLock)
        return 0;
    // Money already offered counts toward the limit, since it can be offered again: 700 carried
    // and 300 in the trade allow up to 1000. The sum is made in 64 bits so that two large amounts
    // cannot overflow.
    const long long llLimit = static_cast<long long>(m_ItemList.GetEquipmentMoney()) + m_ItemList.GetTradeMoney();
    if (nAmount < 0 || nAmount > llLimit)
        return 0;
    // The local amounts stay as they are; this only tells the server the wish.
    KClientMessage(c2s_trademoney).I32(nAmount).I32(nValue).Send();
    return 1;
}

int KPlayer::TradeDecision(int nDecision, int nValue)
{
    if (!CheckTrading(false) || nDecision < 0 || nDecision > 2)
        return 0;
    // Decision 2 is sent as 3 because code 2 on the wire means the lock, which TradeLock sends.
    // Decisions 0 and 1 go out unchanged.
    const int nCode = nDecision == 2 ? 3 : nDecision;
    return KClientMessage(c2s_tradedecision).U8(nCode).U8(nValue).Send() ? 1 : 0;
}

int KPlayer::TradeLock()
{
    if (!CheckTrading(false))
        return 0;
    return KClientMessage(c2s_tradedecision).U8(TRADE_DECISION_LOCK).U8(0).Send() ? 1 : 0;
}

// Reads the partner from m_cTradeState, so that must be set before the call. An unknown partner
// leaves the name empty, and the trade window is still told to start.
void KPlayer::OpenTrade(int nValue)
{
    KUiNpcRef partner = {};
    const int nNpc = m_cTradeState.m_nPartner >= 0
                         ? NpcSet.SearchID(static_cast<std::uint32_t>(m_cTradeState.m_nPartner))
                         : 0;
    if (ValidNpc(nNpc))
        std::strncpy(partner.szName, Npc[nNpc].m_szName, sizeof(partner.szName) - 1);
    // The pointer leads to a local record and is valid only during this call.
    g_NotifyCoreDataChanged(CORENOTIFY_TRADE_START, reinterpret_cast<intptr_t>(&partner), nValue);
    // A sitting player is made to stand up for the trade.
    KNpc* pOwn = OwnNpc();
    if (pOwn && pOwn->m_nAction == NPC_ACTION_SIT)
        pOwn->SetCommand(NPC_CMD_STAND, 0, 0, 0);
}

// The message holds the answer at byte 1, the partner at 2 and a value at 6. Answer 0 ends the
// state, 1 makes it ready and 2 starts or restarts the trade.
void KPlayer::OnTradeAnswer(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    const int nAnswer = msg.U8(1);
    const int nPartner = msg.I32(2);
    const int nValue = msg.I32(6);
    // The old state is kept because SetState changes it below, while the later steps depend on
    // whether the player was inviting or already trading.
    const int nState = m_cTradeState.m_nState;
    if (nState > TRADE_STATE_TRADING)
        return;
    if (nState == TRADE_STATE_INVITING)
        g_Team[0].SetTeamClose();
    if (nAnswer == 0 || nAnswer == 1)
    {
        m_cTradeState.SetState(nAnswer == 0 ? TRADE_STATE_NONE : TRADE_STATE_READY);
        g_NotifyCoreDataChanged(CORENOTIFY_TRADE_STATE, 0, 0);
        return;
    }
    if (nAnswer != 2)
        return;
    m_cTradeState.SetState(TRADE_STATE_TRADING);
    m_cTradeState.m_nPartner = nPartner;
    if (nState == TRADE_STATE_TRADING)
    {
        // The server reopens the trade: back to the bag as it was, then a new start.
        m_cTradeState.m_nWord1 = m_cTradeState.m_nWord2 = 0;
        // Recovering comes first so that the new backup is taken after the items are back.
        // m_cTrade is not started again, so the money saved at the first start remains the one to
        // give back.
        m_ItemList.RecoverTrade();
        m_ItemList.BackupTrade();
        m_ItemList.ClearRoom(room_trade);
        m_ItemList.ClearRoom(room_trade1);
        OpenTrade(0);
        return;
    }
    // The money at the start is what a failed trade gives back, until the server sends other.
    m_cTrade.StartTrade(nPartner, nState == TRADE_STATE_INVITING ? nValue : 0, m_ItemList.GetEquipmentMoney(),
                        m_ItemList.GetRepositoryMoney());
    m_ItemList.StartTrade();
    OpenTrade(nValue);
}

void KPlayer::OnTradeRequest(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    // The sender's id stands at offset 5 and the kind at 9, where 0 is a trade as in
    // ApplyTradeInvite. The word at offset 1 is passed on unread with the invitation.
    const std::uint32_t dwId = msg.U32(5);
    const int nNpc = dwId ? NpcSet.SearchID(dwId) : 0;
    if (!ValidNpc(nNpc))
        return;
    const bool bTrade = msg.I32(9) == 0;
    ShowInvitation(bTrade ? kTradeAsked.c_str() : kContestAsked.c_str(), Npc[nNpc].m_szName, TRADE_MESSAGE_CATEGORY,
                   bTrade ? SMK_TRADE_INVITE : SMK_CONTEST_INVITE, static_cast<int>(dwId), msg.I32(1));
}

void KPlayer::OnTradeMoney(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    const int nMoney = msg.I32(1);
    // The first amount is stored in the room and announced; the second, at offset 5, is only
    // announced. Both notices use the same local record, filled anew in between.
    m_ItemList.SetRoomMoney(room_trade1, nMoney);
    KUiItemLocation money = {};
    money.nGenre = UOG_MONEY;
    money.nId = nMoney;
    g_NotifyCoreDataChanged(CORENOTIFY_TRADE_ITEM, reinterpret_cast<intptr_t>(&money), 0);
    money.nGenre = UOG_XU;
    money.nId = msg.I32(5);
    g_NotifyCoreDataChanged(CORENOTIFY_TRADE_ITEM, reinterpret_cast<intptr_t>(&money), 0);
}

// Result 1 completes the trade and 0 undoes it, the latter only while a trade is running. Any
// other result returns before the mouse item is touched.
void KPlayer::OnTradeEnd(const unsigned char* pMsg, unsigned uSize)
{
    const int nResult = KProtocolReader(pMsg, uSize).U8(1);
    if (nResult == 1)
    {
        // The partner's name is read before Release, as m_cTrade is given up at the end of this
        // branch.
        g_ShowNamedMessage(kTradeDone.c_str(), m_cTrade.m_szPartnerName);
        m_ItemList.RemoveRoom(room_trade1);
        m_ItemList.ClearRoom(room_tradeback);
        m_cTrade.Release();
        m_cTradeState.SetState(TRADE_STATE_NONE);
        g_NotifyCoreDataChanged(CORENOTIFY_TRADE_END, 0, 1);
    }
    else if (nResult == 0 && CheckTrading(false))
    {
        g_ShowNamedMessage(kTradeFailed.c_str(), m_cTrade.m_szPartnerName);
        m_ItemList.RecoverTrade();
        // Puts back the carried and stored money saved in m_cTrade, so it too must come before
        // Release.
        m_ItemList.SetMoney(m_cTrade.m_nSavedCarried, m_cTrade.m_nSavedStorage, 0);
        m_ItemList.ClearRoom(room_trade);
        m_ItemList.RemoveRoom(room_trade1);
        m_ItemList.ClearRoom(room_trade1);
        m_ItemList.ClearRoom(room_tradeback);
        m_cTrade.Release();
        m_cTradeState.SetState(TRADE_STATE_NONE);
        g_NotifyCoreDataChanged(CORENOTIFY_TRADE_END, 0, 0);
        g_NotifyCoreDataChanged(CORENOTIFY_TRADE_FAILED, TRADE_FAILED_VALUE, 0);
    }
    else
        return;
    // Runs after both endings, when the rooms have their final content.
    m_ItemList.MenuSetMouseItem();
}

void KPlayer::OnExerciseRequest(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    // Laid out like a trade request, with the id at offset 5 and a passed-on word at 1, but
    // without a kind.
    const std::uint32_t dwId = msg.U32(5);
    const int nNpc = dwId ? NpcSet.SearchID(dwId) : 0;
    if (!ValidNpc(nNpc))
        return;
    ShowInvitation(kExerciseAsked.c_str(), Npc[nNpc].m_szName, EXERCISE_MESSAGE_CATEGORY, SMK_DUEL_CHALLENGE,
                   static_cast<int>(dwId), msg.I32(1));
}
