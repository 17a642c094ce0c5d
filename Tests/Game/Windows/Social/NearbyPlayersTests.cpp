/*
 * Checks the nearby players window against a fake core that hands out a list of players and
 * records whom an action is aimed at. Opening or refreshing the window asks the core for the
 * players; picking a row puts its name into the edit box, and clicking an action uses the name
 * found there. The layout decides how many action buttons show and what each does, and one test
 * replaces it while the window is open.
 */
#include "WindowsTest.h"

#include <cstdio>
#include <string>
#include <vector>

#include "GameDataCodes.h"
#include "KUiNpcRef.h"
#include "Social/KUiSelPlayerNearby.h"
#include "Social/SocialWindowHooks.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
class NearbyPlayers : public tq::WindowsTest
{
protected:
    NearbyPlayers() : WindowsTest(100000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        g_RegisterSocialWindows();
        // A null buffer asks for the number of players; otherwise at most p1 records are written
        // and their number is returned, so p1 = 1 with two players gives 1. m_Players is read at
        // each call, so a test may change it while the window is open.
        core.AnswerGameData(GDC_ALL_NEARBY_PLAYERS, [this](void* pOut, intptr_t p1, int) {
            KUiNpcRef* pRefs = static_cast<KUiNpcRef*>(pOut);
            if (!pRefs)
                return static_cast<int>(m_Players.size());
            int n = 0;
            for (; n < p1 && n < static_cast<int>(m_Players.size()); ++n)
                pRefs[n] = m_Players[size_t(n)];
            return n;
        });
        core.SetAnswer(tq::CoreShellSlot::OperationRequest, [this](const tq::RecordedCall& call) {
            if (call.n[0] == COP_VIEW_EQUIPMENT)
            {
                // The record is read while the call is still running and kept as text, name then
                // id then index, such as "Mai 3001 7".
                const KUiNpcRef* pRef = reinterpret_cast<const KUiNpcRef*>(call.n[1]);
                m_Viewed.push_back(std::string(pRef->szName) + " " + std::to_string(pRef->uNpcId) + " " +
                                   std::to_string(pRef->nNpcIndex));
            }
            return 0;
        });
    }
    void TearDown() override
    {
        KUiSelPlayerNearby::CloseWindow(true);
        g_UiSchemeLoaders[USL_SEL_PLAYER_NEARBY] = nullptr;
        WindowsTest::TearDown();
    }
    static KUiNpcRef Player(const char* pszName, unsigned uId, int nIndex)
    {
        KUiNpcRef ref = {};
        std::snprintf(ref.szName, sizeof ref.szName, "%s", pszName);
        ref.uNpcId = uId;
        ref.nNpcIndex = nIndex;
        return ref;
    }
    KUiSelPlayerNearby* Open()
    {
        UiOpenWindow(UIW_SEL_PLAYER_NEARBY, true);
        return KUiSelPlayerNearby::GetIfVisible();
    }
    static void Click(KUiSelPlayerNearby* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
    static void Pick(KUiSelPlayerNearby* pWnd, int nIndex)
    {
        pWnd->GetList()->SetCurSel(nIndex);
        pWnd->WndProc(UIMSG_LIST_SEL_CHANGE, reinterpret_cast<std::uintptr_t>(pWnd->GetList()), nIndex);
    }
    static std::string Typed(KUiSelPlayerNearby* pWnd)
    {
        char sz[32] = {};
        pWnd->GetNameEdit()->GetText(sz, sizeof sz, false);
        return sz;
    }

    // The layout again with another action table.
    void LoadActions(const std::string& actions)
    {
        // Each button gets its own section, 28 lower than the one before, so button 2 has Top=94.
        // The file must be written before LoadScheme, which reads it.
        std::string layout = "[Main]\r\nWidth=300\r\nHeight=360\r\n";
        for (int i = 0; i < NEARBY_ACTION_COUNT; ++i)
            layout += "[ActionBtn_" + std::to_string(i) + "]\r\nLeft=200\r\nTop=" + std::to_string(38 + 28 * i) +
                      "\r\nWidth=80\r\nHeight=20\r\n";
        WriteLooseFile("\\Ui\\Ui3\\UiSelPlayerNearby.ini", layout + "[InterPlayerAction]\r\n" + actions);
        KUiSelPlayerNearby::LoadScheme(nullptr);
    }

    std::vector<KUiNpcRef> m_Players = {Player("Mai", 3001, 7), Player("Lan", 3002, 9)};
    std::vector<std::string> m_Viewed;
};
}

TEST_F(NearbyPlayers, ListsTheNearbyPlayersAndTheLayoutsActions)
{
    KUiSelPlayerNearby* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    char sz[32] = {};
    pWnd->GetList()->GetItemText(1, sz, sizeof sz);
    EXPECT_STREQ("Lan", sz);
    EXPECT_EQ(8, pWnd->GetActionCount());
    char szLabel[32] = {};
    pWnd->GetAction(6)->GetLabel(szLabel, sizeof szLabel);
    EXPECT_EQ(tq::Tcvn3(u8"Tin tức"), szLabel);
    // The layout fills eight of the nine buttons, and the ninth stays hidden.
    EXPECT_FALSE(pWnd->GetAction(8)->IsVisible());

    m_Players.push_back(Player("Hoa", 3003, 11));
    Click(pWnd, pWnd->GetRefreshButton());
    pWnd->GetList()->GetItemText(2, sz, sizeof sz);
    EXPECT_STREQ("Hoa", sz);
    // Closing by the button hides the window without destroying it, so pWnd can still be asked
    // whether the list is empty.
    Click(pWnd, pWnd->GetCloseButton());
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(-1, pWnd->GetList()->GetItemIndexAt(0, 0)) << "the list is emptied";
    pWnd->GetList()->GetItemText(0, sz, sizeof sz);
    EXPECT_STREQ("", sz);
}

TEST_F(NearbyPlayers, AnActionTakesTheListedPlayerOrTheTypedName)
{
    KUiSelPlayerNearby* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    Click(pWnd, pWnd->GetAction(6));
    EXPECT_TRUE(m_Viewed.empty()) << "no name yet";
    Pick(pWnd, 0);
    EXPECT_EQ("Mai", Typed(pWnd));
    Click(pWnd, pWnd->GetAction(6));
    pWnd->GetNameEdit()->SetText("Maiko", 5);
    Click(pWnd, pWnd->GetAction(6));
    pWnd->GetNameEdit()->SetText("mai", 3);
    Click(pWnd, pWnd->GetAction(6));
    // Only an exact match with the picked row carries its id and index; a longer name, or another
    // case as in mai, goes out with id 0 and index -1.
    EXPECT_EQ((std::vector<std::string>{"Mai 3001 7", "Maiko 0 -1", "mai 0 -1"}), m_Viewed);
}

TEST_F(NearbyPlayers, TheLayoutSetsAtMostNineActionsAndAKindlessOneDoesNothing)
{
    KUiSelPlayerNearby* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    // Count is 12 but there are nine buttons, so nine show. Action 1 has a name and no Id, so its
    // click sends nothing and only action 0 is recorded.
    LoadActions("Count=12\r\n0_Name=Xem\r\n0_Id=6\r\n1_Name=Thieu\r\n");
    EXPECT_EQ(9, pWnd->GetActionCount());
    for (int i = 0; i < NEARBY_ACTION_COUNT; ++i)
        EXPECT_TRUE(pWnd->GetAction(i)->IsVisible()) << i;
    Pick(pWnd, 1);
    Click(pWnd, pWnd->GetAction(1));
    Click(pWnd, pWnd->GetAction(0));
    EXPECT_EQ((std::vector<std::string>{"Lan 3002 9"}), m_Viewed);
}
