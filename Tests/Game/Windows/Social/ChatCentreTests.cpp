/*
 * Drives the chat centre window through its static calls, window messages and server callbacks,
 * and checks the units, groups, rows, sounds and packets that result. The fixture opens a hidden
 * window over a fake core for each test; units 0 and 1 are the server's friends and enemies, and a
 * unit added later takes index 2. Window, hook tables, black list and list-request turn are shared
 * program state, so TearDown closes or resets them. Checks on recorded calls clear the core first,
 * so that earlier traffic is not counted.
 */
#include "WindowsTest.h"

#include "BlackList.h"
#include "BlacklistNotify.h"
#include "CoreNotify.h"
#include "KClientCallback.h"
#include "KUiSystemMessage.h"
#include "Dialogs/KUiInformation.h"
#include "KIniFile.h"
#include "PopupMenu.h"
#include "Social/KUiChatCentre.h"
#include "Social/ServerNotify.h"
#include "Social/SocialWindowHooks.h"
#include "TextBytes.h"
#include "UiLayout.h"
#include "UiChatHooks.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"

namespace
{
class ChatCentre : public tq::WindowsTest
{
protected:
    ChatCentre() : WindowsTest(200000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        // Both hook tables are copied before the social windows are registered, so TearDown can
        // restore the state from before registration.
        m_SavedChatHooks = g_UiChatHooks;
        m_SavedScriptHooks = g_UiScriptHooks;
        g_RegisterSocialWindows();
        // Reset before the window binds its two units: each announced unit moves the turn on, and
        // a leftover turn would shift which announcement asks for the list.
        g_FriendListRequestTurn = 0;
        pWnd = KUiChatCentre::OpenWindow(false);
        ASSERT_NE(nullptr, pWnd);
    }
    void TearDown() override
    {
        KUiInformation::Close();
        g_ClosePopupMenu();
        KUiChatCentre::CloseWindow(true);
        g_FriendListRequestTurn = 0;
        g_ClearBlackList();
        g_UiChatHooks = m_SavedChatHooks;
        g_UiScriptHooks = m_SavedScriptHooks;
        WindowsTest::TearDown();
    }

    int Sounds() const
    {
        int n = 0;
        for (const auto& call : core.Calls(tq::CoreShellSlot::OperationRequest))
            n += call.n[0] == COP_PLAY_UI_SOUND;
        return n;
    }
    // A row of colour 0 is read as online and one of any other colour as offline, so "c on" means
    // that row c has uColor 0.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int n = 0; n < pWnd->GetRowCount(); ++n)
            rows.push_back(std::string(pWnd->GetRow(n).szName) + (pWnd->GetRow(n).uColor ? " off" : " on"));
        return rows;
    }

    KUiChatCentre* pWnd = nullptr;
    KUiChatHooks m_SavedChatHooks = {};
    KUiScriptHooks m_SavedScriptHooks = {};
    const std::string friends = tq::Tcvn3(u8"Hảo hữu");
};

TEST_F(ChatCentre, IsBuiltWithTheTwoServerUnits)
{
    EXPECT_EQ(2, pWnd->GetUnitCount());
    EXPECT_EQ(0, KUiChatCentre::FindUnit(friends.c_str()));
    EXPECT_EQ(1, KUiChatCentre::FindUnit(tq::Tcvn3(u8"Cừu nhân").c_str()));
    EXPECT_EQ(-1, KUiChatCentre::FindAddinUnit(friends.c_str()));
    // A server unit cannot be deleted and gives -1, while deleting an added unit gives its index.
    EXPECT_EQ(-1, KUiChatCentre::DeleteUnit(friends.c_str()));
    EXPECT_EQ(2, g_ServerNotify.GetBoundUnitCount());
}

// Stands at namespace scope because the lambda put into the window table captures nothing and can
// reach only static storage.
int s_nNearbyOpened = 0;

TEST_F(ChatCentre, TheLayoutStacksTheGroupButtonsAndFindOpensTheNearbyPlayers)
{
    int x0 = 0, y0 = 0, x = 0, y = 0, nWidth = 0, nHeight = 0;
    pWnd->GetGroupButton(0).GetPosition(&x0, &y0);
    pWnd->GetGroupButton(0).GetSize(&nWidth, &nHeight);
    ASSERT_GT(nHeight, 0) << "the layout is loaded";
    pWnd->GetGroupButton(9).GetPosition(&x, &y);
    EXPECT_EQ(x0, x);
    EXPECT_EQ(y0 + 9 * nHeight, y);

    s_nNearbyOpened = 0;
    g_UiShellWindows[UIW_SEL_PLAYER_NEARBY].pfnOpen = [](int bShow) { s_nNearbyOpened += bShow; };
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetFindButton()), 0);
    EXPECT_EQ(1, s_nNearbyOpened);
    // SetUp opened the window hidden, so it has to be shown first, or the check after the close
    // click would hold without that click.
    KUiChatCentre::OpenWindow(true);
    pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetCloseButton()), 0);
    EXPECT_EQ(nullptr, KUiChatCentre::GetIfVisible());
}

TEST_F(ChatCentre, OnAn800x600ScreenTheWindowStandsAt650And135)
{
    KUiChatCentre::CloseWindow(true);
    g_nScreenWidth = 800;
    g_nScreenHeight = 600;
    pWnd = KUiChatCentre::OpenWindow(false);
    // The larger size is set again before the assertion, because a failed ASSERT returns from the
    // test at once and would leave 800 by 600 in these globals.
    g_nScreenWidth = 1024;
    g_nScreenHeight = 768;
    ASSERT_NE(nullptr, pWnd);
    int x = 0, y = 0;
    pWnd->GetPosition(&x, &y);
    EXPECT_EQ(650, x);
    EXPECT_EQ(135, y);
}

TEST_F(ChatCentre, FriendsAndTheBlackListAreFriendsButEnemiesAreNot)
{
    ASSERT_EQ(2, KUiChatCentre::AddUnit(g_pszBlackListUnit, &g_AddinNotify));
    KUiChatCentre::AddUnitMember(0, "pal", "");
    KUiChatCentre::AddUnitMember(1, "foe", "");
    KUiChatCentre::AddUnitMember(2, "pest", "note");
    EXPECT_TRUE(KUiChatCentre::IsFriend("pal"));
    EXPECT_TRUE(KUiChatCentre::IsFriend("pest"));
    EXPECT_FALSE(KUiChatCentre::IsFriend("foe"));
    EXPECT_FALSE(KUiChatCentre::IsFriend(""));
    EXPECT_EQ(1, KUiChatCentre::FindServerUnitByMember("foe"));
    // pest sits in unit 2, an added one, and this search covers only the server units, so it
    // misses a member that IsFriend finds.
    EXPECT_EQ(-1, KUiChatCentre::FindServerUnitByMember("pest"));
    EXPECT_EQ(2, KUiChatCentre::DeleteUnit(g_pszBlackListUnit));
}

TEST_F(ChatCentre, AMemberComingOnlineStandsAboveTheOfflineOnesWithASound)
{
    for (const char* member : {"c", "a", "b"})
        KUiChatCentre::AddUnitMember(0, member, "");
    EXPECT_EQ((std::vector<std::string>{"a off", "b off", "c off"}), Rows());
    EXPECT_EQ(g_ParseColorString("0,135,133"), pWnd->GetRow(0).uColor);
    core.Clear();
    EXPECT_TRUE(KUiChatCentre::SetUnitMemberStatus(0, "c", 1));
    EXPECT_EQ((std::vector<std::string>{"c on", "a off", "b off"}), Rows());
    EXPECT_EQ(1, Sounds());
    core.Clear();
    KUiChatCentre::SetUnitMemberStatus(0, "c", 0);
    EXPECT_EQ(0, Sounds());
    EXPECT_EQ((std::vector<std::string>{"a off", "b off", "c off"}), Rows());

    // A member moved into a group made for it: the group's button is there and the rows follow.
    KUiChatCentre::AddUnitMember(0, "a", "later");
    EXPECT_TRUE(pWnd->IsGroupPresent(1));
    // The window still shows the default group, so a drops out of the rows though it stays in the
    // unit.
    EXPECT_EQ((std::vector<std::string>{"b off", "c off"}), Rows());
}

TEST_F(ChatCentre, GroupBoxesAndTheDefaultGroupsMenu)
{
    // Groups 1 to 9 fill the nine slots beside the default group without a box; the tenth finds no
    // slot and raises one.
    for (int n = 1; n <= 9; ++n)
        KUiChatCentre::AddUnitGroup(0, ("group" + std::to_string(n)).c_str());
    EXPECT_EQ(nullptr, KUiInformation::GetIfVisible());
    KUiChatCentre::AddUnitGroup(0, "tenth");
    EXPECT_NE(nullptr, KUiInformation::GetIfVisible());
    KUiInformation::Close();
    KUiChatCentre::AddUnitGroup(0, "");
    EXPECT_NE(nullptr, KUiInformation::GetIfVisible()) << "the default group takes no name";
    KUiInformation::Close();

    // Re-adding a present member to an existing group moves it without a box.
    KUiChatCentre::AddUnitMember(0, "pal", "group2");
    KUiChatCentre::AddUnitMember(0, "pal", "group3");
    KUiChatCentre::AddUnitMember(0, "pal", "");
    EXPECT_EQ(nullptr, KUiInformation::GetIfVisible());
    EXPECT_STREQ("", pWnd->GetUnit(0).GetMemberGroup("pal"));

    pWnd->WndProc(UIMSG_BUTTON_RCLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetGroupButton(0)), 0);
    ASSERT_NE(nullptr, g_GetPopupMenu());
    // The default group offers a single menu item, against three for a named group such as slot 4.
    EXPECT_EQ(1, g_GetPopupMenu()->nNumItem);
    pWnd->WndProc(UIMSG_BUTTON_RCLICK, reinterpret_cast<std::uintptr_t>(&pWnd->GetGroupButton(4)), 0);
    ASSERT_NE(nullptr, g_GetPopupMenu());
    EXPECT_EQ(3, g_GetPopupMenu()->nNumItem);
}

TEST_F(ChatCentre, EnteringTheGameAgainAsksForTheListOnce)
{
    core.Clear();
    for (int n = 0; n < 3; ++n)
    {
        KUiChatCentre::AddUnitMember(0, "pal", "g");
        // Refreshing empties the units and announces both again; the two announcements of a round
        // share one request, so three rounds give 3 and not 6.
        KUiChatCentre::RefreshUnits();
        EXPECT_FALSE(pWnd->GetUnit(0).HasMember("pal"));
    }
    const auto packets = Packets();
    int nRequests = 0;
    // The length 7 is passed because the third byte is 0 and would otherwise end the string after
    // two bytes.
    for (const std::string& packet : packets)
        nRequests += packet == std::string("\xFC\x06\x00\x07\x04\xFF\x01", 7);
    EXPECT_EQ(3, nRequests);
}

TEST_F(ChatCentre, TheGroupsOfEveryUnitAreSavedAndLoaded)
{
    KUiChatCentre::AddUnitGroup(0, "near");
    KUiChatCentre::AddUnitGroup(1, "far");
    KIniFile ini;
    EXPECT_EQ(1, KUiChatCentre::SaveGroups(&ini));
    KUiChatCentre::RefreshUnits();
    EXPECT_EQ(-1, pWnd->GetUnit(0).FindGroup("near"));
    EXPECT_EQ(1, KUiChatCentre::LoadGroups(&ini));
    EXPECT_EQ(1, pWnd->GetUnit(0).FindGroup("near"));
    EXPECT_EQ(1, pWnd->GetUnit(1).FindGroup("far"));
}

// The system messages the callback raises.
class MessageKeeper : public KClientCallback
{
public:
    void OnCoreNotify(unsigned uId, intptr_t p1, intptr_t) override
    {
        // p1 is read as a message record only under this id, and the text is copied, so it stays
        // valid after the callback returns.
        if (uId == CORENOTIFY_SYSTEM_MESSAGE)
            texts.push_back(reinterpret_cast<const KUiSystemMessage*>(p1)->szText);
    }
    std::vector<std::string> texts;
};

TEST_F(ChatCentre, TheServersFriendEventsFillTheServerUnits)
{
    MessageKeeper keeper;
    const std::string enemies = tq::Tcvn3(u8"Cừu nhân");
    // An empty unit name means the friends unit; an entry naming a unit that does not exist is
    // dropped.
    keeper.OnFriendEntry("pal", "", "near", 0);
    keeper.OnFriendEntry("foe", enemies.c_str(), "", 1);
    keeper.OnFriendEntry("ghost", "no unit", "", 1);
    EXPECT_STREQ("near", pWnd->GetUnit(0).GetMemberGroup("pal"));
    EXPECT_EQ(1, KUiChatCentre::FindServerUnitByMember("foe"));
    EXPECT_EQ(-1, KUiChatCentre::FindServerUnitByMember("ghost"));

    keeper.texts.clear();
    keeper.OnFriendOnlineState("pal", 1);
    keeper.OnFriendOnlineState("pal", 1);
    keeper.OnFriendOnlineState("foe", 0);
    keeper.OnFriendOnlineState("stranger", 1);
    // Four reports give two messages: the repeated state of pal and the unknown stranger raise
    // none.
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Hảo hữu [pal] lên mạng rồi!"),
                                        tq::Tcvn3(u8"Cừu nhân [foe] rời mạng rồi!")}),
              keeper.texts);

    // An enemy made a friend leaves the enemies; a friend added again goes back to the default group.
    keeper.OnFriendAddResult("foe", 0);
    keeper.OnFriendAddResult("pal", 0);
    EXPECT_EQ(0, KUiChatCentre::FindServerUnitByMember("foe"));
    EXPECT_STREQ("", pWnd->GetUnit(0).GetMemberGroup("pal"));
    // foe was last reported offline, yet is online here: a successful add sets the status to 1 in
    // the friends unit.
    EXPECT_EQ(1, KUiChatCentre::GetUnitMemberStatus(0, "foe"));

    keeper.OnGroupMember(enemies.c_str(), "pal");
    EXPECT_EQ(1, KUiChatCentre::FindServerUnitByMember("pal"));
    core.Clear();
    keeper.OnFriendRemoved("pal");
    EXPECT_EQ(-1, KUiChatCentre::FindServerUnitByMember("pal"));
    ASSERT_EQ(1u, Packets().size());
    EXPECT_EQ(38u, Packets()[0].size());
    EXPECT_EQ(nullptr, KUiInformation::GetIfVisible());
}

TEST_F(ChatCentre, TheBlackListUnitMirrorsTheBlackList)
{
    const int nUnit = KUiChatCentre::AddUnit(g_pszBlackListUnit, &g_BlacklistNotify);
    ASSERT_EQ(2, nUnit);
    // A member's group in this unit is its black list note, so the second entry for pest moves it
    // from loud to rude.
    g_AddBlackList("pest", "loud");
    g_AddBlackList("pest", "rude");
    EXPECT_STREQ("rude", pWnd->GetUnit(nUnit).GetMemberGroup("pest"));
    EXPECT_STREQ("rude", g_GetBlackListNote("pest"));
    EXPECT_TRUE(KUiChatCentre::IsFriend("pest"));

    // The link works from either side: renaming a group rewrites the note, leaving the black list
    // leaves the unit, and deleting the member takes the name off the black list.
    KUiChatCentre::RenameGroup(nUnit, "rude", "noisy");
    EXPECT_STREQ("noisy", g_GetBlackListNote("pest"));
    g_RemoveBlackList("pest");
    EXPECT_FALSE(pWnd->GetUnit(nUnit).HasMember("pest"));
    g_AddBlackList("pest", "");
    KUiChatCentre::DeleteUnitMember(nUnit, "pest", true);
    EXPECT_FALSE(g_IsBlackListed("pest"));
}
}
