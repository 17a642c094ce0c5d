// The server's messages about the local player's team, faction, leadership, trade readiness,
// chat rooms and a few windows, and the ones it hands on whole to the team, trade and guild parts.
#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Player/KPlayer.h"
#include "Player/KPlayerSet.h"
#include "World/KSubWorld.h"
#include "Player/KTeam.h"
#include "KUiSystemMessage.h"
#include "KCoreProtocol.h"
#include "KProtocolReader.h"
#include "Tcvn3Text.h"

namespace
{
// TEAM_PERSONS counts the captain along with the members, so it bounds the person arrays of KTeam
// and not its member ids.
enum
{
    TEAM_MESSAGE_CATEGORY = 3,
    TEAM_HINT_PRIORITY = 3,
    LEAD_MESSAGE_CATEGORY = 2,
    NO_CAMP = 4,
    SPECIAL_STATE_ADVERT = 1,
    SPECIAL_STATE_TRADE = 2,
    ROOM_NAME_FIELD = 16,
    TEAM_PERSONS = KTeam::MAX_PERSON,
    TEAM_EFFECT_SLOT = 0,
};

constexpr KTcvn3Text kTeamCreated(u8"Bạn sáng lập nên một nhóm mới");
constexpr KTcvn3Text kTeamNotNow(u8"Bạn hiện giờ không thể lập nhóm!");
constexpr KTcvn3Text kTeamTongWar(u8"PK bang chiến không thể sáng lập nhóm mới!");
constexpr KTcvn3Text kTeamFailed(u8"Sáng lập nhóm thất bại.");
// The texts from here to kCaptainAssigned that hold a %s take one name, while kCaptainAssignedToMe
// takes none and is shown as it stands. kLeadLevel below takes a number instead.
constexpr KTcvn3Text kMemberJoined(u8"[%s] trở thành bằng hữu của nhóm Bạn.");
constexpr KTcvn3Text kCaptainHandedToMe(u8"Bạn được [%s] đảm nhận là nhóm trưởng");
constexpr KTcvn3Text kCaptainAssignedToMe(u8"Bạn được hệ thống chỉ định là nhóm trưởng");
constexpr KTcvn3Text kCaptainHanded(u8"[%s] được đảm nhận là nhóm trưởng");
constexpr KTcvn3Text kCaptainAssigned(u8"[%s] được hệ thống chỉ định là nhóm trưởng");
constexpr KTcvn3Text kLeadLevel(u8"Đẳng cấp thống soái của bạn đạt cấp %d");
constexpr KTcvn3Text kMayTrade(u8"Bạn hiện giờ có thể giao dịch");
constexpr KTcvn3Text kMayNotTrade(u8"Bạn hiện giờ không thể giao dịch");

// These twelve are formats for s2cChatRoomResult, which passes the name from the message to
// whichever it picks: each needs its single %s.
constexpr KTcvn3Text kRoomCreated(u8"Bạn tạo phòng mới [%s]");
constexpr KTcvn3Text kRoomWrongPassword(u8"Bạn nhập sai mật mã phòng [%s]");
constexpr KTcvn3Text kRoomBlacklisted(u8"Bạn bị liệt vào sổ đen không thể đăng nhập vào phòng [%s]");
constexpr KTcvn3Text kRoomFull(u8"Phòng [%s] đã đầy");
constexpr KTcvn3Text kRoomLeft(u8"Bạn rời khỏi phòng [%s]");
constexpr KTcvn3Text kRoomClosed(u8"Bạn đã hủy phòng [%s]");
constexpr KTcvn3Text kRoomPushed(u8"Bạn bị đẩy khỏi phòng [%s]");
constexpr KTcvn3Text kRoomExpelled(u8"Bạn bị khai trừ khỏi phòng [%s]");
constexpr KTcvn3Text kRoomBlackAdded(u8"Thêm [%s] vào sổ đen");
constexpr KTcvn3Text kRoomBlackFailed(u8"Thêm [%s] vào sổ đen thất bại");
constexpr KTcvn3Text kRoomBlackRemoved(u8"Lược bỏ [%s] khỏi sổ đen");
constexpr KTcvn3Text kRoomPassword(u8"Bạn đã đổi mật mã phòng [%s]");

// Shown as they are, with no name put in, so these five hold no placeholder.
constexpr KTcvn3Text kRoomBadName(u8"Tên không hợp lệ");
constexpr KTcvn3Text kRoomBadPassword(u8"Mật mã phòng không hợp lệ");
constexpr KTcvn3Text kRoomNameTaken(u8"Tên này đã tồn tại");
constexpr KTcvn3Text kRoomHaveOne(u8"Bạn đã tạo một phòng rồi");
constexpr KTcvn3Text kRoomServerFull(u8"Số phòng tán gẫu của máy chủ này đã đủ, không thể tạo thêm");

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

KNpc* OwnNpc()
{
    const int n = Me().m_nIndex;
    return n > 0 && n < MAX_NPC ? &Npc[n] : nullptr;
}

// 0 when the player has no NPC. An id from a message can be 0 too, so a comparison with this has
// to rule out 0 where a false match would do harm.
std::uint32_t OwnId()
{
    const KNpc* pNpc = OwnNpc();
    return pNpc ? pNpc->m_dwServerId : 0;
}

// The way back to a known state: handlers call this when a message does not fit the team the
// client has.
void AskTeamInfo()
{
    g_SendTeamInfoRequest(OwnId());
}

void NotifyBaseInfo()
{
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
}

// The team part after a change of role: a member keeps no applicants.
void RefreshTeamRole(int nFigure)
{
    // Figure 0 is the captain and 1 a member; applicants are dropped for any figure but the
    // captain's.
    KPlayerTeam& team = Me().m_cTeam;
    team.m_nFigure = nFigure;
    if (nFigure != 0)
        team.ClearApplicants();
}

void ShowTeamHint(const char* pszFormat, const char* pszName)
{
    // snprintf cuts a longer text to 255 characters and still terminates it.
    char szText[256];
    std::snprintf(szText, sizeof(szText), pszFormat, pszName);
    g_ShowSystemMessageEx(szText, TEAM_MESSAGE_CATEGORY, SMK_TEAM_HINT, TEAM_HINT_PRIORITY);
}

// 94: the whole team. Members come first in the message's order; slots with id 0 are skipped.
void s2cTeamInfo(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nCaptain = msg.I32(2);
    // A captain id of 0 leaves the present team state untouched; the message is not taken as the
    // end of the team.
    if (nCaptain == 0)
        return;
    KPlayer& me = Me();
    KPlayerTeam& part = me.m_cTeam;
    KTeam& team = g_Team[0];
    part.m_nFlag = 1;
    // Only the experience is sent. The level is looked up from it, and the experience for the next
    // level from that level, so the three have to be set in this order.
    me.m_nLeadExp = msg.I32(294);
    me.m_nLeadLevel = g_PlayerSet.GetLeadLevel(me.m_nLeadExp, 0);
    me.m_nNextLevelLeadExp = g_PlayerSet.GetLeadLevelExp(me.m_nLeadLevel);
    // The role is not in the message; it follows from whether the captain's id is the player's
    // own.
    RefreshTeamRole(static_cast<std::uint32_t>(nCaptain) == OwnId() ? 0 : 1);
    team.m_nCaptain = nCaptain;
    if (msg.U8(1))
        team.SetTeamOpen();
    else
        team.SetTeamClose();
    team.m_nMode = msg.I32(290);
    // Copies person i of the message to person nTo of the team. The parts lie one after another
    // for eight persons: names from 34, levels from 298, maps from 306, factions from 338 and
    // skills from 370, ending at 402, the registered size.
    const auto person = [&](int i, int nTo) {
        team.m_nLevel[nTo] = msg.U8(298 + i);
        team.m_nMap[nTo] = msg.I32(306 + 4 * i);
        team.m_nFaction[nTo] = msg.I32(338 + 4 * i);
        team.m_nSkill[nTo] = msg.I32(370 + 4 * i);
        msg.Text(34 + 32 * i, 32, team.m_szName[nTo], sizeof(team.m_szName[nTo]));
    };
    // The captain is person 0 on both sides, and the id goes to m_nCaptain, not into the member
    // ids.
    person(0, 0);
    // Empties the member slots before they are filled, so nobody from the former team stays
    // behind. An id of -1 marks a free slot; person arrays are one ahead of the member ids because
    // the captain has place 0.
    for (int i = 0; i < KTeam::MAX_MEMBER; ++i)
    {
        team.m_nMember[i] = -1;
        team.m_nLevel[i + 1] = 0;
        team.m_nMap[i + 1] = 0;
        team.m_nFaction[i + 1] = -1;
        team.m_nSkill[i + 1] = -1;
        std::memset(team.m_szName[i + 1], 0, sizeof(team.m_szName[0]));
    }
    team.m_nMemNum = 0;
    // Closes the gaps: if persons 1 and 3 have ids and 2 has none, they become members 0 and 1,
    // with their details at 1 and 2. m_nMemNum ends as the number of members without the captain.
    for (int i = 1; i < TEAM_PERSONS; ++i)
    {
        const int nId = msg.I32(2 + 4 * i);
        if (nId == 0)
            continue;
        const int nSlot = team.m_nMemNum++;
        team.m_nMember[nSlot] = nId;
        person(i, nSlot + 1);
    }
    // Comes last, so that the interface is updated from the finished team.
    part.UpdateInterface();
}

// 96: the team the player asked for.
void s2cTeamCreated(const unsigned char* pMsg)
{
    KNpc* pNpc = OwnNpc();
    // The new team is described from the player's own NPC, so without one nothing is created.
    if (!pNpc)
        return;
    KPlayer& me = Me();
    // The skill chosen for the team is used if there is one, otherwise the one on the left button.
    const int nSkill = me.m_nTeamSkill ? me.m_nTeamSkill : me.m_nLeftSkill;
    g_Team[0].CreateTeam(static_cast<int>(pNpc->m_dwServerId), pNpc->m_szName, pNpc->m_nLevel,
                         KProtocolReader(pMsg).I32(1), SubWorld[0].m_SubWorldID, me.GetFaction(), pNpc->m_nCamp,
                         nSkill);
    // Release comes before the flag and figure are set, so that they stand whatever it resets. The
    // player is then in a team, as its captain.
    me.m_cTeam.Release();
    me.m_cTeam.m_nFlag = 1;
    me.m_cTeam.m_nFigure = 0;
    pNpc->RestoreCurrentCamp();
    g_ShowSystemMessage(kTeamCreated.c_str());
    g_ShowSystemMessageEx(kTeamCreated.c_str(), TEAM_MESSAGE_CATEGORY, SMK_INFORMATION, 1);
    pNpc->PlayInstantEffect(NPC_EFFECT_CREATE_TEAM, TEAM_EFFECT_SLOT);
}

// 97
void s2cTeamCreateRefused(const unsigned char* pMsg)
{
    // Code 0 shows no text but asks for the team's state. 4 and 5 have their own texts, and any
    // other code gets the general one.
    switch (KProtocolReader(pMsg).U8(1))
    {
    case 0:
        AskTeamInfo();
        break;
    case 4:
        g_ShowSystemMessage(kTeamNotNow.c_str());
        break;
    case 5:
        g_ShowSystemMessage(kTeamTongWar.c_str());
        break;
    default:
        g_ShowSystemMessage(kTeamFailed.c_str());
        break;
    }
    // Reached for each code, so the interface is updated after a refusal as well.
    Me().m_cTeam.UpdateInterface();
}

// 98
void s2cTeamOption(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KPlayerTeam& part = Me().m_cTeam;
    const int nValue = msg.U8(10);
    // The kind of option is at 9 and its value at 10. A break means the option does not fit the
    // player's role and leads to the request at the end; a return means it is dealt with. Kind 0
    // needs the captain, 2 a member, 3 any team, and 1 has no condition.
    switch (msg.U8(9))
    {
    case 0:
        if (!part.m_nFlag || part.m_nFigure != 0)
            break;
        part.m_nCaptainOption = nValue ? 1 : 0;
        part.UpdateInterface();
        return;
    case 1:
        part.m_nTeamOption = nValue ? 1 : 0;
        return;
    case 2:
        if (!part.m_nFlag || part.m_nFigure != 1)
            break;
        part.m_nMemberOption = nValue ? 1 : 0;
        return;
    case 3:
        if (!part.m_nFlag)
            break;
        g_Team[0].SetMode(nValue);
        return;
    default:
        return;
    }
    AskTeamInfo();
}

// 100
void s2cTeamMemberJoined(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KPlayerTeam& part = Me().m_cTeam;
    // Without a team there is nothing to add to, so the client asks for the whole team instead.
    if (!part.m_nFlag)
    {
        AskTeamInfo();
        return;
    }
    // As large as the field, so a name that fills all 32 bytes is cut to 31 and terminated.
    char szName[32];
    msg.Text(18, 32, szName, sizeof(szName));
    const int nId = msg.I32(14);
    // A negative result means the member was not added; then no applicant is removed and no
    // message shown.
    if (g_Team[0].AddMember(nId, szName, msg.U8(1), msg.I32(2), msg.I32(6), msg.I32(10)) < 0)
        return;
    // Whoever has joined is no longer waiting, so the entry among the applicants goes.
    part.DeleteApplicant(static_cast<std::uint32_t>(nId));
    part.UpdateInterface();
    g_ShowNamedMessage(kMemberJoined.c_str(), szName);
}

// 101
void s2cTeamMemberLeft(const unsigned char* pMsg)
{
    const int nId = KProtocolReader(pMsg).I32(1);
    KPlayerTeam& part = Me().m_cTeam;
    if (part.m_nFlag)
    {
        // When the player's own id leaves, the whole team is given up; another id removes just
        // that member. The test for 0 matters because OwnId is 0 without an NPC, and an id of 0
        // would then look like the player's own.
        if (static_cast<std::uint32_t>(nId) == OwnId() && nId != 0)
        {
            part.m_nFlag = 0;
            part.m_nCaptainOption = 0;
            g_Team[0].Release();
            KNpc* pNpc = OwnNpc();
            // The team advert ends with the membership; a different special state is left alone.
            if (pNpc && pNpc->m_nSpecialState == SPECIAL_STATE_ADVERT)
                pNpc->SetSpecialState(0);
        }
        else
            g_Team[0].DeleteMember(nId);
    }
    // Runs even when the player had no team.
    part.UpdateInterface();
}

// 102
void s2cTeamCaptainChanged(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nNew = msg.I32(1);
    const int nOld = msg.I32(5);
    KPlayerTeam& part = Me().m_cTeam;
    KTeam& team = g_Team[0];
    const int nSlot = team.FindMemberNo(nNew);
    // The change is applied only if the client agrees on the old captain and knows the new one as
    // a member. Otherwise its team is out of step, and it asks for all of it.
    if (!part.m_nFlag || nOld != team.m_nCaptain || nSlot < 0)
    {
        AskTeamInfo();
        return;
    }
    const bool bHanded = msg.I32(9) != 0;
    const std::uint32_t dwOwn = OwnId();
    // The hints come before the swap: m_szName[0] is still the former captain here, and nSlot + 1
    // still the new one.
    if (static_cast<std::uint32_t>(nNew) == dwOwn)
    {
        if (bHanded)
            ShowTeamHint(kCaptainHandedToMe.c_str(), team.m_szName[0]);
        else
            g_ShowSystemMessageEx(kCaptainAssignedToMe.c_str(), TEAM_MESSAGE_CATEGORY, SMK_TEAM_HINT,
                                  TEAM_HINT_PRIORITY);
    }
    else
        ShowTeamHint(bHanded ? kCaptainHanded.c_str() : kCaptainAssigned.c_str(), team.m_szName[nSlot + 1]);
    // A member's slot is one less than the person's place. For member 2, persons 0 and 3 change
    // places, then the ids follow: the new captain's goes to m_nCaptain and the old one's into
    // member slot 2.
    team.SwapPersons(0, nSlot + 1);
    team.m_nCaptain = nNew;
    team.m_nMember[nSlot] = nOld;
    team.m_nTeamId = msg.I32(13);
    // Only the two people involved change role. If the player is neither, the figure stays as it
    // is.
    if (static_cast<std::uint32_t>(nNew) == dwOwn)
        RefreshTeamRole(0);
    else if (static_cast<std::uint32_t>(nOld) == dwOwn)
        RefreshTeamRole(1);
    part.UpdateInterface();
}

// 108
void s2cTeamMemberLevel(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (!Me().m_cTeam.m_nFlag)
    {
        AskTeamInfo();
        return;
    }
    KTeam& team = g_Team[0];
    const int nId = msg.I32(2);
    // The captain is compared separately because the id is not among the member ids. A member's
    // level lies at slot + 1, and an id that is in neither place is ignored.
    if (nId == team.m_nCaptain)
        team.m_nLevel[0] = msg.U8(1);
    else if (const int nSlot = team.FindMemberNo(nId); nSlot >= 0)
        team.m_nLevel[nSlot + 1] = msg.U8(1);
}

// 103
void s2cFaction(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    if (KNpc* pNpc = OwnNpc())
        pNpc->SetCamp(msg.U8(1));
    KPlayerFaction& faction = Me().m_cFaction;
    // The cast gives the byte its sign back: 255 becomes -1. Without it a negative faction would
    // be stored as a large positive one.
    faction.m_nCurFaction = static_cast<std::int8_t>(msg.U8(2));
    faction.m_nFirstFaction = static_cast<std::int8_t>(msg.U8(3));
    faction.m_nFactionCount = msg.I32(4);
    NotifyBaseInfo();
}

// 104
void s2cFactionLeft(const unsigned char*)
{
    Me().m_cFaction.LeaveFaction();
    // Leaving also resets the camp to NO_CAMP; without an NPC only the faction part changes.
    if (KNpc* pNpc = OwnNpc())
        pNpc->SetCamp(NO_CAMP);
    NotifyBaseInfo();
}

// 105
void s2cNpcValue(const unsigned char* pMsg)
{
    if (KNpc* pNpc = OwnNpc())
        pNpc->m_nNpcDataValue = KProtocolReader(pMsg).I32(1);
    NotifyBaseInfo();
}

// 106
void s2cLeadership(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KPlayer& me = Me();
    const int nLevel = msg.I32(1);
    const int nOld = me.m_nLeadLevel;
    bool bShow = true;
    // The message has two forms. Level 0 means the experience follows at 5 and the level is looked
    // up from it; any other level is taken as given, and the field at 5 is not read.
    if (nLevel == 0)
    {
        me.m_nLeadExp = msg.I32(5);
        me.m_nLeadLevel = g_PlayerSet.GetLeadLevel(me.m_nLeadExp, nOld);
        // New experience is announced only when it raises the level. The other form is announced
        // in any case.
        bShow = me.m_nLeadLevel > nOld;
    }
    else
    {
        me.m_nLeadLevel = nLevel;
        // The table has levels 1..100: the level before any other has no experience.
        me.m_nLeadExp = nLevel > 1 ? g_PlayerSet.GetLeadLevelExp(nLevel - 1) : 0;
    }
    // Done for both forms, since it depends only on the level just set. For a given level 5, the
    // experience is that of level 4 and the next goal that of level 5.
    me.m_nNextLevelLeadExp = g_PlayerSet.GetLeadLevelExp(me.m_nLeadLevel);
    if (!bShow)
        return;
    char szText[128];
    std::snprintf(szText, sizeof(szText), kLeadLevel.c_str(), me.m_nLeadLevel);
    g_ShowSystemMessageEx(szText, LEAD_MESSAGE_CATEGORY, SMK_INFORMATION, 1);
}

// 119: the advert text that may follow is the server's; the NPC record keeps only the state.
void s2cSpecialState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const std::uint32_t dwId = msg.U32(3);
    const int nState = msg.U8(7);
    KNpc* pNpc = nullptr;
    // A match with a nonzero id also proves that the NPC exists, because OwnId is 0 without one;
    // so pNpc can be used below without a test.
    if (dwId != 0 && dwId == OwnId())
    {
        pNpc = OwnNpc();
        // The two texts are for the player alone. The second appears only when the trade state
        // really ends, which is why the old state is read before SetSpecialState replaces it.
        if (nState == SPECIAL_STATE_TRADE)
            g_ShowSystemMessage(kMayTrade.c_str());
        else if (nState == 0 && pNpc->m_nSpecialState == SPECIAL_STATE_TRADE)
            g_ShowSystemMessage(kMayNotTrade.c_str());
    }
    else if (const int n = dwId ? NpcSet.SearchID(dwId) : 0; n > 0 && n < MAX_NPC)
        pNpc = &Npc[n];
    // An id of 0 or one that is not found leaves this null, and the message has no effect.
    if (pNpc)
        pNpc->SetSpecialState(nState);
}

// 134
void s2cStorageWindow(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    // A first value of 0 opens the store box with the second value; any other value is for the
    // bag's expansion, and the second is not used.
    if (msg.I32(1) == 0)
        g_NotifyCoreDataChanged(CORENOTIFY_STORE_BOX, msg.I32(5), 0);
    else
        g_NotifyCoreDataChanged(CORENOTIFY_EXPAND_BAG, 0, 0);
}

void LeaveRoom()
{
    // The room is released before the notification, so the interface already finds the player
    // outside it.
    Me().m_cChatRoom.Release();
    g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_LEAVE, 0, 0);
}

// 171
void s2cChatRoomResult(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    const int nResult = msg.U8(1);
    const int nId = msg.I32(2);
    // One byte more than the field, so a name of all 16 bytes is kept whole.
    char szName[ROOM_NAME_FIELD + 1];
    msg.Text(6, ROOM_NAME_FIELD, szName, sizeof(szName));
    const char* pszFormat = nullptr;
    bool bLeave = false;
    // Results 1 and 2 enter the room and show no text; they differ in the last argument to Enter.
    // Results 6 to 9 are the four ways out and set bLeave. The others only choose a text, and
    // creating a room (0) does not enter it.
    switch (nResult)
    {
    case 0:
        pszFormat = kRoomCreated.c_str();
        break;
    case 1:
        Me().m_cChatRoom.Enter(szName, nId, 2);
        break;
    case 2:
        Me().m_cChatRoom.Enter(szName, nId, 1);
        break;
    case 3:
        pszFormat = kRoomWrongPassword.c_str();
        break;
    case 4:
        pszFormat = kRoomBlacklisted.c_str();
        break;
    case 5:
        pszFormat = kRoomFull.c_str();
        break;
    case 6:
        pszFormat = kRoomLeft.c_str();
        bLeave = true;
        break;
    case 7:
        pszFormat = kRoomClosed.c_str();
        bLeave = true;
        break;
    case 8:
        pszFormat = kRoomPushed.c_str();
        bLeave = true;
        break;
    case 9:
        pszFormat = kRoomExpelled.c_str();
        bLeave = true;
        break;
    case 10:
        pszFormat = kRoomBlackAdded.c_str();
        break;
    case 11:
        pszFormat = kRoomBlackFailed.c_str();
        break;
    case 12:
        pszFormat = kRoomBlackRemoved.c_str();
        break;
    case 13:
        pszFormat = kRoomPassword.c_str();
        break;
    default:
        break;
    }
    // The text is shown first and the room left afterwards. A result without a case shows nothing,
    // yet the notifications at the end still go out.
    if (pszFormat)
        g_ShowNamedMessage(pszFormat, szName);
    if (bLeave)
        LeaveRoom();
    g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_REFRESH, 0, 0);
    NotifyBaseInfo();
}

// 172
void s2cChatRoomRefused(const unsigned char* pMsg)
{
    const char* pszText = nullptr;
    switch (KProtocolReader(pMsg).U8(1))
    {
    case 0:
        pszText = kRoomBadName.c_str();
        break;
    case 1:
        pszText = kRoomBadPassword.c_str();
        break;
    case 2:
        pszText = kRoomNameTaken.c_str();
        break;
    case 3:
        pszText = kRoomHaveOne.c_str();
        break;
    case 4:
        pszText = kRoomServerFull.c_str();
        break;
    default:
        // A reason that is not listed shows nothing, so pszText is never null below.
        return;
    }
    g_ShowSystemMessage(pszText);
}

// 173
void s2cChatRoomInfo(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    KUiChatRoomInfo info = {};
    msg.Text(1, 16, info.szRoomName, sizeof(info.szRoomName));
    // The owner's field is 10 bytes and follows the room's name: 1 + 16 = 17, then 27 for the flag
    // and 28 and 32 for the values, which end at the registered 36.
    msg.Text(17, 10, info.szOwner, sizeof(info.szOwner));
    info.btFlag = msg.U8(27);
    info.nValue1 = msg.I32(28);
    info.nValue2 = msg.I32(32);
    g_NotifyCoreDataChanged(CORENOTIFY_CHATROOM_INFO, reinterpret_cast<intptr_t>(&info), 0);
}

// Messages 174 and 175 have the same layout and differ only in the notification they raise, given
// as uId. The record is on the stack, so its pointer is valid only during that call.
void SendRoomMember(const unsigned char* pMsg, unsigned uId)
{
    const KProtocolReader msg(pMsg);
    KUiChatRoomMember member = {};
    msg.Text(1, 32, member.szName, sizeof(member.szName));
    // The values do not come in the record's order: the one at 33 is nValue2 and the one at 37 is
    // nValue1.
    member.nValue2 = msg.I32(33);
    member.nValue1 = msg.I32(37);
    member.nValue3 = msg.I32(41);
    g_NotifyCoreDataChanged(uId, reinterpret_cast<intptr_t>(&member), 0);
}

// 174, 175
void s2cChatRoomJoin(const unsigned char* pMsg)
{
    SendRoomMember(pMsg, CORENOTIFY_CHATROOM_JOIN);
}

void s2cChatRoomMember(const unsigned char* pMsg)
{
    SendRoomMember(pMsg, CORENOTIFY_CHATROOM_MEMBER);
}

// 176, 177, 178
void s2cRewardChoice(const unsigned char* pMsg)
{
    g_NotifyCoreDataChanged(CORENOTIFY_REWARD_CHOICE, KProtocolReader(pMsg).I32(1), 0);
}

void s2cGemBox(const unsigned char* pMsg)
{
    // Only 0 raises the notification; another value is ignored.
    if (KProtocolReader(pMsg).U8(1) == 0)
        g_NotifyCoreDataChanged(CORENOTIFY_GEM_BOX, 0, 0);
}

void s2cLoading(const unsigned char* pMsg)
{
    g_NotifyCoreDataChanged(CORENOTIFY_LOADING, KProtocolReader(pMsg).I32(1), 0);
}

// 93, 95 and 117 are taken and have no effect.
void s2cIgnored(const unsigned char*)
{
}

// The messages that the team, trade and guild parts read themselves.
void s2cTeamJoinRequest(const unsigned char* pMsg)
{
    // The handlers of this group pass the raw message with the size the dispatcher holds for it,
    // so they have to run while that message is being handled.
    Me().OnTeamJoinRequest(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTeamInvitation(const unsigned char* pMsg)
{
    Me().m_cTeam.OnTeamInvitation(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTradeAnswer(const unsigned char* pMsg)
{
    Me().OnTradeAnswer(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTradeMoney(const unsigned char* pMsg)
{
    Me().OnTradeMoney(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTradeEnd(const unsigned char* pMsg)
{
    Me().OnTradeEnd(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTradeLock(const unsigned char* pMsg)
{
    Me().m_cTrade.SetLockState(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTradeRequest(const unsigned char* pMsg)
{
    Me().OnTradeRequest(pMsg, g_CoreProtocol.CurrentSize());
}

// 144..147 and 169: the PK part's mode, vendetta, sparring, PK value and sparring requests.
void s2cPKMode(const unsigned char* pMsg)
{
    Me().m_cPK.SetPKMode(KProtocolReader(pMsg).U8(1), true);
}

void s2cEnmityState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    char szName[KPlayerPK::NAME_SIZE];
    // The name starts at 16 here, after the state, the id and a value at 8. The message varies in
    // length, and Text stops at its end, so a shorter name is still terminated.
    msg.Text(16, KPlayerPK::NAME_SIZE, szName, sizeof(szName));
    Me().m_cPK.SetEnmityState(msg.U8(3), msg.U32(4), szName, msg.I32(8));
}

void s2cExerciseState(const unsigned char* pMsg)
{
    const KProtocolReader msg(pMsg);
    char szName[KPlayerPK::NAME_SIZE];
    // Like message 145 up to the id, but with no value after it, so the name follows at 8.
    msg.Text(8, KPlayerPK::NAME_SIZE, szName, sizeof(szName));
    Me().m_cPK.SetExercise(msg.U8(3), msg.U32(4), szName);
}

void s2cPKValue(const unsigned char* pMsg)
{
    Me().m_cPK.SetPKValue(KProtocolReader(pMsg).I32(1));
}

void s2cExerciseRequest(const unsigned char* pMsg)
{
    Me().OnExerciseRequest(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTongCreatePrompt(const unsigned char* pMsg)
{
    Me().m_cTong.OnCreatePrompt(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTongNameRequest(const unsigned char* pMsg)
{
    Me().m_cTong.SendNameRequest(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTongInvitation(const unsigned char* pMsg)
{
    Me().m_cTong.OnInvitation(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cTongCreated(const unsigned char* pMsg)
{
    Me().m_cTong.OnCreated(pMsg, g_CoreProtocol.CurrentSize());
}
}

// Sizes count the id byte and must cover the furthest field a handler reads: the skills of message
// 94 end at 370 + 8 * 4 = 402. The messages that are ignored are registered with their sizes as
// well.
TQ_PROTOCOL_HANDLER(93, 121, s2cIgnored);
TQ_PROTOCOL_HANDLER(94, 402, s2cTeamInfo);
TQ_PROTOCOL_HANDLER(95, 1, s2cIgnored);
TQ_PROTOCOL_HANDLER(96, 5, s2cTeamCreated);
TQ_PROTOCOL_HANDLER(97, 2, s2cTeamCreateRefused);
TQ_PROTOCOL_HANDLER(98, 11, s2cTeamOption);
TQ_PROTOCOL_HANDLER(99, 5, s2cTeamJoinRequest);
TQ_PROTOCOL_HANDLER(100, 50, s2cTeamMemberJoined);
TQ_PROTOCOL_HANDLER(101, 5, s2cTeamMemberLeft);
TQ_PROTOCOL_HANDLER(102, 17, s2cTeamCaptainChanged);
TQ_PROTOCOL_HANDLER(103, 8, s2cFaction);
TQ_PROTOCOL_HANDLER(104, 1, s2cFactionLeft);
TQ_PROTOCOL_HANDLER(105, 5, s2cNpcValue);
TQ_PROTOCOL_HANDLER(106, 9, s2cLeadership);
TQ_PROTOCOL_HANDLER(108, 6, s2cTeamMemberLevel);
TQ_PROTOCOL_HANDLER(117, 127, s2cIgnored);
TQ_PROTOCOL_HANDLER(118, 10, s2cTradeAnswer);
// This and the other variable messages can be shorter than the fields read from them; a field not
// wholly inside reads as 0.
TQ_PROTOCOL_HANDLER(119, PROTOCOL_VARIABLE, s2cSpecialState);
TQ_PROTOCOL_HANDLER(120, 9, s2cTradeMoney);
TQ_PROTOCOL_HANDLER(121, 2, s2cTradeEnd);
TQ_PROTOCOL_HANDLER(122, PROTOCOL_VARIABLE, s2cTeamInvitation);
TQ_PROTOCOL_HANDLER(123, 13, s2cTradeLock);
TQ_PROTOCOL_HANDLER(134, 9, s2cStorageWindow);
TQ_PROTOCOL_HANDLER(137, 13, s2cTradeRequest);
TQ_PROTOCOL_HANDLER(138, 35, s2cTongCreatePrompt);
TQ_PROTOCOL_HANDLER(139, 33, s2cTongNameRequest);
TQ_PROTOCOL_HANDLER(140, 9, s2cTongInvitation);
TQ_PROTOCOL_HANDLER(144, 2, s2cPKMode);
TQ_PROTOCOL_HANDLER(145, PROTOCOL_VARIABLE, s2cEnmityState);
TQ_PROTOCOL_HANDLER(146, PROTOCOL_VARIABLE, s2cExerciseState);
TQ_PROTOCOL_HANDLER(147, 5, s2cPKValue);
TQ_PROTOCOL_HANDLER(152, 35, s2cTongCreated);
TQ_PROTOCOL_HANDLER(169, 9, s2cExerciseRequest);
TQ_PROTOCOL_HANDLER(171, 22, s2cChatRoomResult);
TQ_PROTOCOL_HANDLER(172, 2, s2cChatRoomRefused);
TQ_PROTOCOL_HANDLER(173, 36, s2cChatRoomInfo);
TQ_PROTOCOL_HANDLER(174, 45, s2cChatRoomJoin);
TQ_PROTOCOL_HANDLER(175, 45, s2cChatRoomMember);
TQ_PROTOCOL_HANDLER(176, 5, s2cRewardChoice);
TQ_PROTOCOL_HANDLER(177, 2, s2cGemBox);
TQ_PROTOCOL_HANDLER(178, 5, s2cLoading);
