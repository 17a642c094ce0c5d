/*
 * Tests the team management window: its leadership texts, the member and nearby lists, which
 * buttons a role may use, and the operations the buttons send. Each test prepares the team and
 * leadership records in the fixture, opens the window by its id and then selects lines or clicks.
 * The scripted core records operations without carrying them out, so a changed team reaches an
 * open window only when the test changes the fixture and dispatches the team notification.
 */
#include "TeamFixture.h"

#include <cstring>

#include "CoreNotify.h"
#include "KClientCallback.h"
#include "LaunchGlobals.h"
#include "Social/KUiTeamManage.h"
#include "TextBytes.h"

namespace
{
class TeamWindow : public tq::TeamTest
{
protected:
    void SetUp() override
    {
        TeamTest::SetUp();
        // The role name is a global of the client. The whole array is saved, and TearDown puts it
        // back so that later tests see the former name.
        std::memcpy(m_szSavedRole, g_RoleName, sizeof m_szSavedRole);
        std::snprintf(g_RoleName, sizeof g_RoleName, "Hero");
        // Lan's faction 20 is deliberately one the window does not know, which the line formatting
        // has to cope with.
        nearby = {Player("Mai", 3001, 95, 2), Player("Lan", 3002, 12, 20)};
    }
    void TearDown() override
    {
        KUiTeamManage::CloseWindow();
        std::memcpy(g_RoleName, m_szSavedRole, sizeof m_szSavedRole);
        TeamTest::TearDown();
    }
    KUiTeamManage* Open()
    {
        // Goes through the window registry, which works because the base fixture has registered
        // the social windows.
        UiOpenWindow(UIW_TEAM_MANAGE, true);
        return KUiTeamManage::GetIfVisible();
    }
    static std::string Text(KWndText& text)
    {
        char sz[128] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    static void Click(KUiTeamManage* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }

    char m_szSavedRole[sizeof g_RoleName] = {};
};
}

TEST_F(TeamWindow, ShowsTheLeadershipLevelWithItsProgressOrMax)
{
    struct Case
    {
        int nLevel, nExp, nNeeded;
        const char* pszText;
    };
    // The percentage is cut, not rounded: 119 * 100 / 120 is 99.17 and shows 99. Level 100 shows
    // MAX whatever the experience, and a need of zero shows 0% instead of dividing by it.
    const Case cases[] = {
        {5, 30, 120, u8"Tài lãnh đạo: 5 (25%)"},
        {5, 119, 120, u8"Tài lãnh đạo: 5 (99%)"},
        {100, 30, 120, u8"Tài lãnh đạo: 100 (MAX)"},
        {7, 10, 0, u8"Tài lãnh đạo: 7 (0%)"},
    };
    for (const Case& c : cases)
    {
        // The last value, 6, is the team size limit that the second text shows.
        leadership = {c.nLevel, c.nExp, c.nNeeded, 6};
        KUiTeamManage* pWnd = Open();
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ(tq::Tcvn3(c.pszText), Text(*pWnd->GetLeaderAbility())) << c.nLevel << " " << c.nExp;
        EXPECT_EQ(tq::Tcvn3(u8"Giới hạn tổ đội: 6 người"), Text(*pWnd->GetLeaderTeamSize()));
        // Closed so that the next case reads its own leadership record on opening.
        KUiTeamManage::CloseWindow();
    }
}

TEST_F(TeamWindow, LinesCarryTheGroupedOrSignedLevelAndTheFactionAtAFixedWidth)
{
    struct Case
    {
        int n, nLevel, nFaction;
        bool bNearby;
        std::string line;
    };
    const Case cases[] = {
        {1, 1234, 2, false, "1  Mai" + std::string(10, ' ') + "1.234  " + tq::Tcvn3(u8"ĐM")},
        {2, 95, 0, true, "2  Mai" + std::string(15, ' ') + "+95    TL"},
        {3, 95, 0, false, "3  Mai" + std::string(13, ' ') + "95  TL"},
        {1, 0, 14, true, "1  Mai" + std::string(17, ' ') + "0    " + tq::Tcvn3(u8"BĐ")},
        {1, -1500, 1, true, "1  Mai" + std::string(12, ' ') + "-1.500    TV"},
        {1, 1234567, 20, true, "1  Mai" + std::string(9, ' ') + "1.234.567    !!"},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case, because FormatLine may write to the one it is given.
        KUiTeamPlayer player = Player("Mai", 1, c.nLevel, c.nFaction);
        EXPECT_EQ(c.line, KUiTeamManage::FormatLine(c.n, player, c.bNearby)) << c.nLevel;
    }
    KUiTeamPlayer unknown = Player("Mai", 1, 1, 20);
    KUiTeamManage::FormatLine(1, unknown, false);
    EXPECT_EQ(15, unknown.nFaction) << "an unknown faction is set to 15 in the record";

    // 3 + 31 + 1 + 2 + 2 makes 39 characters, past the 25 of a member's line. The line is then
    // neither padded nor cut.
    KUiTeamPlayer longName = Player(std::string(31, 'A').c_str(), 1, 5, 0);
    EXPECT_EQ("1  " + std::string(31, 'A') + "5  TL", KUiTeamManage::FormatLine(1, longName, false))
        << "no spaces when the parts reach the width";
}

TEST_F(TeamWindow, FillsMembersAndNearbyPlayersWithTheInvitationColumn)
{
    MakeTeam({Player("Hero", 2001, 1234, 1), Player("Mai", 3001, 40, 2)}, true, 2001);
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    const std::vector<std::string> lines = Lines(pWnd->GetMemberList());
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(0u, lines[0].find("1  Hero"));
    EXPECT_NE(std::string::npos, lines[0].find("1.234  TV"));
    EXPECT_EQ(2u, Lines(pWnd->GetNearbyList()).size());
    // The invitation column has one line for each nearby player, so the same index means the same
    // player in both lists.
    EXPECT_EQ(std::vector<std::string>(2, tq::Tcvn3(u8" mời nhóm")), Lines(pWnd->GetNearbyActionList()));
    EXPECT_NE(std::string::npos, Lines(pWnd->GetNearbyList())[1].find("+12    !!"));
}

TEST_F(TeamWindow, TheButtonsFollowTheRole)
{
    struct Case
    {
        bool bInTeam, bCaptain, bOpen;
        bool bLeaveShown, bLeaveEnabled, bDismissShown, bChecked;
    };
    // Without a team the leave button shows but is disabled; a member may use it, and a captain
    // sees the dismiss button instead. The box is checked only for a captain whose team is open,
    // not for a member of an open team.
    const Case cases[] = {
        {false, false, false, true, false, false, false},
        {true, false, true, true, true, false, false},
        {true, true, true, false, false, true, true},
        {true, true, false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        if (c.bInTeam)
            MakeTeam({Player("Hero", 2001, 10, 1), Player("Mai", 3001, 40, 2)}, c.bCaptain, 2001);
        else
            MakeTeam({}, false, 2001);
        // Set after MakeTeam, which clears the whole summary.
        summary.btOpen = c.bOpen ? 1 : 0;
        KUiTeamManage* pWnd = Open();
        ASSERT_NE(nullptr, pWnd);
        EXPECT_EQ(c.bLeaveShown, pWnd->GetLeave()->IsVisible() != 0) << c.bInTeam << c.bCaptain;
        // For a captain the leave button is hidden, and its enabled state is not looked at.
        if (c.bLeaveShown)
        {
            EXPECT_EQ(c.bLeaveEnabled, pWnd->GetLeave()->IsEnabled() != 0) << c.bInTeam << c.bCaptain;
        }
        EXPECT_EQ(c.bDismissShown, pWnd->GetDismiss()->IsVisible() != 0) << c.bInTeam << c.bCaptain;
        EXPECT_EQ(c.bChecked, pWnd->GetCloseTeam()->IsButtonChecked() != 0) << c.bInTeam << c.bCaptain;
        EXPECT_FALSE(pWnd->GetInvite()->IsEnabled()) << "nothing selected yet";
        KUiTeamManage::CloseWindow();
    }
}

TEST_F(TeamWindow, TheCaptainKicksAndAppointsOthersButNotHimself)
{
    MakeTeam({Player("Hero", 2001, 10, 1), Player("Mai", 3001, 40, 2)}, true, 2001);
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    pWnd->GetMemberList()->SetCurSel(0);
    EXPECT_FALSE(pWnd->GetKick()->IsEnabled());
    EXPECT_FALSE(pWnd->GetAppoint()->IsEnabled());
    pWnd->GetMemberList()->SetCurSel(1);
    EXPECT_TRUE(pWnd->GetKick()->IsEnabled());
    EXPECT_TRUE(pWnd->GetAppoint()->IsEnabled());
    TakeTeamOperations();
    // The core does not carry out the kick, so Mai stays in the list and selected, and the
    // appointment still names her.
    Click(pWnd, pWnd->GetKick());
    Click(pWnd, pWnd->GetAppoint());
    Click(pWnd, pWnd->GetDismiss());
    Click(pWnd, pWnd->GetCloseTeam());
    EXPECT_EQ((std::vector<std::string>{"9 Mai 0", "7 Mai 0", "10 - 0", "10 - 0"}), TakeTeamOperations());
}

TEST_F(TeamWindow, AMemberKicksNobodyAndCannotInvite)
{
    // The captain comes first in the list, so here Mai leads and Hero is the member.
    MakeTeam({Player("Mai", 3001, 40, 2), Player("Hero", 2001, 10, 1)}, false, 2001);
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    pWnd->GetMemberList()->SetCurSel(0);
    EXPECT_FALSE(pWnd->GetKick()->IsEnabled());
    pWnd->GetNearbyList()->SetCurSel(1);
    EXPECT_FALSE(pWnd->GetInvite()->IsEnabled());
    TakeTeamOperations();
    // Selecting in the invitation column is itself an invitation for those who may invite. For a
    // member it must send nothing, which the list of operations below confirms.
    pWnd->GetNearbyActionList()->SetCurSel(1);
    EXPECT_FALSE(pWnd->GetInvite()->IsEnabled());
    Click(pWnd, pWnd->GetCloseTeam());
    EXPECT_EQ((std::vector<std::string>{"11 - 1"}), TakeTeamOperations()) << "no invitation, only opening a team";
}

TEST_F(TeamWindow, InvitingCreatesATeamOrOpensTheOwnFirst)
{
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    pWnd->GetNearbyList()->SetCurSel(1);
    EXPECT_TRUE(pWnd->GetInvite()->IsEnabled());
    TakeTeamOperations();
    Click(pWnd, pWnd->GetInvite());
    // The team has to exist before anyone is invited to it, so operation 6 goes out ahead of
    // invitation 8.
    EXPECT_EQ((std::vector<std::string>{"6 - 0", "8 Lan 0"}), TakeTeamOperations());

    MakeTeam({Player("Hero", 2001, 10, 1)}, true, 2001);
    // The open window learns of the new team from the notification; changing the fixture alone
    // would leave it in the state without a team.
    g_DispatchCoreNotify(CORENOTIFY_TEAM, reinterpret_cast<intptr_t>(&summary), 0);
    // MakeTeam leaves the team closed, so it is opened with 11 before Mai is invited.
    pWnd->GetNearbyActionList()->SetCurSel(0);
    EXPECT_EQ((std::vector<std::string>{"11 - 1", "8 Mai 0"}), TakeTeamOperations())
        << "the invitation column invites at once";
}

TEST_F(TeamWindow, ATeamLargerThanItsSummaryIsAskedForOnceMore)
{
    MakeTeam({Player("Hero", 2001, 10, 1), Player("Mai", 3001, 40, 2), Player("Lan", 3002, 12, 3)}, true, 2001);
    // One fewer than the core holds. Two places get the answer 3 and no records, and the second
    // query, with enough room, brings all three.
    summary.btPersons = 2;
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(2, nMemberQueries);
    EXPECT_EQ(3u, Lines(pWnd->GetMemberList()).size());
}

TEST_F(TeamWindow, TheTeamNotificationRefreshesTheWindowAndTheTeamChannel)
{
    // Static because the hooks are plain function pointers, whose lambdas cannot capture. It
    // outlives the test, so it is cleared first; the base fixture restores the hooks.
    static std::vector<std::string> s_Channels;
    s_Channels.clear();
    g_UiChatHooks.pfnSubscribeAutoChannels = [] { s_Channels.push_back("subscribe"); };
    g_UiChatHooks.pfnRemoveChannelOfKind = [](int nKind) { s_Channels.push_back("remove " + std::to_string(nKind)); };
    KUiTeamManage* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(Lines(pWnd->GetMemberList()).empty());

    MakeTeam({Player("Hero", 2001, 10, 1), Player("Mai", 3001, 40, 2)}, true, 2001);
    g_DispatchCoreNotify(CORENOTIFY_TEAM, reinterpret_cast<intptr_t>(&summary), 0);
    EXPECT_EQ(2u, Lines(pWnd->GetMemberList()).size());
    MakeTeam({}, false, 2001);
    // The end of a team comes without a summary record, so the window has to cope with zero here.
    g_DispatchCoreNotify(CORENOTIFY_TEAM, 0, 0);
    EXPECT_TRUE(Lines(pWnd->GetMemberList()).empty());
    // Gaining a team subscribes to the channels once and losing it removes the one of kind 0. The
    // opening without a team added nothing.
    EXPECT_EQ((std::vector<std::string>{"subscribe", "remove 0"}), s_Channels);
    UiOpenWindow(UIW_TEAM_MANAGE, true);
    UiCloseWindow(UIW_TEAM_MANAGE, false);
    EXPECT_EQ(nullptr, KUiTeamManage::GetIfVisible());
}
