/*
 * Feeds ranking texts to the hub's ranking page and checks how they are split into rows, when the
 * claim buttons appear, who has something to claim and which requests go out. The local date is
 * set by the test, since buttons and claims depend on Sunday night. The player and guild come from
 * canned core answers. Most tests call the page's ShowRanking directly; the last one goes through
 * the core notification and the hub, which drops the text while hidden.
 */
#include "ActivityFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "Activity/KUiBXHTongHop.h"
#include "CoreNotify.h"
#include "GameDataRecords.h"
#include "KClientCallback.h"

using tq::CoreShellSlot;

namespace
{
// Rows are parted by ';' and the rewards follow '/'. Digits before '#' are a row's state, 0
// without them. Five pieces with one empty give four rows, so Dan lands in row 3.
const char kRanking[] = "1#Guild A;0#Guild B;Alice,Bob,,Carol;;Dan/4,1,1;4,2,1";

class RankingPage : public tq::ActivityTest
{
protected:
    void SetUp() override
    {
        tq::ActivityTest::SetUp();
        AnswerRewardPreviews();
        pPage = &Open(KUiMocNap::TAB_XEP_HANG).GetBXHTongHop();
        // Drops the requests sent while opening, so a test sees only its own.
        Requests();
    }
    void OnSunday(int nHour, int nMinute)
    {
        // The third field is the weekday, 0 for Sunday, and the fourth the day of the month.
        s_Today = {2026, 12, 0, 27, static_cast<WORD>(nHour), static_cast<WORD>(nMinute), 0, 0};
    }
    // The guild figure is the core's answer to guild operation 2; with 3 the player may claim for
    // the guild, with 1 not.
    void Player(const char* pszName, const char* pszGuild, int nGuildFigure)
    {
        KUiNpcBaseInfo info = {};
        std::strcpy(info.szName, pszName);
        std::strcpy(info.szTongName, pszGuild);
        core.AnswerGameData(GDC_NPC_BASE_INFO, info);
        core.SetAnswer(CoreShellSlot::TongOperation,
                       [nGuildFigure](const tq::RecordedCall& call) { return call.n[0] == 2 ? nGuildFigure : 0; });
    }
    std::vector<int> ShownButtons()
    {
        std::vector<int> rows;
        for (int i = 0; i < BXH_ROW_COUNT; ++i)
            if (pPage->GetRowButton(i).IsVisible())
                rows.push_back(i);
        return rows;
    }
    KUiBXHTongHop* pPage = nullptr;
};
}

TEST_F(RankingPage, RowsTakeTheirStateAndNamesAndTheButtonsWaitForSundayNight)
{
    KUiBXHTongHop& page = *pPage;
    page.ShowRanking(kRanking);
    ASSERT_TRUE(page.IsLoaded());
    const KBXHRankingData& data = page.GetData();
    EXPECT_EQ(4, data.nRowCount) << "the empty piece is no row";
    EXPECT_EQ(1, data.anState[0]);
    EXPECT_EQ(std::string("Guild A"), data.szNames[0][0]);
    EXPECT_EQ(3, data.anNameCount[2]) << "the empty name is skipped";
    EXPECT_EQ(0, data.anState[2]);
    EXPECT_EQ("Alice  Bob", Text(page.GetRowNames(2, 0)));
    EXPECT_EQ("Carol    ", Text(page.GetRowNames(2, 1)));
    EXPECT_EQ(std::string("Dan"), data.szNames[3][0]);
    for (int k = 0; k < BXH_ROW_REWARDS; ++k)
    {
        // Cells are numbered row by row, so cell k belongs to row 0 and BXH_ROW_REWARDS + k to row
        // 1, whose state is 0.
        EXPECT_TRUE(page.GetReward(k).GetCheck().IsVisible()) << "row 0 is taken, cell " << k;
        EXPECT_FALSE(page.GetReward(BXH_ROW_REWARDS + k).GetCheck().IsVisible()) << k;
    }
    EXPECT_EQ(std::vector<int>{}, ShownButtons()) << "a Monday";
    EXPECT_EQ(tq::Tcvn3(u8"Top 2 - 5 cao thủ"), Text(page.GetRowLabel(3)));
    EXPECT_EQ(0xFFFC8C03u, page.GetRowLabel(3).GetTextColor());

    OnSunday(21, 59);
    page.ShowRanking(kRanking);
    EXPECT_EQ(std::vector<int>{}, ShownButtons());
    OnSunday(22, 5);
    // The ranking is shown again after each change of the clock to have the buttons set anew. Row
    // 0 has state 1 and stays without one.
    page.ShowRanking(kRanking);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7}), ShownButtons()) << "rows without data have state 0";
}

TEST_F(RankingPage, OddTextsAndPieces)
{
    KUiBXHTongHop& page = *pPage;
    // Nine pieces for eight rows: the ninth is dropped and "h" stays the last.
    page.ShowRanking("a;b;c;d;e;f;g;h;Ninth/x");
    EXPECT_EQ(8, page.GetData().nRowCount);
    EXPECT_EQ(std::string("h"), page.GetData().szNames[7][0]);
    // "12#" is a state without a name. "3x" is no number, so the whole of "3x#Gil" is taken as a
    // name with state 0. Blanks around a name are cut, and a blank name is skipped.
    page.ShowRanking("12#; 7#Eve , ,Fay;3x#Gil/x");
    const KBXHRankingData& data = page.GetData();
    EXPECT_EQ(12, data.anState[0]);
    EXPECT_EQ(0, data.anNameCount[0]);
    EXPECT_EQ(7, data.anState[1]) << "blanks before the state";
    EXPECT_EQ(std::string("Eve"), data.szNames[1][0]);
    EXPECT_EQ(std::string("Fay"), data.szNames[1][1]);
    EXPECT_EQ(0, data.anState[2]);
    EXPECT_EQ(std::string("3x#Gil"), data.szNames[2][0]);
    // Ignored whole: no rewards part, and too long.
    for (const std::string& text : {std::string("1#Ann;Bob"), std::string("/only"), std::string(1024, 'a') + "/x"})
    {
        page.ShowRanking(text.c_str());
        // The 12 left by the previous text shows that nothing of the refused one was stored.
        EXPECT_EQ(12, page.GetData().anState[0]) << text.substr(0, 12);
    }
}

TEST_F(RankingPage, OnlyAWinnerWhoseGroupIsUntakenHasSomethingToClaim)
{
    KUiBXHTongHop& page = *pPage;
    const struct
    {
        const char* pszRows;
        const char* pszPlayer;
        const char* pszGuild;
        int nGuildFigure;
        bool bClaimable;
    } cases[] = {
        {"0#X;0#Y;1#Ann;0#Dan", "Dan", "", 0, false},          // row 2 of the fighters taken
        {"0#X;0#Y;0#Ann;0#Dan", "Dan", "", 0, true},
        {"0#X;0#Y;0#Ann;0#Dan;;;;", "dan", "", 0, false},      // exact bytes
        {"0#X;0#Guild B;0#Ann", "Eve", "Guild B", 3, true},
        {"0#X;0#Guild B;0#Ann", "Eve", "Guild B", 1, false},   // only the guild's master claims
        {"1#X;0#Guild B;0#Ann", "Eve", "Guild B", 3, false},
        {"0#X;0#Guild B;0#Ann", "Guild B", "", 3, false},      // the guild rows look for the guild
    };
    OnSunday(22, 5);
    for (const auto& c : cases)
    {
        Player(c.pszPlayer, c.pszGuild, c.nGuildFigure);
        page.ShowRanking((std::string(c.pszRows) + "/x").c_str());
        EXPECT_EQ(c.bClaimable, page.HasClaimable()) << c.pszRows << " " << c.pszPlayer;
    }
    // The hour stays 22:05 and the same rows were claimable above, so the weekday alone makes the
    // difference.
    s_Today.wDayOfWeek = 1;
    Player("Dan", "", 0);
    page.ShowRanking("0#X;0#Y;0#Ann;0#Dan/x");
    EXPECT_FALSE(page.HasClaimable()) << "not Sunday";
}

TEST_F(RankingPage, ARefreshAsksAgainAndTwoClaimsWithinASecondSendOne)
{
    KUiBXHTongHop& page = *pPage;
    OnSunday(23, 0);
    // A refresh unloads the page, so its buttons stay dead until the next ranking arrives.
    page.Refresh();
    EXPECT_EQ(std::vector<std::string>{"79 7 0 0"}, Requests());
    EXPECT_FALSE(page.GetRowButton(1).IsEnabled());
    Click(page, page.GetRowButton(1));
    EXPECT_TRUE(Requests().empty()) << "not loaded";
    page.ShowRanking(kRanking);
    Click(page, page.GetRowButton(1));
    // Exactly 1000 after the first claim the click is still refused; one more lets it through.
    // Rows are sent from 1, so row 2 goes out as "79 8 3 0".
    Step(1000);
    Click(page, page.GetRowButton(2));
    Step(1);
    Click(page, page.GetRowButton(2));
    EXPECT_EQ((std::vector<std::string>{"79 8 2 0", "79 8 3 0"}), Requests());
    KUiMocNap::CloseWindow(false);
    // Long enough for the claim interval to be over, so only the hidden hub can stop this click.
    Step(2000);
    Click(page, page.GetRowButton(2));
    EXPECT_TRUE(Requests().empty()) << "the hub is hidden";
}

TEST_F(RankingPage, TheHubTakesTheRankingWhileShownAndDotsAClaimableRow)
{
    KUiMocNap& hub = *KUiMocNap::GetIfVisible();
    OnSunday(22, 0);
    Player("Dan", "", 0);
    g_DispatchCoreNotify(CORENOTIFY_VIEW_BXHTONGHOP, 0, reinterpret_cast<intptr_t>("0#X;0#Y;0#Ann;0#Dan/x"));
    hub.UpdateTabDots();
    EXPECT_TRUE(hub.GetDot(KUiMocNap::TAB_XEP_HANG).IsVisible());
    EXPECT_EQ(pPage, KUiBXHTongHop::GetIfVisible());
    // The page answers 1 for Escape, and the whole hub closes, not just the page.
    EXPECT_EQ(1, pPage->WndProc(WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(nullptr, KUiMocNap::GetIfVisible());
    g_DispatchCoreNotify(CORENOTIFY_VIEW_BXHTONGHOP, 0, reinterpret_cast<intptr_t>("1#X/x"));
    EXPECT_EQ(0, pPage->GetData().anState[0]) << "the hub is hidden";
}
