#include "WindowsTest.h"

#include "BlacklistNotify.h"
#include "Dialogs/KUiInformation.h"
#include "KIniFile.h"
#include "PopupMenu.h"
#include "Social/KUiChatCentre.h"
#include "Social/ServerNotify.h"
#include "TextBytes.h"
#include "UiLayout.h"
#include "UiMessages.h"

namespace
{
class ChatCentre : public tq::WindowsTest
{
protected:
    ChatCentre() : WindowsTest(200000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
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
        WindowsTest::TearDown();
    }

    int Sounds() const
    {
        int n = 0;
        for (const auto& call : core.Calls(tq::CoreShellSlot::OperationRequest))
            n += call.n[0] == COP_PLAY_UI_SOUND;
        return n;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int n = 0; n < pWnd->GetRowCount(); ++n)
            rows.push_back(std::string(pWnd->GetRow(n).szName) + (pWnd->GetRow(n).uColor ? " off" : " on"));
        return rows;
    }

    KUiChatCentre* pWnd = nullptr;
    const std::string friends = tq::Tcvn3(u8"Hảo hữu");
};

TEST_F(ChatCentre, IsBuiltWithTheTwoServerUnits)
{
    EXPECT_EQ(2, pWnd->GetUnitCount());
    EXPECT_EQ(0, KUiChatCentre::FindUnit(friends.c_str()));
    EXPECT_EQ(1, KUiChatCentre::FindUnit(tq::Tcvn3(u8"Cừu nhân").c_str()));
    EXPECT_EQ(-1, KUiChatCentre::FindAddinUnit(friends.c_str()));
    EXPECT_EQ(-1, KUiChatCentre::DeleteUnit(friends.c_str()));
    EXPECT_EQ(2, g_ServerNotify.GetBoundUnitCount());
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
}

TEST_F(ChatCentre, GroupBoxesAndTheDefaultGroupsMenu)
{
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
        KUiChatCentre::RefreshUnits();
        EXPECT_FALSE(pWnd->GetUnit(0).HasMember("pal"));
    }
    const auto packets = Packets();
    int nRequests = 0;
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
}
