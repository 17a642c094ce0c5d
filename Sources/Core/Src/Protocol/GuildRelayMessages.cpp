// Message 253: what the server's guild manager relays to the player: founding failures, join
// applications, the player's own guild and other players' guilds for the guild window, member
// pages, the results of guild operations and their refusals. Every name and text is cut to its
// field and to the message, so that a window never reads past what the server sent.
#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KTongData.h"
#include "KUiNpcRef.h"
#include "KUiSystemMessage.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"
#include "Tcvn3Text.h"
#include "TongRecords.h"

namespace
{
enum
{
    NAME_SIZE = 32,
    TEXT_SIZE = 256,
    RELAY_TEXT_SIZE = 128,
    NOT_LOCAL_RANK = -1,
    // A member entry of kinds 3 and 5: its name, the nickname 32 bytes before it, and three
    // values after the name's start. Entries follow each other every 542 bytes.
    MEMBER_STEP = 542,
    MEMBER_NICK_BACK = 32,
    MEMBER_ONLINE_AT = 268,
    OTHER_GUILD_MEMBERS = 876,
    OTHER_GUILD_ENTRIES = 2,      // the directors the guild window takes with another guild
    PAGE_MEMBERS = 56,
    PAGE_ENTRIES = 5,             // the entries of one member page
    LIST_MEMBERS = 150,
    LIST_ENTRY_SIZE = 45,
};

using KRelayText = KTcvn3Text<RELAY_TEXT_SIZE>;

struct KReasonText
{
    int nKind;
    int nReason;
    KRelayText text;
};

// The refusals of kinds 0 (founding, after its head line) and 9 to 11, by their reason byte.
constexpr KReasonText kReasons[] = {
    {0, 2, KRelayText(u8"Bạn không có Nhạc vương kiếm!")},
    {0, 3, KRelayText(u8"Phe phái không hợp lệ")},
    {0, 4, KRelayText(u8"Thành viên bang hội không thể không thể lập một bang hội khác!")},
    {0, 5, KRelayText(u8"Chưa xuất sư (chữ đổ) mới có thể lập bang!")},
    {0, 6, KRelayText(u8"Bạn không đủ [cấp] không thể lập bang!")},
    {0, 7, KRelayText(u8"Bạn đang bận hoặc đang giao dịch không thể lập bang")},
    {0, 8, KRelayText(u8"Bạn đang trong đội ngũ, không thể lập bang!")},
    {0, 12, KRelayText(u8"Số bang hội của server đã đạt giới hạn không thể tạo thêm")},
    {0, 13, KRelayText(u8"Tên bang hội hoặc tên bang chủ bị lỗi không thể tạo")},
    {0, 14, KRelayText(u8"Bang hội đã tồn tại hoặc bạn đang là bang chủ của một bang hội khác")},
    {9, 0, KRelayText(u8"Chuyển vị thất bại, đối phương không trực tuyến!")},
    {9, 1, KRelayText(u8"Chuyển vị thất bại, đối phương năng lực không đủ!")},
    {9, 2, KRelayText(u8"Chuyển vị thất bại, trong bang không có người này!")},
    {10, 0, KRelayText(u8"Người chơi này hiện không trực tuyến, thao tác thất bại")},
    {10, 1, KRelayText(u8"Người chơi này không đủ tài lãnh đạo, thao tác thất bại")},
    {10, 2, KRelayText(u8"Người chơi này không tồn tại, thao tác thất bại")},
    {11, 5, KRelayText(u8"Chỉ có bang chủ mới sử dụng được chức năng này")},
    {11, 6, KRelayText(u8"Vui lòng chọn phe phái thay đổi đến")},
    {11, 7, KRelayText(u8"Ngân khố không đủ, không thể thay đổi phe phái")},
};

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

void ShowReason(int nKind, int nReason)
{
    for (const KReasonText& reason : kReasons)
        if (reason.nKind == nKind && reason.nReason == nReason)
        {
            g_ShowSystemMessage(reason.text.c_str());
            return;
        }
}

// 0: the founding failed; reasons 10 and 11 name what the guild rules ask for.
void OnFoundingFailed(const KProtocolReader& msg)
{
    constexpr KTcvn3Text kFoundingFailed(u8"Thành lập bang hội thất bại");
    constexpr KTcvn3Text kReputation(u8"Bạn không đủ [%d danh vọng]");
    constexpr KTcvn3Text kFortune(u8"Bạn không đủ [%d phúc duyên]");
    g_ShowSystemMessage(kFoundingFailed.c_str());
    const int nReason = msg.U8(4);
    if (nReason == 10 || nReason == 11)
    {
        char szText[TEXT_SIZE];
        const KUiTongSettingBlock& rules = g_TongData.m_sTongParam;
        std::snprintf(szText, sizeof szText, nReason == 10 ? kReputation.c_str() : kFortune.c_str(),
                      nReason == 10 ? rules.nRequireRp : rules.nRequireFy);
        g_ShowSystemMessage(szText);
        return;
    }
    ShowReason(0, nReason);
}

// 1: a player asks to join; the question carries the applicant for the answer.
void OnJoinApplication(const KProtocolReader& msg)
{
    constexpr KTcvn3Text kApplies(u8"Người chơi [%s] xin phép gia nhập bang hội");
    KUiNpcRef applicant = {};
    // The name runs to the message's end; a longer one than a name can be is cut to the field.
    msg.Text(8, msg.Size() > 8 ? msg.Size() - 8 : 0, applicant.szName, sizeof applicant.szName);
    applicant.nNpcIndex = msg.I32(4);
    char szText[TEXT_SIZE];
    std::snprintf(szText, sizeof szText, kApplies.c_str(), applicant.szName);
    g_ShowSystemMessageEx(szText, 6, SMK_TONG_APPLY, 3, &applicant, sizeof applicant);
}

void NotifyResult(const char* pszName, const char* pszNickName, int nAction, int nNew, int nOld, int nFlag)
{
    KUiTongResult result = {};
    std::snprintf(result.szName, sizeof result.szName, "%s", pszName);
    std::snprintf(result.szNickName, sizeof result.szNickName, "%s", pszNickName);
    result.nAction = nAction;
    result.nNewListType = nNew;
    result.nOldListType = nOld;
    g_NotifyCoreDataChanged(CORENOTIFY_TONG_RESULT, reinterpret_cast<intptr_t>(&result), nFlag);
}

// 2: the server confirms the player's join: its camp, the guild and the guild's master.
void OnJoined(const KProtocolReader& msg)
{
    char szName[NAME_SIZE], szSecond[NAME_SIZE];
    msg.Text(5, NAME_SIZE, szName, sizeof szName);
    msg.Text(37, NAME_SIZE, szSecond, sizeof szSecond);
    Me().m_cTong.OnJoined(msg.U8(4), szName, szSecond, "");
    NotifyResult(szName, szSecond, TRA_JOIN, 0, 0, 1);
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// The offsets of one guild message's fields in the guild record.
struct KGuildFields
{
    unsigned uCamp, uRecruiting, uMembers, uManagers, uDirectors, uSettings, uNotice, uName, uMaster, uTreasury,
        uLevel, uEfficiency;
};

// The guild record: the settings value and notice are the ones the settings request saves, the
// first further value (which starts at 1) the level and the second the efficiency; the byte
// before the member count tells whether the guild recruits, the byte and word after it count
// its managers and directors.
void FillGuild(const KProtocolReader& msg, const KGuildFields& at, KUiTongInfo& info)
{
    msg.Text(at.uName, NAME_SIZE, info.szName, sizeof info.szName);
    msg.Text(at.uMaster, NAME_SIZE, info.szMaster, sizeof info.szMaster);
    msg.Text(at.uNotice, TEXT_SIZE, info.szNotice, sizeof info.szNotice);
    info.nSettings = msg.I32(at.uSettings);
    info.nCamp = msg.U8(at.uCamp);
    info.nTreasury = msg.I32(at.uTreasury);
    info.nLevel = msg.I32(at.uLevel);
    info.nEfficiency = msg.I32(at.uEfficiency);
    info.bRecruiting = msg.U8(at.uRecruiting);
    info.nMembers = msg.U8(at.uMembers);
    info.nManagers = msg.U8(at.uManagers);
    info.nDirectors = msg.I32(at.uDirectors);
}

// The member entries of kinds 3 and 5 that lie whole in the message, at most uMax of them; the
// values at uIdAt and uLastAt (after the name's start) are the member's id and last-online time.
int ReadMembers(const KProtocolReader& msg, unsigned uFirst, unsigned uIdAt, unsigned uLastAt, int nMax,
                KPilgarlicItem* pItems)
{
    int nCount = 0;
    for (; nCount < nMax; ++nCount)
    {
        const unsigned uName = uFirst + static_cast<unsigned>(nCount) * MEMBER_STEP;
        if (!msg.Has(uName, uLastAt + 4))
            break;
        KPilgarlicItem& item = pItems[nCount];
        msg.Text(uName, NAME_SIZE, item.szName, sizeof item.szName);
        msg.Text(uName - MEMBER_NICK_BACK, NAME_SIZE, item.szNickName, sizeof item.szNickName);
        item.uMemberId = msg.U32(uName + uIdAt);
        item.bOnline = msg.I32(uName + MEMBER_ONLINE_AT);
        item.nLastOnline = msg.I32(uName + uLastAt);
    }
    return nCount;
}

void NotifyList(const char* pszGuild, int nListType, int nStart, int nCount, const KPilgarlicItem* pItems)
{
    KUiTongListHead head = {};
    std::snprintf(head.szTongName, sizeof head.szTongName, "%s", pszGuild);
    head.nListType = nListType;
    head.nStart = nStart;
    head.nCount = nCount;
    g_NotifyCoreDataChanged(CORENOTIFY_TONG_LIST, reinterpret_cast<intptr_t>(&head),
                            reinterpret_cast<intptr_t>(pItems));
}

// 3: the guild of a player in view, with its directors.
void OnOtherGuild(const KProtocolReader& msg)
{
    const int nServerId = msg.I32(4);
    const int nNpc = nServerId ? NpcSet.SearchID(static_cast<std::uint32_t>(nServerId)) : 0;
    if (nNpc <= 0 || nNpc >= MAX_NPC)
        return;
    KUiTongRank rank = {};
    std::snprintf(rank.szName, sizeof rank.szName, "%s", Npc[nNpc].m_szName);
    rank.uServerId = static_cast<unsigned>(nServerId);
    rank.nRank = nNpc == Me().m_nIndex ? Me().m_cTong.m_nFigure : NOT_LOCAL_RANK;
    KUiTongInfo info = {};
    FillGuild(msg, {16, 17, 34, 35, 36, 40, 44, 300, 366, 8, 18, 26}, info);
    info.nFoundingTime = msg.I32(398);
    info.nWindowValue = msg.I32(638);
    g_NotifyCoreDataChanged(CORENOTIFY_TONG_INFO, reinterpret_cast<intptr_t>(&rank), reinterpret_cast<intptr_t>(&info));
    KPilgarlicItem items[OTHER_GUILD_ENTRIES] = {};
    const int nCount = ReadMembers(msg, OTHER_GUILD_MEMBERS, 36, 276, OTHER_GUILD_ENTRIES, items);
    NotifyList(info.szName, 2, 0, nCount, items);
}

// 4: the player's own guild, stored by the guild part first.
void OnOwnGuild(const KProtocolReader& msg, const unsigned char* pMsg)
{
    Me().m_cTong.SyncTongData(pMsg, msg.Size());
    KUiTongInfo info = {};
    FillGuild(msg, {6, 7, 8, 9, 10, 110, 114, 14, 78, 370, 374, 378}, info);
    g_NotifyCoreDataChanged(CORENOTIFY_TONG_INFO, 0, reinterpret_cast<intptr_t>(&info));
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// 5: a page of the managers' list.
void OnMemberPage(const KProtocolReader& msg)
{
    char szGuild[NAME_SIZE];
    msg.Text(22, NAME_SIZE, szGuild, sizeof szGuild);
    KPilgarlicItem items[PAGE_ENTRIES] = {};
    const int nAnnounced = msg.U8(21) < PAGE_ENTRIES ? msg.U8(21) : PAGE_ENTRIES;
    const int nCount = ReadMembers(msg, PAGE_MEMBERS, 44, 284, nAnnounced, items);
    NotifyList(szGuild, 1, msg.U8(20), nCount, items);
}

// 6: a page of the members' list; each member's title is one of the two the page names (the
// guild's name when that one is empty).
void OnMemberList(const KProtocolReader& msg)
{
    char szGuild[NAME_SIZE], szTitleA[NAME_SIZE], szTitleB[NAME_SIZE];
    msg.Text(22, NAME_SIZE, szGuild, sizeof szGuild);
    msg.Text(86, NAME_SIZE, szTitleA, sizeof szTitleA);
    msg.Text(118, NAME_SIZE, szTitleB, sizeof szTitleB);
    KPilgarlicItem items[PAGE_ENTRIES] = {};
    int nCount = 0;
    for (; nCount < PAGE_ENTRIES && nCount < msg.U8(21); ++nCount)
    {
        const unsigned uEntry = LIST_MEMBERS + static_cast<unsigned>(nCount) * LIST_ENTRY_SIZE;
        if (!msg.Has(uEntry, LIST_ENTRY_SIZE))
            break;
        KPilgarlicItem& item = items[nCount];
        msg.Text(uEntry, NAME_SIZE, item.szName, sizeof item.szName);
        item.nLastOnline = msg.I32(uEntry + 32);
        item.uMemberId = msg.U32(uEntry + 36);
        item.bOnline = msg.I32(uEntry + 41);
        const char* pszTitle = msg.U8(uEntry + 40) ? szTitleB : szTitleA;
        std::snprintf(item.szNickName, sizeof item.szNickName, "%s", pszTitle[0] ? pszTitle : szGuild);
    }
    NotifyList(szGuild, 0, msg.U8(20), nCount, items);
}

// 7 and 8: the result of a rank change or an expulsion, with its success flag.
void OnResult(const KProtocolReader& msg, int nKind)
{
    char szFirst[NAME_SIZE], szSecond[NAME_SIZE] = "";
    if (nKind == 7)
    {
        msg.Text(45, NAME_SIZE, szFirst, sizeof szFirst);
        msg.Text(13, NAME_SIZE, szSecond, sizeof szSecond);
        NotifyResult(szFirst, szSecond, TRA_RANK_CHANGE, msg.U8(11), msg.U8(9), msg.U8(8));
    }
    else
    {
        msg.Text(11, NAME_SIZE, szFirst, sizeof szFirst);
        NotifyResult(szFirst, szSecond, TRA_EXPEL, msg.U8(9), msg.U8(10), msg.U8(8));
    }
}

void s2cTongRelay(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nKind = msg.U8(3);
    switch (nKind)
    {
    case 0:
        OnFoundingFailed(msg);
        break;
    case 1:
        OnJoinApplication(msg);
        break;
    case 2:
        OnJoined(msg);
        break;
    case 3:
        OnOtherGuild(msg);
        break;
    case 4:
        OnOwnGuild(msg, pMsg);
        break;
    case 5:
        OnMemberPage(msg);
        break;
    case 6:
        OnMemberList(msg);
        break;
    case 7:
    case 8:
        // Only with the first byte of the name the result is about.
        if (msg.Has(nKind == 7 ? 45 : 11, 1))
            OnResult(msg, nKind);
        break;
    case 9:
    case 10:
    case 11:
        if (msg.Has(8, 1))
            ShowReason(nKind, msg.U8(8));
        break;
    default:
        break;
    }
}
}

TQ_PROTOCOL_HANDLER(253, PROTOCOL_VARIABLE, s2cTongRelay);
