/*
 * Exercises the activity hub as a window with tabs: what opening it asks of the server, how tab
 * and close calls change what is visible, how a pending reload is polled and when server data
 * reach the pages. A test opens the hub, acts on it with clicks, keys, polls or notifications, and
 * reads the recorded requests. Reading also empties the record, so a bare Requests() call drops
 * the opening requests before the part that matters.
 */
#include "ActivityFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "KClientCallback.h"

namespace
{
class ActivityHub : public tq::ActivityTest
{
};

const std::string kCheckIn = "79 1 1 0";
// The texts start with the operation code and a space, which is what Requests() selects by;
// CountOf then needs the whole text to be equal.
const std::string kAttendanceData = "79 1 10 0";
const std::string kPointsData = "79 4 0 0";

int CountOf(const std::vector<std::string>& requests, const std::string& request)
{
    return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

TEST_F(ActivityHub, OpeningAsksEverySourceOnceAndShowsTheTab)
{
    KUiMocNap& hub = Open(KUiMocNap::TAB_XEP_HANG);
    const std::vector<std::string> requests = Requests();
    // The total of five together with one of each text below rules out extra requests without
    // fixing their order.
    EXPECT_EQ(5u, requests.size());
    for (const char* request : {"79 7 0 0", "79 2 0 0", "79 4 0 0", "79 1 10 0", "78 0 0 0"})
        EXPECT_EQ(1, CountOf(requests, request)) << request;
    EXPECT_EQ(KUiMocNap::TAB_XEP_HANG, hub.GetActivePageIndex());
    for (int i = 0; i < KUiMocNap::TAB_COUNT; ++i)
    {
        EXPECT_EQ(i == KUiMocNap::TAB_XEP_HANG, hub.GetTab(i).IsButtonChecked() != 0) << i;
        EXPECT_EQ(i == KUiMocNap::TAB_XEP_HANG ? 0xFFFFD94Eu : 0xFFDDDDDDu, hub.GetTab(i).GetLabelColor()) << i;
    }
    EXPECT_EQ(tq::Tcvn3(u8"Điểm Danh"), Label(hub.GetTab(0)));
    EXPECT_NE(nullptr, KUiItem::GetIfVisible()) << "the bag opens beside the hub";
    // The current tab's button again: still checked, nothing asked.
    EXPECT_EQ(1, Click(hub, hub.GetTab(KUiMocNap::TAB_XEP_HANG)));
    EXPECT_TRUE(hub.GetTab(KUiMocNap::TAB_XEP_HANG).IsButtonChecked());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ActivityHub, AnUnknownTabShowsTheSpendingTabAskingItsDataTwice)
{
    KUiMocNap& hub = Open(7);
    EXPECT_EQ(KUiMocNap::TAB_TIEU_HAO, hub.GetActivePageIndex());
    // The same request is sent once when the hub opens on the ranking tab, as the test above
    // shows.
    EXPECT_EQ(2, CountOf(Requests(), "79 2 0 0"));
}

TEST_F(ActivityHub, EscapeAndCloseHideTheHubWithoutDestroyingIt)
{
    KUiMocNap& hub = Open(KUiMocNap::TAB_DIEM_DANH);
    EXPECT_EQ(0, hub.WndProc(WM_KEYDOWN, 'A', 0));
    EXPECT_EQ(1, hub.WndProc(WM_KEYDOWN, VK_ESCAPE, 0));
    EXPECT_EQ(nullptr, KUiMocNap::GetIfVisible());
    EXPECT_EQ(&hub, &Open(KUiMocNap::TAB_HOAT_DONG)) << "the same hub opens again";
    EXPECT_EQ(1, Click(hub, hub.GetCloseButton()));
    EXPECT_EQ(nullptr, KUiMocNap::GetIfVisible());
}

TEST_F(ActivityHub, ThePagesEntriesFollowTheCurrentTab)
{
    // The argument decides whether the hub may be created: false gives null while there is no hub,
    // true opens it on this page.
    EXPECT_EQ(nullptr, KUiHoatDong::OpenWindow(false)) << "no page before the hub";
    KUiHoatDong* pAttendance = KUiHoatDong::OpenWindow(true);
    ASSERT_NE(nullptr, pAttendance);
    EXPECT_EQ(pAttendance, KUiHoatDong::GetIfVisible());
    EXPECT_EQ(nullptr, KUiMocHoatDong::GetIfVisible());
    EXPECT_EQ(nullptr, KUiBXHTongHop::GetIfVisible());
    KUiBXHTongHop* pRanking = KUiBXHTongHop::OpenWindow();
    EXPECT_NE(nullptr, pRanking);
    EXPECT_EQ(nullptr, KUiHoatDong::GetIfVisible());
    // The ranking tab is current here, so this close must leave the hub open; the ranking page's
    // own close two lines on takes the whole hub away.
    KUiHoatDong::CloseWindow(false);
    EXPECT_NE(nullptr, KUiMocNap::GetIfVisible()) << "the attendance entry closes only its own tab";
    KUiBXHTongHop::CloseWindow(false);
    EXPECT_EQ(nullptr, KUiMocNap::GetIfVisible());
    // The shell's "help" entry toggles the attendance tab.
    g_UiShellWindows[UIW_HOAT_DONG].pfnOpen(1);
    EXPECT_EQ(1, g_UiShellWindows[UIW_HOAT_DONG].pfnIsVisible());
    EXPECT_EQ(1, g_UiShellWindows[UIW_MOC_NAP].pfnIsVisible());
    g_UiShellWindows[UIW_HOAT_DONG].pfnClose(0);
    EXPECT_EQ(0, g_UiShellWindows[UIW_MOC_NAP].pfnIsVisible());
}

// The attendance reload after a purchase: at once, then twice at least a second apart, no more.
TEST_F(ActivityHub, APendingRefreshAsksThreeTimesASecondApart)
{
    KUiHoatDong::RequestRefresh(30);
    // A poll without a hub does not use up the request: the first poll after opening, at the same
    // time 1000, still sends.
    KUiHoatDong::PollRefresh(1000);
    EXPECT_TRUE(Requests().empty()) << "no hub, nothing asked";
    Open(KUiMocNap::TAB_DIEM_DANH);
    Requests();
    struct
    {
        unsigned nNow;
        bool bSent;
    } const polls[] = {{1000, true}, {1999, false}, {2000, true}, {2500, false}, {3000, true}, {9000, false}};
    // The gap is counted from the last request sent: 1999 is 999 after the first and too early,
    // 2000 is exactly 1000 and sends. After the third at 3000 nothing is left, so 9000 stays
    // silent.
    for (const auto& poll : polls)
    {
        KUiHoatDong::PollRefresh(poll.nNow);
        EXPECT_EQ(poll.bSent ? 1 : 0, CountOf(Requests(), kAttendanceData)) << poll.nNow;
    }
    KUiHoatDong::RequestRefresh(30);
    KUiHoatDong::PollRefresh(9000);
    EXPECT_EQ(1, CountOf(Requests(), kAttendanceData)) << "a new request starts over";
}

TEST_F(ActivityHub, OnTheRankingTabOnlyTheAttendancePollAsks)
{
    Open(KUiMocNap::TAB_XEP_HANG);
    Requests();
    KUiHoatDong::RequestRefresh(30);
    KUiMocHoatDong::RequestRefresh(7);
    KUiHoatDong::PollRefresh(5000);
    KUiMocHoatDong::PollRefresh(5000);
    EXPECT_EQ((std::vector<std::string>{kAttendanceData}), Requests());
}

TEST_F(ActivityHub, TheRefreshEndsWhenTheDataShowTheBoughtDays)
{
    Open(KUiMocNap::TAB_DIEM_DANH);
    KUiHoatDong::RequestRefresh(30);
    // The eleventh number is the days of the pack. It already matches the awaited 30, but data
    // that come before the first poll do not end the refresh; after the poll 29 keeps it pending
    // and 30 ends it.
    KUiHoatDong::UpdateData("0 0 0 0 0 0 0 0 1 0 30/x");
    EXPECT_TRUE(KUiHoatDong::IsRefreshPending()) << "nothing was asked yet";
    KUiHoatDong::PollRefresh(1000);
    KUiHoatDong::UpdateData("0 0 0 0 0 0 0 0 1 0 29/x");
    EXPECT_TRUE(KUiHoatDong::IsRefreshPending());
    KUiHoatDong::UpdateData("0 0 0 0 0 0 0 0 1 0 30/x");
    EXPECT_FALSE(KUiHoatDong::IsRefreshPending());
}

TEST_F(ActivityHub, NotificationsReachThePagesOnlyWhileTheHubIsShown)
{
    KUiMocNap& hub = Open(KUiMocNap::TAB_DIEM_DANH);
    // This hides the hub and keeps the object, so the reference stays usable for checking that the
    // first notification left the state at 0.
    KUiMocNap::CloseWindow(false);
    g_DispatchCoreNotify(CORENOTIFY_VIEW_DIEMDANH, 0, reinterpret_cast<intptr_t>("1 1 1 1 1 1 1 7 0 9 0/x"));
    EXPECT_EQ(0, hub.GetHoatDong().GetTab().GetState(0));
    Open(KUiMocNap::TAB_DIEM_DANH);
    g_DispatchCoreNotify(CORENOTIFY_VIEW_DIEMDANH, 0, reinterpret_cast<intptr_t>("1 1 1 1 1 1 1 7 0 9 0/x"));
    EXPECT_EQ(9, hub.GetHoatDong().GetTab().GetState(KUiTab_DiemDanh::STATE_POINTS));
}
}
