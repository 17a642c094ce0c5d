/*
 * Tests the player's guild requests against the local state and the guild rules, sends those that
 * pass, and takes over the guild state the server reports. Requests other than the invitation go
 * out as message 253 through KTongMessage, which writes the sub-code first and the length last.
 * Sending does not change the stored guild data; OnCreated, OnJoined, SyncTongData and the setters
 * do that. m_nFlag guards the remaining fields, and m_dwTongNameID must be recomputed whenever
 * m_szName changes, because requests and membership tests identify the guild by it. Player data is
 * reached through m_nPlayerIndex, which Release leaves alone.
 */
#include "KPlayerTong.h"

#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "FileNameId.h"
#include "GameTime.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "KPlayer.h"
#include "KPlayerSet.h"
#include "KTongData.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "Protocol/KClientMessage.h"
#include "Protocol/KProtocolReader.h"
#include "Tcvn3Text.h"
#include "TongRecords.h"

namespace
{
// The TONG_ values 1 to 19 from TONG_APPLY_CREATE to TONG_APPLY_SET_OPTION are sub-codes within
// message 253, whereas c2s_tonginvite is a message of its own. The rest are task ids, item search
// arguments and values for the user interface.
enum
{
    c2s_extendtong = 253,
    c2s_tonginvite = 132,
    TONG_APPLY_CREATE = 1,
    TONG_APPLY_CREATE_PROMPTED = 2,
    TONG_APPLY_JOIN = 3,
    TONG_NAME_REPLY = 4,
    TONG_REPLY_JOIN = 5,
    TONG_REPLY_INVITE = 6,
    TONG_APPLY_INFO = 7,
    TONG_APPLY_INSTATE = 8,
    TONG_APPLY_KICK = 9,
    TONG_APPLY_LEAVE = 10,
    TONG_APPLY_CHANGE_MASTER = 11,
    TONG_APPLY_SAVE_MONEY = 12,
    TONG_APPLY_GET_MONEY = 13,
    TONG_APPLY_CHANGE_TITLE = 15,
    TONG_APPLY_CHANGE_AGNAME = 16,
    TONG_APPLY_CHANGE_CAMP = 17,
    TONG_APPLY_SAVE_SETTING = 18,
    TONG_APPLY_SET_OPTION = 19,
    TASK_REPUTATION = 210,
    TASK_FORTUNE = 211,
    FOUNDING_NATURE = 0,
    BAG_PLACE = 3,
    NO_CAMP = 4,
    TONG_MESSAGE_CATEGORY = 6,
    INVITE_PRIORITY = 3,
    TONG_ACTION_LEAVE = 3,
    INFO_KIND_NAME = 5,
    INFO_KIND_NPC = 6,
    INFO_LAST_KIND = 6,
    // The treasury message counts in units of ten thousand, so amounts are divided by this before
    // they are shown.
    MONEY_UNIT_SHOWN = 10000,
};

constexpr KTcvn3Text kCreateSent(u8"Bạn gửi yêu cầu thành lập bang hội");
constexpr KTcvn3Text kJoinSent(u8"Bạn gửi yêu cầu xin gia nhập bang hội!");
constexpr KTcvn3Text kJoinInTong(u8"Thành viên bang hội không thể gia nhập bang hội khác");
constexpr KTcvn3Text kJoinInTeam(u8"Bạn phải rời khỏi tổ đội mới có thể gia nhập bang hội");
constexpr KTcvn3Text kJoinCamp(u8"Bạn phải là sát thủ mới có thể gia nhập bang hội");
constexpr KTcvn3Text kJoinWait(
    u8"Bạn vừa chủ động rời khỏi bang hội, đang trong thời gian thử thách không thể gửi yêu cầu");
constexpr KTcvn3Text kInviteSent(u8"Bạn gửi lời mời gia nhập bang hội đến [%s]");
constexpr KTcvn3Text kNoMoney(u8"Bạn không có đủ ngân lượng để sử dụng thao tác này");
constexpr KTcvn3Text kNotInTong(u8"Thao tác phi pháp, bạn không thuộc bất kỳ bang hội nào");
constexpr KTcvn3Text kKickElder(u8"Trưởng lão không thể trục xuất trực tiếp");
constexpr KTcvn3Text kKickRank(u8"Thao tác thất bại, chưc Trưởng lão trở lên mới có thể trục xuất thành viên");
constexpr KTcvn3Text kMasterLeave(u8"Bang Chủ không thể rời khỏi bang");
constexpr KTcvn3Text kElderLeave(u8"Trưởng lão không thể rời khỏi bang");
constexpr KTcvn3Text kLeaveMoney(u8"Bạn không có đủ ngân lượng không thể tự ý rời khỏi");
constexpr KTcvn3Text kTitleRank0(u8"Bạn không thể thay đổi danh hiệu cho Đệ Tử bổn bang");
constexpr KTcvn3Text kCampMaster(u8"Chỉ có bang chủ mới sử dụng được chức năng này");
constexpr KTcvn3Text kCampChoose(u8"Vui lòng chọn phe phái thay đổi đến");
constexpr KTcvn3Text kCampMoney(u8"Ngân khố không đủ, không thể thay đổi phe phái");
constexpr KTcvn3Text kCampChange(u8"Tiến hành thay đổi phe phái bổn bang");
constexpr KTcvn3Text kSaveMoney(u8"Ngân khố không đủ [%d vạn], không thể lưu thiết lập");
constexpr KTcvn3Text kInvitation(u8"[%s] gửi lời mời gia nhập bang hội đến bạn");
constexpr KTcvn3Text kCreated(u8"Thành lập bang hội thành công");
constexpr KTcvn3Text kJoined(u8"Bạn đã gia nhập bang hội thành công");

// Returns a reference, so each test sees the rules as g_TongData holds them at that moment.
const KUiTongSettingBlock& Rules()
{
    return g_TongData.m_sTongParam;
}

// A text of 1..nMax bytes.
bool NameFits(const char* pszName, size_t nMax)
{
    if (!pszName)
        return false;
    const size_t n = std::strlen(pszName);
    return n >= 1 && n <= nMax;
}

// Fills the whole target with zeros and copies at most nSize - 1 bytes, so the result is
// terminated and no stale bytes reach a message: a 40-byte name in a 32-byte field keeps its first
// 31. A null source gives an empty text. nSize must be at least 1.
void CopyName(char* pszTo, const char* pszFrom, size_t nSize)
{
    std::memset(pszTo, 0, nSize);
    if (pszFrom)
        std::memcpy(pszTo, pszFrom, strnlen(pszFrom, nSize - 1));
}

// Message 253 with its head: the length field is filled in when it is sent.
class KTongMessage
{
public:
    // Reserves the 16-bit length with 0 and puts the sub-code behind it, so a body begins at
    // offset 4.
    explicit KTongMessage(int nSub) : m_Msg(c2s_extendtong) { m_Msg.U16(0).U8(nSub); }
    KClientMessage* operator->() { return &m_Msg; }
    KClientMessage& Body() { return m_Msg; }
    int Send()
    {
        // The length leaves out the message's id byte. A join reply has 1 + 2 + 1 bytes of head
        // and 4 + 4 + 1 of body, 13 in all, and carries 12. It must be written after the body is
        // complete.
        m_Msg.Put16(1, static_cast<int>(m_Msg.Length()) - 1);
        return m_Msg.Send() ? 1 : 0;
    }

private:
    KClientMessage m_Msg;
};

// Sub-codes 1 and 2: the camp, a zero, the value 1 and the name.
int SendCreate(int nSub, int nCamp, const char* pszName)
{
    KTongMessage msg(nSub);
    // The name field is 33 bytes wide, one more than NAME_SIZE; both callers have already limited
    // the name to 12 bytes.
    msg.Body().U8(nCamp).U8(0).U8(1).Text(pszName, 33);
    return msg.Send();
}
}

// Also serves the constructor. m_nPlayerIndex is not reset, so a bound object still belongs to the
// same player after it leaves a guild. The rank falls back to 0, an ordinary member, which means
// something only together with m_nFlag.
void KPlayerTong::Release()
{
    m_dwTongNameID = 0;
    m_nFlag = 0;
    m_nFigure = RANK_MEMBER;
    m_nCamp = 0;
    m_nByte8 = m_nByte9 = m_nWord = 0;
    m_nTongByte = 0;
    std::memset(m_szName, 0, sizeof(m_szName));
    std::memset(m_szMasterName, 0, sizeof(m_szMasterName));
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
    m_nValue = 0;
    std::memset(m_szText, 0, sizeof(m_szText));
    m_nMoney = 0;
    for (int& nValue : m_nFurther)
        nValue = 0;
    m_nFurther[0] = 1;
}

bool KPlayerTong::Trading() const
{
    return Player[m_nPlayerIndex].CheckTrading(false);
}

int KPlayerTong::CarriedMoney() const
{
    return Player[m_nPlayerIndex].m_ItemList.GetEquipmentMoney();
}

// Sets the NPC's camp and its current camp together; the founding and joining tests read the
// current one. Does nothing when the player has no valid NPC.
void KPlayerTong::SetNpcCamp(int nCamp) const
{
    const int n = Player[m_nPlayerIndex].m_nIndex;
    if (n <= 0 || n >= MAX_NPC)
        return;
    Npc[n].SetCamp(nCamp);
    Npc[n].SetCurrentCamp(nCamp);
}

namespace
{
const KNpc* PlayerNpc(int nPlayerIndex)
{
    const int n = Player[nPlayerIndex].m_nIndex;
    return n > 0 && n < MAX_NPC ? &Npc[n] : nullptr;
}

// Gives an empty text instead of null when there is no NPC, so callers can copy the result
// untested.
const char* PlayerName(int nPlayerIndex)
{
    const KNpc* pNpc = PlayerNpc(nPlayerIndex);
    return pNpc ? pNpc->m_szName : "";
}
}

// The position of each test is its result code, so a new rule or another order would change what
// the callers are told. The notice appears before the tests and thus also when a rule fails; only
// the return value tells the two apart.
int KPlayerTong::ApplyCreate(int nCamp, const char* pszName)
{
    g_ShowSystemMessage(kCreateSent.c_str());
    const KPlayer& player = Player[m_nPlayerIndex];
    const KNpc* pNpc = PlayerNpc(m_nPlayerIndex);
    const KUiTongSettingBlock& rules = Rules();
    if (!NameFits(pszName, MAX_TONG_NAME))
        return 0;
    if (nCamp < 1 || nCamp > 3)
        return 1;
    if (m_nFlag)
        return 2;
    // This test must stay ahead of the level test, which reads through pNpc without checking it
    // again.
    if (!pNpc || pNpc->m_nCurCamp != NO_CAMP)
        return 3;
    if (pNpc->m_nLevel < rules.nRequireLv)
        return 4;
    if (player.m_nLeadLevel < rules.nRequireLeadLv)
        return 5;
    if (CarriedMoney() < rules.nRequireMn)
        return 6;
    if (player.m_cTeam.m_nFlag)
        return 7;
    // At least one founding item must be found. Entries 1 and 2 of nRequireItem choose it, while
    // the nature is fixed at 0.
    if (player.m_ItemList.CountCommonItem(FOUNDING_NATURE, rules.nRequireItem[1], rules.nRequireItem[2], -1, -1,
                                          BAG_PLACE, 0) <= 0)
        return 8;
    if (Trading())
        return 9;
    if (player.m_cTask.GetTaskValue(TASK_REPUTATION) < rules.nRequireRp)
        return 10;
    if (player.m_cTask.GetTaskValue(TASK_FORTUNE) < rules.nRequireFy)
        return 11;
    SendCreate(TONG_APPLY_CREATE, nCamp, pszName);
    return CREATE_SENT;
}

// Unlike ApplyCreate, this returns 0 for every refusal and explains it with a message, except
// during a trade, where it stays silent. The opening notice is shown in either case.
int KPlayerTong::ApplyJoin(std::uint32_t dwTongId)
{
    g_ShowSystemMessage(kJoinSent.c_str());
    const KPlayer& player = Player[m_nPlayerIndex];
    const KNpc* pNpc = PlayerNpc(m_nPlayerIndex);
    if (m_nFlag)
    {
        g_ShowSystemMessage(kJoinInTong.c_str());
        return 0;
    }
    if (player.m_cTeam.m_nFlag)
    {
        g_ShowSystemMessage(kJoinInTeam.c_str());
        return 0;
    }
    if (!pNpc || pNpc->m_nCurCamp != NO_CAMP)
    {
        g_ShowSystemMessage(kJoinCamp.c_str());
        return 0;
    }
    if (Trading())
        return 0;
    // A join time of 0 means no waiting period. With 1000 stored, the request is refused at second
    // 999 and passes at 1000.
    if (player.m_nTongJoinTime != 0 && ZNT_GetCurSec() < player.m_nTongJoinTime)
    {
        g_ShowSystemMessage(kJoinWait.c_str());
        return 0;
    }
    KTongMessage msg(TONG_APPLY_JOIN);
    msg->I32(static_cast<int>(dwTongId));
    return msg.Send();
}

int KPlayerTong::ApplyInvite(int nNpcIndex)
{
    if (nNpcIndex <= 0 || nNpcIndex >= MAX_NPC)
        return 0;
    const KNpc& npc = Npc[nNpcIndex];
    // The server gets the NPC's server id, because nNpcIndex is a place in the client's own table.
    // The notice that follows appears whatever the send returned; the return value carries that.
    const int nSent = KClientMessage(c2s_tonginvite).I32(static_cast<int>(npc.m_dwServerId)).Send() ? 1 : 0;
    g_ShowNamedMessage(kInviteSent.c_str(), npc.m_szName);
    return nSent;
}

namespace
{
// Shared by the answers to join requests and to invitations, which differ only in the sub-code.
// Ids below 1 send nothing, and any nonzero bAccept goes out as 1.
int SendReply(int nSub, int nId, int nValue, int bAccept)
{
    if (nId < 1)
        return 0;
    KTongMessage msg(nSub);
    msg->I32(nId).I32(nValue).U8(bAccept ? 1 : 0);
    return msg.Send();
}
}

int KPlayerTong::ReplyJoinRequest(int nId, int nValue, int bAccept)
{
    return SendReply(TONG_REPLY_JOIN, nId, nValue, bAccept);
}

int KPlayerTong::ReplyInviteRequest(int nId, int nValue, int bAccept)
{
    return SendReply(TONG_REPLY_INVITE, nId, nValue, bAccept);
}

// Moves a named member from one rank and position to another. Both ends are tested, since a move
// can go up or down: a master may move a member to elder position 1 but not to 2, and an elder may
// do neither. An unchanged place is refused.
int KPlayerTong::ApplyInstate(int nFromRank, int nFromPos, int nToRank, int nToPos, const char* pszName)
{
    if (!m_nFlag || !pszName || !pszName[0] || std::strlen(pszName) >= NAME_SIZE)
        return 0;
    if (nFromRank < 0 || nFromRank > RANK_MASTER || nToRank < 0 || nToRank > RANK_MASTER || nFromPos < 0 ||
        nToPos < 0 || (nFromRank == nToRank && nFromPos == nToPos))
        return 0;
    if (m_nFigure == RANK_ELDER)
    {
        // An elder may only move people between member and manager, so elders and the master are
        // out of reach at both ends.
        if (nFromRank > RANK_MANAGER || nToRank > RANK_MANAGER)
            return 0;
        if ((nFromRank == RANK_MANAGER && nFromPos >= MANAGER_POSITIONS) ||
            (nToRank == RANK_MANAGER && nToPos >= MANAGER_POSITIONS))
            return 0;
    }
    else if (m_nFigure == RANK_MASTER)
    {
        // The master's own rank cannot be given or taken here; ApplyChangeMaster has its own
        // sub-code for that.
        if (nFromRank == RANK_MASTER || nToRank == RANK_MASTER)
            return 0;
        // Limits managers to positions 0..55 and elders to 0..1. Members get no upper limit;
        // negative positions were refused above.
        const auto fits = [](int nRank, int nPos) {
            return (nRank != RANK_MANAGER || nPos < MANAGER_POSITIONS) && (nRank != RANK_ELDER || nPos < ELDER_POSITIONS);
        };
        if (!fits(nFromRank, nFromPos) || !fits(nToRank, nToPos))
            return 0;
    }
    else
        return 0;
    KTongMessage msg(TONG_APPLY_INSTATE);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(nFromRank).U8(nFromPos).U8(nToRank).U8(nToPos).Text(pszName,
                                                                                                      NAME_SIZE);
    return msg.Send();
}

// The tests run in the order of their messages: someone outside a guild who also carries too
// little money hears about the money first. The amount is the same nLeavMn that ApplyLeave asks
// for.
int KPlayerTong::ApplyKick(int nRank, int nPos, const char* pszName)
{
    if (!NameFits(pszName, NAME_SIZE - 1))
        return 0;
    if (CarriedMoney() < Rules().nLeavMn)
    {
        g_ShowSystemMessage(kNoMoney.c_str());
        return 0;
    }
    if (!m_nFlag)
    {
        g_ShowSystemMessage(kNotInTong.c_str());
        return 0;
    }
    if (!IsMasterOrElder())
    {
        g_ShowSystemMessage(kKickRank.c_str());
        return 0;
    }
    // Managers need a valid position, for members the position is sent untested, and any other
    // rank gets the elder message.
    if (nRank == RANK_MANAGER)
    {
        if (nPos < 0 || nPos >= MANAGER_POSITIONS)
            return 0;
    }
    else if (nRank != RANK_MEMBER)
    {
        g_ShowSystemMessage(kKickElder.c_str());
        return 0;
    }
    KTongMessage msg(TONG_APPLY_KICK);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(nRank).U8(nPos).Text(pszName, NAME_SIZE);
    return msg.Send();
}

// Master and elders are turned away before the money is looked at, so only members and managers
// get as far as the request. The guild data stays in place until SyncTongData reports the player
// as out of the guild.
int KPlayerTong::ApplyLeave()
{
    if (!m_nFlag)
        return 0;
    if (m_nFigure == RANK_MASTER)
    {
        g_ShowSystemMessage(kMasterLeave.c_str());
        return 0;
    }
    if (m_nFigure == RANK_ELDER)
    {
        g_ShowSystemMessage(kElderLeave.c_str());
        return 0;
    }
    if (CarriedMoney() < Rules().nLeavMn)
    {
        g_ShowSystemMessage(kLeaveMoney.c_str());
        return 0;
    }
    char szName[NAME_SIZE];
    CopyName(szName, PlayerName(m_nPlayerIndex), sizeof(szName));
    KTongMessage msg(TONG_APPLY_LEAVE);
    // Sends the player's own rank with a position of 0.
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(m_nFigure).U8(0).Text(szName, NAME_SIZE);
    return msg.Send();
}

// For the master only. nA and nValue are not tested; each goes out as one byte.
int KPlayerTong::ApplyChangeMaster(int nA, int nValue, const char* pszName)
{
    if (!m_nFlag || m_nFigure != RANK_MASTER || !NameFits(pszName, NAME_SIZE - 1))
        return 0;
    KTongMessage msg(TONG_APPLY_CHANGE_MASTER);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(nA).U8(nValue).Text(pszName, NAME_SIZE);
    return msg.Send();
}

namespace
{
// Deposit and withdrawal share this layout: guild id, amount and the player's own name in a field
// of 32 bytes.
int SendMoney(int nSub, std::uint32_t dwId, int nAmount, const char* pszOwnName)
{
    char szName[KPlayerTong::NAME_SIZE];
    CopyName(szName, pszOwnName, sizeof(szName));
    KTongMessage msg(nSub);
    msg->I32(static_cast<int>(dwId)).I32(nAmount).Text(szName, KPlayerTong::NAME_SIZE);
    return msg.Send();
}
}

// A deposit is limited by the money the player carries, a withdrawal in ApplyGetMoney by the
// treasury and the rank. Neither one adjusts m_nMoney, so a second request before the next server
// data is tested against the same amount.
int KPlayerTong::ApplySaveMoney(int nAmount)
{
    if (!m_nFlag || nAmount < 1 || nAmount > CarriedMoney())
        return 0;
    return SendMoney(TONG_APPLY_SAVE_MONEY, m_dwTongNameID, nAmount, PlayerName(m_nPlayerIndex));
}

int KPlayerTong::ApplyGetMoney(int nAmount)
{
    if (!m_nFlag || !IsMasterOrElder() || nAmount < 1 || nAmount > m_nMoney)
        return 0;
    return SendMoney(TONG_APPLY_GET_MONEY, m_dwTongNameID, nAmount, PlayerName(m_nPlayerIndex));
}

// Both texts must have 1 to 31 bytes. Members cannot be given a title, and an elder can only title
// managers, while the master may title elders too. The position is checked for managers alone.
int KPlayerTong::ApplyChangeTitle(int nRank, int nPos, const char* pszName, const char* pszTitle)
{
    if (!NameFits(pszName, NAME_SIZE - 1) || !NameFits(pszTitle, NAME_SIZE - 1) || !m_nFlag)
        return 0;
    if (nRank == RANK_MEMBER)
    {
        g_ShowSystemMessage(kTitleRank0.c_str());
        return 0;
    }
    if (!IsMasterOrElder())
        return 0;
    if (nRank == RANK_MANAGER && (nPos < 0 || nPos >= MANAGER_POSITIONS))
        return 0;
    if (m_nFigure == RANK_ELDER && nRank != RANK_MANAGER)
        return 0;
    KTongMessage msg(TONG_APPLY_CHANGE_TITLE);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(nRank).U8(nPos).Text(pszName, NAME_SIZE).Text(pszTitle, NAME_SIZE);
    return msg.Send();
}

// Open to the master and elders; nValue is passed on as it is.
int KPlayerTong::ApplyChangeAgname(const char* pszName, int nValue)
{
    if (!m_nFlag || !IsMasterOrElder() || !NameFits(pszName, NAME_SIZE - 1))
        return 0;
    KTongMessage msg(TONG_APPLY_CHANGE_AGNAME);
    msg->I32(static_cast<int>(m_dwTongNameID)).I32(nValue).Text(pszName, NAME_SIZE);
    return msg.Send();
}

// The fee is measured against the guild's treasury, not the player's money, and is sent along with
// the new camp. m_nCamp keeps its old value here; SetTongCamp or SyncTongData changes it.
int KPlayerTong::ApplyChangeCamp(int nCamp)
{
    if (Trading() || !m_nFlag)
        return 0;
    if (m_nFigure != RANK_MASTER)
    {
        g_ShowSystemMessage(kCampMaster.c_str());
        return 0;
    }
    if (nCamp < 1 || nCamp > 3)
    {
        g_ShowSystemMessage(kCampChoose.c_str());
        return 0;
    }
    // Choosing the present camp ends silently, before the fee could raise a message.
    if (nCamp == m_nCamp)
        return 0;
    const int nFee = Rules().nCamp;
    if (m_nMoney < nFee)
    {
        g_ShowSystemMessage(kCampMoney.c_str());
        return 0;
    }
    g_ShowSystemMessage(kCampChange.c_str());
    KTongMessage msg(TONG_APPLY_CHANGE_CAMP);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(0).U8(nCamp).I32(nFee);
    return msg.Send();
}

int KPlayerTong::ApplySaveSetting(const char* pszText, int nValue, const char* pszText2)
{
    if (!m_nFlag || m_nFigure != RANK_MASTER)
        return 0;
    const int nFee = Rules().nSaveJiyu;
    if (m_nMoney < nFee)
    {
        char szText[256];
        // Whole units only: a fee of 1500000 is shown as 150, and one of 25999 as 2.
        std::snprintf(szText, sizeof(szText), kSaveMoney.c_str(), nFee / MONEY_UNIT_SHOWN);
        g_ShowSystemMessage(szText);
        return 0;
    }
    // Texts that are too long are cut to 31 and 255 bytes instead of being refused, and null
    // becomes an empty text.
    char szText[NAME_SIZE];
    char szText2[TEXT_SIZE];
    CopyName(szText, pszText, sizeof(szText));
    CopyName(szText2, pszText2, sizeof(szText2));
    KTongMessage msg(TONG_APPLY_SAVE_SETTING);
    msg->I32(static_cast<int>(m_dwTongNameID)).Text(szText, NAME_SIZE).I32(nFee).I32(nValue).Text(szText2, TEXT_SIZE);
    return msg.Send();
}

// For the master only; the value is sent as a single byte without a range test.
int KPlayerTong::ApplySetOption(int nValue)
{
    if (!m_nFlag || m_nFigure != RANK_MASTER)
        return 0;
    KTongMessage msg(TONG_APPLY_SET_OPTION);
    msg->I32(static_cast<int>(m_dwTongNameID)).U8(nValue);
    return msg.Send();
}

// Accepts the kinds 0, 3, 4, 5 and 6; 3 and 4 also need a guild. Kind 5 looks up by name, kind 6
// by an NPC index in nA. The result 1 means that the arguments were accepted, as the outcome of
// the send is not returned.
int KPlayerTong::ApplyInfo(int nKind, int nA, int nValue, int nValue2, const char* pszName)
{
    if (nKind < 0 || nKind > INFO_LAST_KIND || nKind == 1 || nKind == 2)
        return 0;
    if ((nKind == 3 || nKind == 4) && !m_nFlag)
        return 0;
    size_t nNameLength = 0;
    if (nKind == INFO_KIND_NAME)
    {
        if (!NameFits(pszName, NAME_SIZE - 1))
            return 0;
        nNameLength = std::strlen(pszName);
    }
    if (nKind == INFO_KIND_NPC)
    {
        if (nA < 1 || nA >= MAX_NPC)
            return 0;
        const KNpc& npc = Npc[nA];
        // Another NPC must have a guild to be asked about, but the player's own NPC passes even
        // without one.
        if (nA != Player[m_nPlayerIndex].m_nIndex && npc.m_nTongId == 0)
            return 0;
        // From here on nA is the server id, because an index into Npc has no meaning outside this
        // client.
        nA = static_cast<int>(npc.m_dwServerId);
    }
    KTongMessage msg(TONG_APPLY_INFO);
    // nNameLength is 0 for every kind but 5, so the name adds no bytes to those. For kind 5 it
    // goes out without a terminator, and the message length shows where it ends.
    msg->U8(nKind).I32(nA).I32(nValue).I32(nValue2).Raw(pszName, static_cast<unsigned>(nNameLength));
    msg.Send();
    return 1;
}

// Answers the founding prompt with sub-code 2, using the camp and name the server sent. Only the
// camp, the name and being outside a guild are tested here; the other founding rules of
// ApplyCreate are not applied.
void KPlayerTong::OnCreatePrompt(const unsigned char* pMsg, unsigned uSize)
{
    g_ShowSystemMessage(kCreateSent.c_str());
    const KProtocolReader msg(pMsg, uSize);
    const int nCamp = msg.U8(1);
    char szName[NAME_SIZE + 1];
    msg.Text(2, NAME_SIZE + 1, szName, sizeof(szName));
    if (nCamp < 1 || nCamp > 3 || !NameFits(szName, MAX_TONG_NAME) || m_nFlag)
        return;
    SendCreate(TONG_APPLY_CREATE_PROMPTED, nCamp, szName);
}

// Sends the name from the message straight back under sub-code 4, without comparing or storing it.
void KPlayerTong::SendNameRequest(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    char szName[NAME_SIZE];
    msg.Text(1, NAME_SIZE, szName, sizeof(szName));
    KTongMessage reply(TONG_NAME_REPLY);
    reply->Text(szName, NAME_SIZE);
    reply.Send();
}

// Shows the invitation only if the inviter is an NPC the client knows, since the displayed name is
// taken from there and not from the message.
void KPlayerTong::OnInvitation(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    const std::uint32_t dwInviter = msg.U32(5);
    const int nNpc = dwInviter ? NpcSet.SearchID(dwInviter) : 0;
    if (nNpc <= 0 || nNpc >= MAX_NPC)
        return;
    char szText[256];
    std::snprintf(szText, sizeof(szText), kInvitation.c_str(), Npc[nNpc].m_szName);
    KUiNpcRef data = {};
    CopyName(data.szName, Npc[nNpc].m_szName, sizeof(data.szName));
    // Carries the integer at offset 1 of the message, not the index found above, although the
    // field is named for an index.
    data.nNpcIndex = msg.I32(1);
    g_ShowSystemMessageEx(szText, TONG_MESSAGE_CATEGORY, SMK_TONG_INVITE, INVITE_PRIORITY, &data, sizeof(data));
}

// The founder becomes master, so the master's name is the player's own and the title starts empty.
void KPlayerTong::OnCreated(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    m_nFlag = 1;
    m_nFigure = RANK_MASTER;
    m_nCamp = msg.U8(1);
    msg.Text(2, NAME_SIZE, m_szName, sizeof(m_szName));
    CopyName(m_szMasterName, PlayerName(m_nPlayerIndex), sizeof(m_szMasterName));
    std::memset(m_szTitle, 0, sizeof(m_szTitle));
    // Must follow the reading of the name, from which the id is computed.
    m_dwTongNameID = g_FileName2Id(m_szName);
    SetNpcCamp(m_nCamp);
    g_ShowSystemMessage(kCreated.c_str());
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// Bad arguments are refused before any field is touched, so a result of 0 leaves the old state
// whole. Unlike OnCreated, it sends no base info notification.
int KPlayerTong::OnJoined(int nCamp, const char* pszName, const char* pszMaster, const char* pszTitle)
{
    if (nCamp < 1 || nCamp > 3 || !NameFits(pszName, MAX_TONG_NAME))
        return 0;
    m_nFlag = 1;
    m_nFigure = RANK_MEMBER;
    m_nCamp = nCamp;
    CopyName(m_szName, pszName, sizeof(m_szName));
    CopyName(m_szTitle, pszTitle, sizeof(m_szTitle));
    CopyName(m_szMasterName, pszMaster, sizeof(m_szMasterName));
    m_dwTongNameID = g_FileName2Id(m_szName);
    SetNpcCamp(nCamp);
    g_ShowSystemMessage(kJoined.c_str());
    return 1;
}

// Byte 4 selects the case: 1 brings a full block, 0 means no guild, and any other value changes
// nothing but still notifies. The offsets are fixed and follow from the field sizes: the three
// names at 14, 46 and 78 are 32 bytes each, and the text at 114 takes 256, which puts the treasury
// at 370.
void KPlayerTong::SyncTongData(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    if (msg.U8(4) == 1)
    {
        m_nFlag = 1;
        m_nFigure = msg.U8(5);
        // A camp of 0 in the data is stored as 4, the value the founding and joining tests take
        // for a player without a camp.
        m_nCamp = msg.U8(6) ? msg.U8(6) : NO_CAMP;
        m_nTongByte = msg.U8(7);
        m_nByte8 = msg.U8(8);
        m_nByte9 = msg.U8(9);
        m_nWord = msg.I32(10);
        msg.Text(14, NAME_SIZE, m_szName, sizeof(m_szName));
        msg.Text(46, NAME_SIZE, m_szTitle, sizeof(m_szTitle));
        msg.Text(78, NAME_SIZE, m_szMasterName, sizeof(m_szMasterName));
        m_nValue = msg.I32(110);
        msg.Text(114, TEXT_SIZE, m_szText, sizeof(m_szText));
        m_nMoney = msg.I32(370);
        m_nFurther[0] = msg.I32(374);
        m_nFurther[1] = msg.I32(378);
        // The block ends with the third value; m_nFurther[3] is left as it was and is set by
        // SetFurtherPair.
        m_nFurther[2] = msg.I32(382);
        m_dwTongNameID = g_FileName2Id(m_szName);
        SetNpcCamp(m_nCamp);
    }
    else if (msg.U8(4) == 0)
    {
        // The leave notice is sent only if the player was in a guild until now, so repeated
        // reports stay quiet. It has to come before Release, which would wipe the rank it reports.
        if (m_nFlag)
        {
            KUiTongResult result = {};
            CopyName(result.szName, PlayerName(m_nPlayerIndex), sizeof(result.szName));
            result.nAction = TONG_ACTION_LEAVE;
            result.nOldListType = m_nFigure;
            g_NotifyCoreDataChanged(CORENOTIFY_TONG_RESULT, reinterpret_cast<intptr_t>(&result), 1);
            SetNpcCamp(NO_CAMP);
        }
        Release();
    }
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// The buffer must hold 32 bytes, because all of them are written. Outside a guild it receives an
// empty text, and null is ignored.
void KPlayerTong::GetTongName(char* pszBuffer) const
{
    if (pszBuffer)
        CopyName(pszBuffer, m_nFlag ? m_szName : "", NAME_SIZE);
}

void KPlayerTong::GetTitle(char* pszBuffer) const
{
    if (pszBuffer)
        CopyName(pszBuffer, m_nFlag ? m_szTitle : "", NAME_SIZE);
}

// Returns 0 for the present camp as well, so 1 tells the caller that something changed.
int KPlayerTong::SetTongCamp(int nCamp)
{
    if (nCamp < 1 || nCamp > 3 || nCamp == m_nCamp)
        return 0;
    m_nCamp = nCamp;
    SetNpcCamp(nCamp);
    return 1;
}

// Stores the value untested and returns 1 in every case, as do the setters below.
int KPlayerTong::SetTongByte(int nValue)
{
    m_nTongByte = nValue;
    return 1;
}

int KPlayerTong::SetFurther0(int nValue)
{
    m_nFurther[0] = nValue;
    return 1;
}

int KPlayerTong::SetFurther1(int nValue)
{
    m_nFurther[1] = nValue;
    return 1;
}

// The text is cut to 255 bytes, and null empties it.
int KPlayerTong::SetValueText(int nValue, const char* pszText)
{
    m_nValue = nValue;
    CopyName(m_szText, pszText, sizeof(m_szText));
    return 1;
}

// Fills entries 2 and 3, matching the parameter names; entries 0 and 1 have setters of their own.
int KPlayerTong::SetFurtherPair(int nValue2, int nValue3)
{
    m_nFurther[2] = nValue2;
    m_nFurther[3] = nValue3;
    return 1;
}
