/*
 * Feeds server messages, built field by field, to the client and checks what they leave in the
 * player, the team and the chat room. A test arranges state by hand or with JoinTeam, passes
 * frames to Receive, then reads Me(), Npc and g_Team[0], the notices in m_Callback and the replies
 * in Sent(). Both logs grow through a test, so counts and back() depend on message order and on
 * where Clear or ClearSent stands. Several team messages that do not fit the current state are
 * answered with message 78, which asks for the whole team again.
 */
#include <gtest/gtest.h>

#include "CoreNotifyRecords.h"
#include "SocialTest.h"

namespace
{
using tq::MessageBuilder;

class SocialMessageTest : public SocialTest
{
protected:
    // Message 94: captain and members by id (0 empty), names "P<id>", levels 10 + slot, values
    // map 100 + slot, faction slot, skill 200 + slot.
    static std::string TeamInfo(int nOpen, const std::vector<int>& ids, int nMode = 2, int nLeadExp = 150)
    {
        // Fields go in wire order: open byte, eight ids, eight names of 32 bytes, mode and
        // experience, then levels, maps, factions and skills, 402 bytes with the id byte. Values
        // are numbered by slot even where a slot is empty, so a value read back tells which wire
        // slot it came from.
        MessageBuilder m(94);
        m.U8(nOpen);
        for (int i = 0; i < 8; ++i)
            m.I32(i < static_cast<int>(ids.size()) ? ids[i] : 0);
        for (int i = 0; i < 8; ++i)
            m.Text(i < static_cast<int>(ids.size()) ? "P" + std::to_string(ids[i]) : "", 32);
        m.I32(nMode).I32(nLeadExp);
        for (int i = 0; i < 8; ++i)
            m.U8(10 + i);
        for (int i = 0; i < 8; ++i)
            m.I32(100 + i);
        for (int i = 0; i < 8; ++i)
            m.I32(i);
        for (int i = 0; i < 8; ++i)
            m.I32(200 + i);
        return m.Bytes();
    }
    static std::string TeamInfoRequest() { return MessageBuilder(78).U32(kOwnId).Bytes(); }
};

TEST_F(SocialMessageTest, TeamInformationFillsTheTeam)
{
    KPlayerTeam& part = Me().m_cTeam;
    Receive(TeamInfo(1, {0, 300}));   // no captain: nothing
    EXPECT_EQ(part.m_nFlag, 0);
    EXPECT_TRUE(m_Callback.Notices().empty());

    part.m_Applicant[2].dwId = 5;
    // Wire slot 2 is empty, so the player in slot 3 moves up to m_nMember[1]. Its level 10 + 3 =
    // 13, map 103, faction 3 and skill 203 land at index 2 of the other arrays.
    Receive(TeamInfo(1, {500, 301, 0, static_cast<int>(kOwnId)}));
    KTeam& team = g_Team[0];
    EXPECT_EQ(part.m_nFlag, 1);
    EXPECT_EQ(part.m_nFigure, 1);
    EXPECT_EQ(part.ApplicantCount(), 0);   // a member keeps no applicants
    EXPECT_EQ(team.m_nCaptain, 500);
    EXPECT_EQ(team.m_nOpen, 1);
    EXPECT_EQ(team.m_nMode, 2);
    EXPECT_STREQ(team.m_szName[0], "P500");
    EXPECT_EQ(team.m_nLevel[0], 10);
    EXPECT_EQ(team.m_nMemNum, 2);
    // m_nMember leaves out the captain, while names, levels and the other arrays keep it at index
    // 0, so member i belongs to index i + 1 there.
    EXPECT_EQ(team.m_nMember[0], 301);
    EXPECT_EQ(team.m_nMember[1], static_cast<int>(kOwnId));
    EXPECT_EQ(team.m_nMember[2], -1);
    EXPECT_STREQ(team.m_szName[2], "P99");
    EXPECT_EQ(team.m_nLevel[2], 13);
    EXPECT_EQ(team.m_nMap[2], 103);
    EXPECT_EQ(team.m_nFaction[2], 3);
    EXPECT_EQ(team.m_nSkill[2], 203);
    // 150 is past the 100 that level 1 needs and short of the 400 of level 2, so the level becomes
    // 2 with 400 as the next goal.
    EXPECT_EQ(Me().m_nLeadExp, 150);
    EXPECT_EQ(Me().m_nLeadLevel, 2);
    EXPECT_EQ(Me().m_nNextLevelLeadExp, 400);
    auto teams = Notices(CORENOTIFY_TEAM);
    ASSERT_FALSE(teams.empty());
    EXPECT_EQ(teams.back().As<KUiTeamSummary>(0).btPersons, 3);

    // The player as captain keeps its applicants.
    part.m_Applicant[2].dwId = 5;
    Receive(TeamInfo(0, {static_cast<int>(kOwnId), 301}));
    EXPECT_EQ(part.m_nFigure, 0);
    EXPECT_EQ(part.ApplicantCount(), 1);
    EXPECT_EQ(team.m_nOpen, 0);
    EXPECT_EQ(team.m_nMemNum, 1);
    // The shorter team must also clear what the longer one left: the second member's id and its
    // name at index 2.
    EXPECT_EQ(team.m_nMember[1], -1);
    EXPECT_STREQ(team.m_szName[2], "");
}

TEST_F(SocialMessageTest, CreatedAndRefused)
{
    // The two camps start different, so the 2 expected below shows the current camp being set back
    // to m_nCamp.
    Npc[m_nOwn].m_nCamp = 2;
    Npc[m_nOwn].m_nCurCamp = 4;
    Me().m_nLeftSkill = 53;
    Me().m_cFaction.m_nCurFaction = 6;
    Receive(MessageBuilder(96).I32(31).Bytes());
    KTeam& team = g_Team[0];
    // The message brings just the team id 31; name, level, faction and skill are taken from the
    // local player.
    EXPECT_EQ(team.m_nCaptain, static_cast<int>(kOwnId));
    EXPECT_STREQ(team.m_szName[0], "Hero");
    EXPECT_EQ(team.m_nLevel[0], 70);
    EXPECT_EQ(team.m_nTeamId, 31);
    EXPECT_EQ(team.m_nMap[0], 1);
    EXPECT_EQ(team.m_nFaction[0], 6);
    EXPECT_EQ(team.m_nCaptainCamp, 2);
    EXPECT_EQ(team.m_nSkill[0], 53);
    EXPECT_EQ(Me().m_cTeam.m_nFlag, 1);
    EXPECT_EQ(Me().m_cTeam.m_nFigure, 0);
    EXPECT_EQ(Npc[m_nOwn].m_nCurCamp, 2);
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].As<KUiSystemMessage>(0).btCategory, 0);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).btCategory, 3);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).btKind, SMK_INFORMATION);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).szText, tq::Tcvn3(u8"Bạn sáng lập nên một nhóm mới"));

    m_Callback.Clear();
    // Code 0 shows no text and asks for the team's state. Codes 4 and 5 have texts of their own,
    // and 9 gets the general failure text.
    Receive(MessageBuilder(97).U8(0).Bytes());
    EXPECT_EQ(Sent().back(), TeamInfoRequest());
    Receive(MessageBuilder(97).U8(4).Bytes());
    Receive(MessageBuilder(97).U8(5).Bytes());
    Receive(MessageBuilder(97).U8(9).Bytes());
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Bạn hiện giờ không thể lập nhóm!"),
                                                 tq::Tcvn3(u8"PK bang chiến không thể sáng lập nhóm mới!"),
                                                 tq::Tcvn3(u8"Sáng lập nhóm thất bại.")}));
    EXPECT_EQ(Notices(CORENOTIFY_TEAM).size(), 4u);
}

// Message 98 is checked against the role: option 0 needs a captain, while 1, 2 and 3 pass for a
// member. A refused role changes nothing and sends the request for the team.
TEST_F(SocialMessageTest, TeamOptionsCheckTheRole)
{
    KPlayerTeam& part = Me().m_cTeam;
    auto option = [](int nOption, int nValue) { return MessageBuilder(98).Zeros(8).U8(nOption).U8(nValue).Bytes(); };
    JoinTeam(false, {static_cast<int>(kOwnId)});
    Receive(option(0, 1));   // a member cannot take the captain's option
    EXPECT_EQ(part.m_nCaptainOption, 0);
    EXPECT_EQ(Sent().back(), TeamInfoRequest());
    // The value 5 ends up as 1, a flag and not the number sent.
    Receive(option(2, 5));
    EXPECT_EQ(part.m_nMemberOption, 1);
    Receive(option(1, 1));
    EXPECT_EQ(part.m_nTeamOption, 1);
    Receive(option(3, 2));
    EXPECT_EQ(g_Team[0].m_nMode, 2);
    Receive(option(3, 4));
    EXPECT_EQ(g_Team[0].m_nMode, 2);
    // As captain the same option 0 passes. The log is cleared first, so its emptiness below shows
    // that neither this option nor the unknown 9 sends anything.
    part.m_nFigure = 0;
    m_Link.ClearSent();
    Receive(option(0, 1));
    EXPECT_EQ(part.m_nCaptainOption, 1);
    Receive(option(9, 1));
    EXPECT_TRUE(Sent().empty());
    part.m_nFlag = 0;
    Receive(option(3, 1));
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SocialMessageTest, MembersJoinLeaveAndLevel)
{
    JoinTeam(true, {301});
    Me().m_cTeam.m_Applicant[0].dwId = 302;
    // The frame holds level, map, faction, skill, id and name. Member 301 has m_nMember[0], so 302
    // takes m_nMember[1] and its details go to index 2.
    Receive(MessageBuilder(100).U8(44).I32(1).I32(2).I32(3).I32(302).Text("Lan", 32).Bytes());
    KTeam& team = g_Team[0];
    EXPECT_EQ(team.m_nMemNum, 2);
    EXPECT_EQ(team.m_nMember[1], 302);
    EXPECT_EQ(team.m_nLevel[2], 44);
    EXPECT_EQ(team.m_nMap[2], 1);
    EXPECT_EQ(team.m_nFaction[2], 2);
    EXPECT_EQ(team.m_nSkill[2], 3);
    EXPECT_EQ(Me().m_cTeam.m_Applicant[0].dwId, 0u);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"[Lan] trở thành bằng hữu của nhóm Bạn."));

    // Message 108 finds the slot by id: 302 is at index 2, and the player's own id, being the
    // captain's, is at index 0.
    Receive(MessageBuilder(108).U8(45).I32(302).Bytes());
    EXPECT_EQ(team.m_nLevel[2], 45);
    Receive(MessageBuilder(108).U8(71).U32(kOwnId).Bytes());
    EXPECT_EQ(team.m_nLevel[0], 71);

    // Removing 301 shifts 302 from m_nMember[1] to m_nMember[0], and its name must move along from
    // index 2 to 1.
    Receive(MessageBuilder(101).I32(301).Bytes());
    EXPECT_EQ(team.m_nMemNum, 1);
    EXPECT_EQ(team.m_nMember[0], 302);
    EXPECT_STREQ(team.m_szName[1], "Lan");

    // The player's own id ends its membership.
    Npc[m_nOwn].SetSpecialState(1);
    // Here the leaving id is also the captain's, so the team is emptied too, and the special state
    // set above returns to 0.
    Receive(MessageBuilder(101).U32(kOwnId).Bytes());
    EXPECT_EQ(Me().m_cTeam.m_nFlag, 0);
    EXPECT_EQ(team.m_nCaptain, -1);
    EXPECT_EQ(Npc[m_nOwn].m_nSpecialState, 0);
    // Outside a team members and levels ask for the team's state.
    m_Link.ClearSent();
    Receive(MessageBuilder(100).U8(44).I32(1).I32(2).I32(3).I32(303).Text("Lan", 32).Bytes());
    Receive(MessageBuilder(108).U8(45).I32(302).Bytes());
    EXPECT_EQ(Sent(), (std::vector<std::string>{TeamInfoRequest(), TeamInfoRequest()}));
}

// Message 102 holds the new captain, the old one, a value that is 0 when the system made the
// choice, and the team id. The swap needs the old id to be the present captain and the new one to
// be a member; otherwise the team stays as it was.
TEST_F(SocialMessageTest, CaptainsSwapPlaces)
{
    JoinTeam(true, {301, 302});
    // JoinTeam names and levels the members only, so index 0 needs values here to be seen moving.
    std::strcpy(g_Team[0].m_szName[0], "Hero");
    g_Team[0].m_nLevel[0] = 70;
    // An old id that is not the captain: only the request.
    Receive(MessageBuilder(102).I32(302).I32(301).I32(1).I32(8).Bytes());
    EXPECT_EQ(Sent().back(), TeamInfoRequest());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(g_Team[0].m_nCaptain, static_cast<int>(kOwnId));
    // A new id that is no member: the same.
    Receive(MessageBuilder(102).I32(777).U32(kOwnId).I32(1).I32(8).Bytes());
    EXPECT_TRUE(Texts().empty());

    Receive(MessageBuilder(102).I32(302).U32(kOwnId).I32(1).I32(8).Bytes());
    KTeam& team = g_Team[0];
    EXPECT_EQ(team.m_nCaptain, 302);
    // The two trade places and the rest of the list stays: 302 sat at m_nMember[1], so the player
    // goes there, and names and levels swap between index 0 and 2.
    EXPECT_EQ(team.m_nMember[1], static_cast<int>(kOwnId));
    EXPECT_STREQ(team.m_szName[0], "M302");
    EXPECT_EQ(team.m_nLevel[0], 11);
    EXPECT_STREQ(team.m_szName[2], "Hero");
    EXPECT_EQ(team.m_nLevel[2], 70);
    EXPECT_EQ(team.m_nTeamId, 8);
    EXPECT_EQ(Me().m_cTeam.m_nFigure, 1);
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(message.szText, tq::Tcvn3(u8"[M302] được đảm nhận là nhóm trưởng"));
    EXPECT_EQ(message.btCategory, 3);
    EXPECT_EQ(message.btKind, SMK_TEAM_HINT);
    EXPECT_EQ(message.btPriority, 3);

    // Back to the player, by the system.
    Receive(MessageBuilder(102).U32(kOwnId).I32(302).I32(0).I32(9).Bytes());
    EXPECT_EQ(team.m_nCaptain, static_cast<int>(kOwnId));
    EXPECT_EQ(Me().m_cTeam.m_nFigure, 0);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn được hệ thống chỉ định là nhóm trưởng"));
    // With 1 in the third field, the text names the previous captain instead of the system.
    Receive(MessageBuilder(102).I32(302).U32(kOwnId).I32(1).I32(9).Bytes());
    Receive(MessageBuilder(102).U32(kOwnId).I32(302).I32(1).I32(9).Bytes());
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn được [M302] đảm nhận là nhóm trưởng"));
}

TEST_F(SocialMessageTest, FactionLeadershipAndValues)
{
    // The byte 0xFF for the current faction is read as -1, no faction; the other values are taken
    // as sent.
    Receive(MessageBuilder(103).U8(3).U8(0xFF).U8(2).I32(4).Bytes());
    EXPECT_EQ(Npc[m_nOwn].m_nCamp, 3);
    EXPECT_EQ(Me().GetFaction(), -1);
    EXPECT_EQ(Me().m_cFaction.m_nFirstFaction, 2);
    EXPECT_EQ(Me().m_cFaction.m_nFactionCount, 4);
    // A faction is set again so that message 104 can be seen clearing it, while the first faction
    // stays 2.
    Me().m_cFaction.m_nCurFaction = 5;
    Receive(MessageBuilder(104).Bytes());
    EXPECT_EQ(Me().GetFaction(), -1);
    EXPECT_EQ(Me().m_cFaction.m_nFirstFaction, 2);
    EXPECT_EQ(Npc[m_nOwn].m_nCamp, 4);
    Receive(MessageBuilder(105).I32(77).Bytes());
    EXPECT_EQ(Npc[m_nOwn].m_nNpcDataValue, 77);
    EXPECT_EQ(Notices(CORENOTIFY_PLAYER_BASE_INFO).size(), 3u);

    // Leadership: an experience that raises no level shows nothing.
    Receive(MessageBuilder(106).I32(0).I32(50).Bytes());
    EXPECT_EQ(Me().m_nLeadLevel, 1);
    EXPECT_EQ(Me().m_nLeadExp, 50);
    EXPECT_TRUE(Texts().empty());
    Receive(MessageBuilder(106).I32(0).I32(120).Bytes());
    EXPECT_EQ(Me().m_nLeadLevel, 2);
    EXPECT_EQ(Me().m_nNextLevelLeadExp, 400);
    // A level above 0 is set directly and the experience follows from it: level 3 starts at 400,
    // where level 2 ends, and aims for 900. The 0 sent as experience is not kept.
    Receive(MessageBuilder(106).I32(3).I32(0).Bytes());
    EXPECT_EQ(Me().m_nLeadLevel, 3);
    EXPECT_EQ(Me().m_nLeadExp, 400);
    EXPECT_EQ(Me().m_nNextLevelLeadExp, 900);
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).szText, tq::Tcvn3(u8"Đẳng cấp thống soái của bạn đạt cấp 3"));
    EXPECT_EQ(messages[1].As<KUiSystemMessage>(0).btCategory, 2);
}

TEST_F(SocialMessageTest, SpecialStatesAndWindows)
{
    Receive(MessageBuilder::Variable(119).U32(kOwnId).U8(2).Raw("advert").Bytes());
    EXPECT_EQ(Npc[m_nOwn].m_nSpecialState, 2);
    Receive(MessageBuilder::Variable(119).U32(kOwnId).U8(0).Bytes());
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Bạn hiện giờ có thể giao dịch"),
                                                 tq::Tcvn3(u8"Bạn hiện giờ không thể giao dịch")}));
    // Another player in view gets its state without a text; id 4444 belongs to nobody in view and
    // brings no text either.
    Receive(MessageBuilder::Variable(119).U32(kOtherId).U8(1).Bytes());
    EXPECT_EQ(Npc[m_nOther].m_nSpecialState, 1);
    Receive(MessageBuilder::Variable(119).U32(4444).U8(1).Bytes());
    EXPECT_EQ(Texts().size(), 2u);

    m_Callback.Clear();
    // The first value of message 134 picks the notice: 0 passes the 3 on to the store box, 1 asks
    // for the bag and drops it.
    Receive(MessageBuilder(134).I32(0).I32(3).Bytes());
    Receive(MessageBuilder(134).I32(1).I32(3).Bytes());
    Receive(MessageBuilder(176).I32(12).Bytes());
    Receive(MessageBuilder(177).U8(0).Bytes());
    Receive(MessageBuilder(177).U8(1).Bytes());
    Receive(MessageBuilder(178).I32(40).Bytes());
    Receive(MessageBuilder(93).Zeros(120).Bytes());
    Receive(MessageBuilder(95).Bytes());
    Receive(MessageBuilder(117).Zeros(126).Bytes());
    // Nine messages leave five notices: the two 177 frames give one gem box between them, and 93,
    // 95 and 117 give none. Comparing the whole list also fixes the order.
    const std::vector<std::vector<long long>> expected = {{CORENOTIFY_STORE_BOX, 3, 0},
                                                          {CORENOTIFY_EXPAND_BAG, 0, 0},
                                                          {CORENOTIFY_REWARD_CHOICE, 12, 0},
                                                          {CORENOTIFY_GEM_BOX, 0, 0},
                                                          {CORENOTIFY_LOADING, 40, 0}};
    std::vector<std::vector<long long>> got;
    for (const tq::RecordedCall& call : m_Callback.Notices())
        got.push_back(call.n);
    EXPECT_EQ(got, expected);
}

TEST_F(SocialMessageTest, ChatRoomResults)
{
    // The leave field marks results that take the player out of the room; it decides both the
    // extra notice and m_bInRoom afterwards. Codes 1 and 2, which enter a room, follow after the
    // loop.
    const struct
    {
        int result;
        const char* text;   // null: none
        bool leave;
    } cases[] = {
        {0, u8"Bạn tạo phòng mới [Hall]", false},
        {3, u8"Bạn nhập sai mật mã phòng [Hall]", false},
        {4, u8"Bạn bị liệt vào sổ đen không thể đăng nhập vào phòng [Hall]", false},
        {5, u8"Phòng [Hall] đã đầy", false},
        {6, u8"Bạn rời khỏi phòng [Hall]", true},
        {7, u8"Bạn đã hủy phòng [Hall]", true},
        {8, u8"Bạn bị đẩy khỏi phòng [Hall]", true},
        {9, u8"Bạn bị khai trừ khỏi phòng [Hall]", true},
        {10, u8"Thêm [Hall] vào sổ đen", false},
        {11, u8"Thêm [Hall] vào sổ đen thất bại", false},
        {12, u8"Lược bỏ [Hall] khỏi sổ đen", false},
        {13, u8"Bạn đã đổi mật mã phòng [Hall]", false},
        {20, nullptr, false},
    };
    for (const auto& c : cases)
    {
        // Entering again on each pass is needed because a result such as 6 clears m_bInRoom.
        Me().m_cChatRoom.Enter("Hall", 5, 1);
        m_Callback.Clear();
        Receive(MessageBuilder(171).U8(c.result).I32(5).Text("Hall", 16).Bytes());
        std::vector<unsigned> ids;
        for (const tq::RecordedCall& call : m_Callback.Notices())
            ids.push_back(static_cast<unsigned>(call.n[0]));
        // Code 6 gives all four notices in this order; code 20, without text or leaving, just the
        // last two.
        std::vector<unsigned> expected;
        if (c.text)
            expected.push_back(CORENOTIFY_SYSTEM_MESSAGE);
        if (c.leave)
            expected.push_back(CORENOTIFY_CHATROOM_LEAVE);
        expected.push_back(CORENOTIFY_CHATROOM_REFRESH);
        expected.push_back(CORENOTIFY_PLAYER_BASE_INFO);
        EXPECT_EQ(ids, expected) << c.result;
        if (c.text)
        {
            EXPECT_EQ(Texts().at(0), tq::Tcvn3(c.text)) << c.result;
        }
        EXPECT_EQ(Me().m_cChatRoom.m_bInRoom, c.leave ? 0 : 1) << c.result;
    }
    Me().m_cChatRoom.Release();
    // The name fills all sixteen bytes and has no terminator on the wire; its first eleven
    // characters are kept.
    Receive(MessageBuilder(171).U8(1).I32(6).Text("A sixteen-byte n", 16).Bytes());
    EXPECT_EQ(Me().m_cChatRoom.m_nRoomId, 6);
    EXPECT_EQ(Me().m_cChatRoom.m_nValue, 2);
    EXPECT_STREQ(Me().m_cChatRoom.m_szName, "A sixteen-b");
    Receive(MessageBuilder(171).U8(2).I32(7).Text("Hall", 16).Bytes());
    EXPECT_EQ(Me().m_cChatRoom.m_nValue, 1);
}

TEST_F(SocialMessageTest, ChatRoomRecords)
{
    Receive(MessageBuilder(172).U8(2).Bytes());
    Receive(MessageBuilder(172).U8(9).Bytes());
    EXPECT_EQ(Texts(), (std::vector<std::string>{tq::Tcvn3(u8"Tên này đã tồn tại")}));
    Receive(MessageBuilder(173).Text("Hall", 16).Text("owner12345", 10).U8(3).I32(4).I32(5).Bytes());
    auto infos = Notices(CORENOTIFY_CHATROOM_INFO);
    ASSERT_EQ(infos.size(), 1u);
    const KUiChatRoomInfo info = infos[0].As<KUiChatRoomInfo>(0);
    EXPECT_STREQ(info.szRoomName, "Hall");
    EXPECT_STREQ(info.szOwner, "owner1234");   // a full field keeps its terminator
    EXPECT_EQ(info.btFlag, 3);
    EXPECT_EQ(info.nValue1, 4);
    EXPECT_EQ(info.nValue2, 5);
    // The first two numbers change places on the way into the record: 2, 1, 3 becomes nValue1 = 1,
    // nValue2 = 2, nValue3 = 3. Message 175 does the same, so 20, 10, 30 gives nValue1 = 10.
    Receive(MessageBuilder(174).Text("Lan", 32).I32(2).I32(1).I32(3).Bytes());
    Receive(MessageBuilder(175).Text("Kim", 32).I32(20).I32(10).I32(30).Bytes());
    const KUiChatRoomMember join = Notices(CORENOTIFY_CHATROOM_JOIN).at(0).As<KUiChatRoomMember>(0);
    EXPECT_STREQ(join.szName, "Lan");
    EXPECT_EQ(join.nValue1, 1);
    EXPECT_EQ(join.nValue2, 2);
    EXPECT_EQ(join.nValue3, 3);
    EXPECT_EQ(Notices(CORENOTIFY_CHATROOM_MEMBER).at(0).As<KUiChatRoomMember>(0).nValue1, 10);
}

TEST_F(SocialMessageTest, HostileFramesAreRefusedWhole)
{
    // Cut messages of fixed length and variable ones that claim more than they carry reach no
    // handler; the dispatcher refuses them as it does for every id.
    JoinTeam(true, {301});
    // The team frame stops at 300 of 402 bytes, inside the levels; 102 lacks its last two numbers
    // and 171 its name. The variable frames state a wrong length instead: 200 for a few bytes, or
    // 1 for an id and a state.
    const std::vector<std::string> frames = {
        TeamInfo(1, {500, 301}).substr(0, 300),
        MessageBuilder(102).I32(301).U32(kOwnId).Bytes(),
        MessageBuilder(100).U8(44).I32(1).Bytes(),
        MessageBuilder(171).U8(6).I32(5).Bytes(),
        MessageBuilder::Variable(122).I32(500).Raw("Lan").Length(200).Bytes(),
        MessageBuilder::Variable(119).U32(kOwnId).U8(2).Length(1).Bytes(),
        MessageBuilder(123).I32(3).Bytes(),
    };
    for (const std::string& frame : frames)
        Receive(frame);
    // State is compared once, after all the frames, so a failure here does not tell which of them
    // got through.
    EXPECT_EQ(g_Team[0].m_nCaptain, static_cast<int>(kOwnId));
    EXPECT_EQ(g_Team[0].m_nMemNum, 1);
    EXPECT_TRUE(m_Callback.Notices().empty());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_CoreProtocol.ConflictCount(), 0);
}
}
