/*
 * Checks the client's side of teams: the bytes of its requests, the conditions that stop them,
 * applications and invitations, and the slots of KTeam. The request methods that report a result
 * return 1 when a frame went out and 0 when refused, and Sent() keeps the frames in order.
 * g_Team[0] holds the people, while Me().m_cTeam holds the player's role, applicants and own
 * application; the two must agree, which JoinTeam sees to. Receive covers incoming messages, and
 * Activate runs the waits down.
 */
#include <gtest/gtest.h>

#include "AutoPlaySettingIds.h"
#include "SocialTest.h"
#include "TeamRecords.h"

namespace
{
using tq::MessageBuilder;

class TeamTest : public SocialTest
{
};

TEST_F(TeamTest, RequestsHaveTheirBytes)
{
    KPlayer& me = Me();
    EXPECT_EQ(me.ApplyCreateTeam(), 1);
    // The tick follows the id byte and the four-byte player id, so it starts at offset 5; it is
    // zeroed because its value differs between runs.
    EXPECT_EQ(WithoutTick(Sent().at(0), 5), MessageBuilder(79).I32(kDwId).I32(0).Bytes());
    me.SendTeamLeaveNotice();
    EXPECT_EQ(Sent().at(1), MessageBuilder(78).U32(kOwnId).Bytes());
    EXPECT_EQ(me.ApplyLeaveTeam(), 1);
    EXPECT_EQ(Sent().at(2), MessageBuilder(83).I32(1).Bytes());
    EXPECT_EQ(me.ApplyTeamInvite(kOtherId, "Mira"), 1);
    EXPECT_EQ(WithoutTick(Sent().at(3), 5), MessageBuilder(104).I32(kDwId).I32(0).U32(kOtherId).Text("Mira", 32).Bytes());
    EXPECT_EQ(me.m_cTeam.ReplyInvite(500, 1), 1);
    // The frame puts the answer before the captain's id, the reverse of the call. With 1 + 1 + 4 +
    // 4 bytes ahead of it, the tick sits at offset 10.
    EXPECT_EQ(WithoutTick(Sent().at(4), 10), MessageBuilder(106).U8(1).I32(500).I32(kDwId).I32(0).Bytes());
    // Answers outside 0..1 and negative captains are not sent.
    EXPECT_EQ(me.m_cTeam.ReplyInvite(500, 2), 0);
    EXPECT_EQ(me.m_cTeam.ReplyInvite(-1, 0), 0);
    EXPECT_EQ(Sent().size(), 5u);

    // The call takes an index into Npc, but the frame carries that player's server id 7. The id
    // and a wait of 500 are kept as well, for Activate to count down.
    ASSERT_EQ(me.ApplyJoinTeam(m_nOther), 1);
    EXPECT_EQ(Sent().at(5), MessageBuilder(81).U32(kOtherId).Bytes());
    EXPECT_EQ(me.m_cTeam.m_dwApplyCaptain, kOtherId);
    EXPECT_EQ(me.m_cTeam.m_nApplyWait, 500);
    EXPECT_EQ(Texts().back(), tq::Tcvn3(u8"Bạn gửi lời xin phép gia nhập tổ đội của [Mira]"));
}

// Refused calls must leave no frame, so the indexes into Sent() below count sent frames and not
// calls: eight calls, six frames.
TEST_F(TeamTest, CaptainRequests)
{
    KPlayer& me = Me();
    JoinTeam(true, {300});
    EXPECT_EQ(me.ApplyCreateTeam(), 0);
    EXPECT_EQ(me.ApplyTeamKickMember(300), 1);
    EXPECT_EQ(me.ApplyTeamChangeCaptain(300), 1);
    EXPECT_EQ(me.ApplyTeamMode(2), 1);
    EXPECT_EQ(me.ApplyTeamMemberOption(1), 0);   // members only
    EXPECT_EQ(me.ApplyTeamOpen(0), 1);
    EXPECT_EQ(me.ApplyTeamCaptainRequest(), 1);
    // Just the low byte is sent, so 0x1FE goes out as 0xFE.
    EXPECT_EQ(me.ApplyTeamByteRequest(0x1FE), 1);
    ASSERT_EQ(Sent().size(), 6u);
    EXPECT_EQ(Sent()[0], MessageBuilder(84).I32(300).Bytes());
    EXPECT_EQ(Sent()[1], MessageBuilder(85).I32(300).I32(1).Bytes());
    // Message 80 has eight bytes ahead of its option and value. The mode request leaves them zero,
    // while the one for opening fills them with the player id and the tick.
    EXPECT_EQ(Sent()[2], MessageBuilder(80).Zeros(8).U8(3).U8(2).Bytes());
    EXPECT_EQ(WithoutTick(Sent()[3], 5), MessageBuilder(80).I32(kDwId).I32(0).U8(0).U8(0).Bytes());
    EXPECT_EQ(Sent()[4], MessageBuilder(86).Bytes());
    EXPECT_EQ(Sent()[5], MessageBuilder(87).U8(0xFE).Bytes());

    // An applicant rejected: its entry goes and message 82 names it.
    me.m_cTeam.m_Applicant[3].dwId = 41;
    me.m_cTeam.m_Applicant[3].nWait = 20;
    me.ApplyTeamKickOrLeave(41);
    EXPECT_EQ(me.m_cTeam.m_Applicant[3].dwId, 0u);
    EXPECT_EQ(Sent().back(), MessageBuilder(82).I32(41).Bytes());
    EXPECT_FALSE(Notices(CORENOTIFY_TEAM).empty());
}

// The captain's requests return 0 without a frame, so the member option is the first entry in
// Sent().
TEST_F(TeamTest, MemberRequests)
{
    KPlayer& me = Me();
    JoinTeam(false, {kOwnId});
    EXPECT_EQ(me.ApplyTeamKickMember(300), 0);
    EXPECT_EQ(me.ApplyTeamChangeCaptain(300), 0);
    EXPECT_EQ(me.ApplyTeamMode(1), 0);
    EXPECT_EQ(me.ApplyTeamCaptainRequest(), 0) << "a captain's request";
    EXPECT_EQ(me.ApplyTeamMemberOption(1), 1);
    EXPECT_EQ(Sent().at(0), MessageBuilder(80).Zeros(8).U8(2).U8(1).Bytes());
    // A member's kick-or-leave asks for the team's state.
    me.ApplyTeamKickOrLeave(41);
    EXPECT_EQ(Sent().at(1), MessageBuilder(78).U32(kOwnId).Bytes());
}

// The limit counts members without the captain: level 1 allows 2, which 300 and 301 already fill,
// so opening fails while closing still passes. Level 2 allows 3 and leaves one place free.
TEST_F(TeamTest, OpeningStopsAtTheLeadershipLimit)
{
    KPlayer& me = Me();
    JoinTeam(true, {300, 301});   // level 1 leads 2 members
    EXPECT_EQ(me.ApplyTeamOpen(1), 0);
    EXPECT_EQ(me.ApplyTeamOpen(0), 1);
    me.m_nLeadLevel = 2;
    EXPECT_EQ(me.ApplyTeamOpen(1), 1);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].back(), '\1');
    // Outside a team opening founds one, closing is nothing.
    me.m_cTeam.Release();
    m_Link.ClearSent();
    EXPECT_EQ(me.ApplyTeamOpen(0), 0);
    EXPECT_EQ(me.ApplyTeamOpen(1), 1);
    EXPECT_EQ(Sent().at(0)[0], 79);
}

// Each refusal is undone before the next is set up; otherwise the earlier condition would hide
// whether the later one works.
TEST_F(TeamTest, ApplyingIsRefusedWhenTheStateDoesNotFit)
{
    KPlayer& me = Me();
    Npc[m_nOwn].m_bStall = 1;
    EXPECT_EQ(me.ApplyJoinTeam(m_nOther), 0);
    Npc[m_nOwn].m_bStall = 0;
    Npc[m_nOwn].m_nCurCamp = 1;
    Npc[m_nOther].m_nCurCamp = 0;   // a camp-less target while the player has one
    EXPECT_EQ(me.ApplyJoinTeam(m_nOther), 0);
    // With camp 2 the target is no longer camp-less, so the refusal now comes from its kind.
    Npc[m_nOther].m_nCurCamp = 2;
    Npc[m_nOther].m_nKind = kind_normal;
    EXPECT_EQ(me.ApplyJoinTeam(m_nOther), 0);
    EXPECT_EQ(me.ApplyJoinTeam(0), 0);
    EXPECT_EQ(me.ApplyJoinTeam(MAX_NPC), 0);
    EXPECT_TRUE(Sent().empty());
    // A refused application must not be remembered, or the player would seem to wait for an answer
    // to a request that was not sent.
    EXPECT_EQ(me.m_cTeam.m_dwApplyCaptain, 0u);
    // Without a link the request is not sent and reports so.
    g_pNetClient = nullptr;
    EXPECT_EQ(me.ApplyCreateTeam(), 0);
}

TEST_F(TeamTest, JoinRequestsFillAndRefreshApplicants)
{
    KPlayer& me = Me();
    JoinTeam(true, {});
    const std::string request = MessageBuilder(99).U32(kOtherId).Bytes();
    // The request holds just an id; name and level are read from the npc in view that has it. The
    // entry takes the first free slot with a full wait of 500.
    Receive(request);
    const KPlayerTeam::KApplicant& entry = me.m_cTeam.m_Applicant[0];
    EXPECT_EQ(entry.dwId, kOtherId);
    EXPECT_EQ(entry.nLevel, 33);
    EXPECT_EQ(entry.nWait, 500);
    EXPECT_STREQ(entry.szName, "Mira");
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
    EXPECT_EQ(message.szText, tq::Tcvn3(u8"[Mira] xin phép gia nhập nhóm!"));
    EXPECT_EQ(message.btCategory, 3);
    EXPECT_EQ(message.btKind, SMK_TEAM_APPLY);
    EXPECT_EQ(message.btPriority, 3);
    EXPECT_EQ(message.btDataLen, 52);
    // The second argument describes the applicant by name and server id, and the npc index stays
    // 0.
    const KUiNpcRef data = messages[0].As<KUiNpcRef>(1);
    EXPECT_STREQ(data.szName, "Mira");
    EXPECT_EQ(data.uNpcId, kOtherId);
    EXPECT_EQ(data.nNpcIndex, 0);

    // The same applicant again refreshes its entry and shows nothing new.
    me.m_cTeam.m_Applicant[0].nWait = 3;
    Npc[m_nOther].m_nLevel = 34;
    Receive(request);
    EXPECT_EQ(me.m_cTeam.m_Applicant[0].nWait, 500);
    EXPECT_EQ(me.m_cTeam.m_Applicant[0].nLevel, 34);
    EXPECT_EQ(me.m_cTeam.ApplicantCount(), 1);
    EXPECT_EQ(Notices(CORENOTIFY_SYSTEM_MESSAGE).size(), 1u);

    // Unknown applicants are ignored; a member is asked to refresh instead.
    Receive(MessageBuilder(99).U32(12345).Bytes());
    EXPECT_EQ(me.m_cTeam.ApplicantCount(), 1);
    me.m_cTeam.m_nFigure = 1;
    Receive(request);
    EXPECT_EQ(Sent().back(), MessageBuilder(78).U32(kOwnId).Bytes());
}

TEST_F(TeamTest, InvitationsFollowTheTeamAutomation)
{
    KPlayer& me = Me();
    KAutoPlay& autoPlay = me.m_cAutoPlay;
    const std::string invitation = MessageBuilder::Variable(122).I32(500).Raw("Lan").Bytes();
    // The automation setting gates the others: at 0 the player is asked even with both accept
    // settings on and "Lan" listed, as in the last row. A listed captain must match the name in
    // the message.
    struct Case
    {
        int automation, refuse, acceptAll, acceptListed, inTeam;
        const char* listed;
        int answer;   // -1 shown to the player
    } cases[] = {
        {1, 1, 1, 0, 0, "", 0},     // refused at once, before accept-all
        {0, 1, 0, 0, 0, "", -1},    // without the automation the player answers
        {1, 0, 1, 0, 0, "", 1},
        {1, 0, 1, 0, 1, "", -1},    // accept-all only outside a team
        {1, 0, 0, 1, 1, "Lan", 1},  // the listed captain, also in a team
        {1, 0, 0, 1, 0, "Other", -1},
        {0, 0, 1, 1, 0, "Lan", -1},
    };
    for (const Case& c : cases)
    {
        // All settings are written on each pass, because the cases share one player and a value
        // left from one row would decide the next.
        autoPlay.Setting(APS_TEAM_AUTOMATION, c.automation, 0, 0);
        autoPlay.Setting(APS_ACCEPT_ALL, c.acceptAll, 0, 0);
        autoPlay.Setting(APS_ACCEPT_LISTED, c.acceptListed, 0, 0);
        autoPlay.Setting(APS_PARTY_NAME, reinterpret_cast<intptr_t>(c.listed), 4, 0);
        me.m_cTeam.SetRefuseInvite(c.refuse);
        me.m_cTeam.m_nFlag = c.inTeam;
        m_Link.ClearSent();
        m_Callback.Clear();
        Receive(invitation);
        if (c.answer < 0)
        {
            EXPECT_TRUE(Sent().empty());
            auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
            ASSERT_EQ(messages.size(), 1u);
            const KUiSystemMessage message = messages[0].As<KUiSystemMessage>(0);
            EXPECT_EQ(message.szText, tq::Tcvn3(u8"Đội trưởng [Lan] gửi lời mời gia nhập tổ đội đến bạn"));
            EXPECT_EQ(message.btKind, SMK_TEAM_INVITE);
            EXPECT_EQ(message.btDataLen, 52);
            // An invitation carries the captain's id 500 in nNpcIndex and leaves uNpcId at 0, the
            // reverse of an applicant's data.
            const KUiNpcRef data = messages[0].As<KUiNpcRef>(1);
            EXPECT_STREQ(data.szName, "Lan");
            EXPECT_EQ(data.uNpcId, 0u);
            EXPECT_EQ(data.nNpcIndex, 500);
        }
        else
        {
            // An automatic answer goes out alone: one frame, 1 to accept or 0 to refuse, and no
            // message on screen.
            ASSERT_EQ(Sent().size(), 1u) << c.automation << c.refuse << c.acceptAll << c.acceptListed;
            EXPECT_EQ(WithoutTick(Sent()[0], 10), MessageBuilder(106).U8(c.answer).I32(500).I32(kDwId).I32(0).Bytes());
            EXPECT_TRUE(Notices(CORENOTIFY_SYSTEM_MESSAGE).empty());
        }
    }
}

TEST_F(TeamTest, InvitationNamesAreBounded)
{
    // A name longer than the field, and a length that claims nothing.
    Me().m_cAutoPlay.Setting(APS_TEAM_AUTOMATION, 0, 0, 0);
    // With the automation off both invitations are shown, so the names can be read from the
    // notices. Sixty characters are cut to 31, and an invitation without a name still appears,
    // with an empty one.
    Receive(MessageBuilder::Variable(122).I32(500).Raw(std::string(60, 'x')).Bytes());
    Receive(MessageBuilder::Variable(122).I32(500).Bytes());
    auto messages = Notices(CORENOTIFY_SYSTEM_MESSAGE);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(std::string(messages[0].As<KUiNpcRef>(1).szName), std::string(31, 'x'));
    EXPECT_STREQ(messages[1].As<KUiNpcRef>(1).szName, "");
}

TEST_F(TeamTest, DeletingAMemberCompactsTheSlots)
{
    KTeam& team = g_Team[0];
    team.CreateTeam(kOwnId, "Hero", 70, 5, 1, 3, 1, 44);
    // The values derive from the id, so each array shows whose data it holds after the shift: 303
    // gets level 13, map 303, faction 3 and skill 1303.
    for (int id : {301, 302, 303, 304})
        team.AddMember(id, ("M" + std::to_string(id)).c_str(), id - 290, id, id - 300, id + 1000);
    team.DeleteMember(302);   // slot 2 of 4
    EXPECT_EQ(team.m_nMemNum, 3);
    const int ids[] = {301, 303, 304, -1, -1, -1, -1};
    for (int i = 0; i < KTeam::MAX_MEMBER; ++i)
        EXPECT_EQ(team.m_nMember[i], ids[i]) << i;
    // 303 moves from index 3 to 2 and 304 from 4 to 3, in each array alike. Index 4, now unused,
    // is reset, with -1 for faction and skill.
    EXPECT_STREQ(team.m_szName[2], "M303");
    EXPECT_EQ(team.m_nLevel[2], 13);
    EXPECT_EQ(team.m_nMap[2], 303);
    EXPECT_EQ(team.m_nFaction[2], 3);
    EXPECT_EQ(team.m_nSkill[2], 1303);
    EXPECT_STREQ(team.m_szName[3], "M304");
    EXPECT_STREQ(team.m_szName[4], "");
    EXPECT_EQ(team.m_nLevel[4], 0);
    EXPECT_EQ(team.m_nFaction[4], -1);
    EXPECT_EQ(team.m_nSkill[4], -1);
    // Both searches give an index into m_nMember, which leaves out the captain. Since -1 marks an
    // empty place there, a search for -1 must not match one.
    EXPECT_EQ(team.FindFreeMemberNo(), 3);
    EXPECT_EQ(team.FindMemberNo(304), 2);
    EXPECT_EQ(team.FindMemberNo(-1), -1);
    // The captain's id ends the team.
    team.DeleteMember(kOwnId);
    EXPECT_EQ(team.m_nCaptain, -1);
    EXPECT_EQ(team.m_nMemNum, 0);
    EXPECT_EQ(team.m_nMode, 1);
}

TEST_F(TeamTest, TeamListAndSummary)
{
    KTeam& team = g_Team[0];
    KUiTeamPlayer list[8] = {};
    EXPECT_EQ(team.GetInfo(list, 8), 0);   // no captain
    team.CreateTeam(kOwnId, "Hero", 70, 5, 1, 3, 1, 44);
    team.AddMember(kOtherId, "Mira", 33, 1, 2, 55);
    team.AddMember(600, "Far", 20, 2, 4, 66);
    team.AddMember(601, "Away", 21, 2, 5, 67);
    // The result is the number of people, captain included, even when nothing can be written. A
    // list is filled only if it holds them all, so 3 entries for 4 people stay untouched.
    EXPECT_EQ(team.GetInfo(nullptr, 0), 4);
    EXPECT_EQ(team.GetInfo(list, 3), 4);
    EXPECT_STREQ(list[0].szName, "");   // too small: nothing written
    // Mira is in view, so her life, mana and experience values are read from her npc; faction 2
    // and skill 55 are those given to AddMember.
    Npc[m_nOther].m_nCurLife = 120;
    Npc[m_nOther].m_nCurLifeMax = 200;
    Npc[m_nOther].m_nCurMana = 30;
    Npc[m_nOther].m_nCurManaMax = 40;
    Npc[m_nOther].m_nPlayerValue1 = 7;
    Npc[m_nOther].m_nPlayerValue2 = 8;
    Npc[m_nOwn].m_nCurCamp = 3;
    ASSERT_EQ(team.GetInfo(list, 8), 4);
    EXPECT_STREQ(list[0].szName, "Hero");
    EXPECT_EQ(list[0].uPlayerId, kOwnId);
    EXPECT_EQ(list[0].nNpcIndex, m_nOwn);
    EXPECT_EQ(list[1].nNpcIndex, m_nOther);
    EXPECT_EQ(list[1].nLevel, 33);
    EXPECT_EQ(list[1].nFaction, 2);
    EXPECT_EQ(list[1].nSkillId, 55);
    EXPECT_EQ(list[1].nLife, 120);
    EXPECT_EQ(list[1].nManaMax, 40);
    EXPECT_EQ(list[1].nExp, 7);
    EXPECT_EQ(list[1].nExpNeeded, 8);
    EXPECT_EQ(list[1].nNameColour, 3);
    // Out of view: full bars.
    EXPECT_EQ(list[2].nNpcIndex, 0);
    EXPECT_EQ(list[2].nLife, 100);
    EXPECT_EQ(list[2].nManaMax, 100);
    EXPECT_EQ(list[2].nExp, 0);
    EXPECT_EQ(list[2].nExpNeeded, 100);
    EXPECT_STREQ(list[3].szName, "Away");

    KPlayerTeam& part = Me().m_cTeam;
    KUiTeamSummary summary;
    // g_Team[0] is already filled, but the player's own m_nFlag is still 0 and decides: the
    // summary reports no team.
    EXPECT_EQ(part.GetInfo(&summary), 0);
    EXPECT_EQ(summary.btRole, 0);
    EXPECT_EQ(summary.nMode, -1);
    EXPECT_EQ(summary.nTeamId, -1);
    part.m_nFlag = 1;
    part.m_Applicant[5].dwId = 9;
    team.m_nOpen = 1;
    EXPECT_EQ(part.GetInfo(&summary), 1);
    EXPECT_EQ(summary.btRole, 1);
    EXPECT_EQ(summary.btPersons, 4);
    EXPECT_EQ(summary.btApplicants, 1);
    EXPECT_EQ(summary.btOpen, 1);
    EXPECT_EQ(summary.nMode, 1);
    EXPECT_EQ(summary.nTeamId, 5);
    // The limit of 2 comes from leadership level 1 and stands beside 4 persons, since the team was
    // built by hand without that check.
    EXPECT_EQ(summary.nMemberLimit, 2);
    EXPECT_EQ(summary.uOwnId, kOwnId);
    part.UpdateInterface();
    auto notes = m_Callback.Notices();
    ASSERT_GE(notes.size(), 2u);
    // Reading from the end ignores notices recorded earlier and fixes the order: the team first,
    // then the bar.
    EXPECT_EQ(notes[notes.size() - 2].n[0], CORENOTIFY_TEAM);
    EXPECT_EQ(notes.back().n, (std::vector<long long>{CORENOTIFY_TEAM_BAR, 1, 1}));
}

TEST_F(TeamTest, WaitsRunOutFrameByFrame)
{
    KPlayer& me = Me();
    KPlayerTeam& part = me.m_cTeam;
    // A wait of 2 falls to 1 after one frame, and two frames later the application is forgotten.
    part.m_dwApplyCaptain = kOtherId;
    part.m_nApplyWait = 2;
    me.Activate();
    EXPECT_EQ(part.m_nApplyWait, 1);
    me.Activate();
    me.Activate();
    EXPECT_EQ(part.m_dwApplyCaptain, 0u);
    // A captain who disappears ends the application at once.
    part.m_dwApplyCaptain = 4444;
    part.m_nApplyWait = 100;
    me.Activate();
    EXPECT_EQ(part.m_dwApplyCaptain, 0u);

    // Applicants stay while they are near and their wait lasts.
    JoinTeam(true, {});
    // Fields are id, wait, level and name. Mira is in view with 2 frames left; 4444 is not, so it
    // goes on the first Activate despite its 50.
    part.m_Applicant[0] = {kOtherId, 2, 33, "Mira"};
    part.m_Applicant[1] = {4444, 50, 10, "Gone"};
    me.Activate();
    EXPECT_EQ(part.m_Applicant[0].dwId, kOtherId);
    EXPECT_EQ(part.m_Applicant[1].dwId, 0u);
    // The count covers the whole test: the end of the player's own application gave no team
    // notice, and dropping an applicant gives one.
    EXPECT_EQ(Notices(CORENOTIFY_TEAM).size(), 1u);
    // Two more frames use up the remaining wait, and Mira is dropped although she is still in
    // view.
    me.Activate();
    me.Activate();
    EXPECT_EQ(part.m_Applicant[0].dwId, 0u);
}
}
