/*
 * Checks the hub's spending page: a text with the total, then each milestone with its claimed
 * flag, sets the labels, buttons, check marks and the tab's dot. Selecting the tab again unloads
 * the page and asks anew, and claims are held to one in a little over a second.
 */
#include "ActivityFixture.h"

#include <string>
#include <vector>

#include "CoreNotify.h"
#include "KClientCallback.h"

namespace
{
class SpendingTab : public tq::ActivityTest
{
protected:
    void SetUp() override
    {
        tq::ActivityTest::SetUp();
        AnswerRewardPreviews();
        pHub = &Open(KUiMocNap::TAB_TIEU_HAO);
        Requests();
    }
    KUiMocNap* pHub = nullptr;
};
}

TEST_F(SpendingTab, TheTotalAgainstEachMilestoneAndItsClaim)
{
    KUiTab_TieuHao& tab = pHub->GetSpendingPage();
    // The total is 150000; then come the pairs 100000 0, 200000 0 and 50000 1, and the rewards
    // after '/'. So row 0 can be claimed, row 1 isn't reached and row 2 is already claimed.
    g_DispatchCoreNotify(CORENOTIFY_VIEW_MOCNAP, 0, reinterpret_cast<intptr_t>("150000 100000 0 200000 0 50000 1/1,2"));
    ASSERT_TRUE(tab.IsLoaded());
    EXPECT_EQ(tq::Tcvn3(u8"Đã tiêu hao 150.000 xu"), Text(tab.GetTotal()));
    const struct
    {
        const char* pszLabel;
        const char* pszButton;
        bool bEnabled;
        bool bChecks;
    } rows[] = {
        {u8"[Mốc 1] cần tiêu hao 100.000", u8"Nhận", true, false},
        {u8"[Mốc 2] cần tiêu hao 200.000", u8"Chưa nhận", false, false},
        {u8"[Mốc 3] cần tiêu hao 50.000", u8"Đã nhận", false, true},
    };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(tq::Tcvn3(rows[i].pszLabel), Text(tab.GetRowLabel(i))) << i;
        EXPECT_EQ(tq::Tcvn3(rows[i].pszButton), Label(tab.GetRowButton(i))) << i;
        EXPECT_EQ(rows[i].bEnabled, tab.GetRowButton(i).IsEnabled() != 0) << i;
        // Each row has five reward cells, so this looks at its last one: 4, 9 and 14.
        EXPECT_EQ(rows[i].bChecks, tab.GetReward(5 * i + 4).GetCheck().IsVisible() != 0) << i;
    }
    EXPECT_TRUE(tab.GetReward(0).GetEffect().IsVisible());
    EXPECT_TRUE(tab.HasClaimable()) << "milestone 1 reached, not claimed";
    pHub->UpdateTabDots();
    EXPECT_TRUE(pHub->GetDot(KUiMocNap::TAB_TIEU_HAO).IsVisible());

    // Missing numbers keep their values; a claimed first milestone leaves nothing to claim.
    tab.ShowMilestones("150000 100000 1/1,2");
    EXPECT_EQ(tq::Tcvn3(u8"[Mốc 2] cần tiêu hao 200.000"), Text(tab.GetRowLabel(1)));
    EXPECT_FALSE(tab.HasClaimable());
    tab.ShowMilestones("999999 100000 0");
    EXPECT_EQ(tq::Tcvn3(u8"Đã tiêu hao 150.000 xu"), Text(tab.GetTotal())) << "no rewards part";
}

TEST_F(SpendingTab, SelectingTheTabAsksAgainAndTwoClaimsWithinASecondSendOne)
{
    KUiTab_TieuHao& tab = pHub->GetSpendingPage();
    // Both milestones are below the total, so the second claim can only be held back by the
    // interval.
    tab.ShowMilestones("150000 100000 0 120000 0/1");
    Click(*pHub, pHub->GetTab(KUiMocNap::TAB_XEP_HANG));
    Click(*pHub, pHub->GetTab(KUiMocNap::TAB_TIEU_HAO));
    EXPECT_EQ((std::vector<std::string>{"79 7 0 0", "79 2 0 0"}), Requests());
    EXPECT_FALSE(tab.IsLoaded());
    EXPECT_FALSE(tab.GetRowButton(0).IsEnabled());
    EXPECT_FALSE(tab.HasClaimable());
    Click(tab, tab.GetRowButton(0));
    EXPECT_TRUE(Requests().empty()) << "not loaded";
    tab.ShowMilestones("150000 100000 0 120000 0/1");
    Click(tab, tab.GetRowButton(0));
    Step(1000);
    // Refused at exactly 1000 after the first claim; the same click goes through at 1001.
    Click(tab, tab.GetRowButton(1));
    Step(1);
    Click(tab, tab.GetRowButton(1));
    EXPECT_EQ((std::vector<std::string>{"79 3 1 0", "79 3 2 0"}), Requests());
}
