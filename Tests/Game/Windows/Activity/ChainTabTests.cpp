/*
 * Plays the server to the hub's quest-chain page: answers go in as text through the core
 * notification, and the results are read from the page's labels, its cache and the calls the fake
 * core recorded. The fixture opens the hub on that tab, so the request for page 1 is already out
 * when a test begins. An answer counts only while a request is pending and its token matches the
 * page's. The fake clock drives the time-out, and the preview ids handed out by the core are
 * compared with the ids freed later.
 */
#include "ActivityFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "FakeClock.h"
#include "KClientCallback.h"

using tq::CoreShellSlot;

namespace
{
class ChainTab : public tq::ActivityTest
{
protected:
    // The start value is arbitrary; the tests only move the clock forward from it.
    ChainTab() : chainClock(700000) {}
    void SetUp() override
    {
        tq::ActivityTest::SetUp();
        // The member is read at each call, so a test moves the quest counter by assigning nDone.
        core.AnswerGameData(GDC_TASK_19, [this](void*, intptr_t, int) { return nDone; });
        core.AnswerGameData(GDC_SINGLE_PREVIEW, [this](void* pOut, intptr_t p1, int) {
            // The first parameter carries the address of four numbers, a reward as it stood in the
            // answer: "4 1 1 0" is recorded just so.
            const int* pnWanted = reinterpret_cast<const int*>(p1);
            made.push_back(std::to_string(pnWanted[0]) + " " + std::to_string(pnWanted[1]) + " " +
                           std::to_string(pnWanted[2]) + " " + std::to_string(pnWanted[3]));
            static_cast<KUiObjectEntry*>(pOut)->nWidth = 1;
            static_cast<KUiObjectEntry*>(pOut)->nHeight = 2;
            // Taken after the push, so the first preview gets id 901 and the third 903, which lets
            // a test name the ids it expects to be freed.
            return 900 + int(made.size());
        });
        KUiMocNap& hub = Open(KUiMocNap::TAB_DA_TAU);
        pTab = &hub.GetChainPage();
        // Reading the requests also empties the list, so each test body starts with none and finds
        // the opening ones here.
        opened = Requests();
    }
    // The page's answer: "page count rows <token>" and the rest.
    void Answer(const std::string& head, const std::string& rest, unsigned uToken)
    {
        // The token becomes the fourth word: head "1 3 2", token 8 and rest " 5 0" give "1 3 2 8 5
        // 0". A rest that isn't empty must bring its own leading blank.
        const std::string text = head + " " + std::to_string(uToken) + rest;
        g_DispatchCoreNotify(CORENOTIFY_VIEW_DATAU, 0, reinterpret_cast<intptr_t>(text.c_str()));
    }
    void Answer(const std::string& head, const std::string& rest) { Answer(head, rest, pTab->GetToken()); }
    std::vector<int> Freed()
    {
        std::vector<int> ids;
        // Frees are found among all the recorded game data calls, in call order; they pile up
        // until core.Clear(), so a test clears before the step it measures.
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::GetGameData))
            if (call.n[0] == GDC_FREE_ITEM)
                ids.push_back(int(call.n[2]));
        return ids;
    }
    // Built from the page's present number and token, so it describes the latest request and must
    // be called after the click that sends it.
    std::string Request() { return "79 30 " + std::to_string(pTab->GetPage()) + " " + std::to_string(pTab->GetToken()); }

    tq::FakeClock<&g_pfnDaTauClock> chainClock;
    int nDone = 7;
    std::vector<std::string> made;
    std::vector<std::string> opened;
    KUiTab_DaTau* pTab = nullptr;
};
}

TEST_F(ChainTab, APageIsCachedAndDrawnWithItsRowsAgainstTheCounter)
{
    KUiTab_DaTau& tab = *pTab;
    EXPECT_NE(0u, tab.GetToken());
    // Counted rather than compared whole, since opening the hub may send requests of other pages
    // too.
    EXPECT_EQ(1, int(std::count(opened.begin(), opened.end(), Request()))) << "the tab asks for its first page";
    EXPECT_EQ(tq::Tcvn3(u8"Đang tải mốc thưởng..."), Text(tab.GetPageLabel()));
    // Page 1 of 3 with two rows: milestone 5 with one reward, "4 1 1 0", then milestone 10 with
    // none.
    Answer("1 3 2", " 5 1 4 1 1 0 10 0");
    ASSERT_NE(nullptr, tab.GetCachedPage(1));
    EXPECT_EQ(2, tab.GetCachedPage(1)->nRows);
    EXPECT_FALSE(tab.IsPending());
    EXPECT_EQ("Trang 1 / 3", Text(tab.GetPageLabel()));
    EXPECT_TRUE(tab.GetNext().IsEnabled());
    EXPECT_FALSE(tab.GetPrevious().IsEnabled());
    EXPECT_EQ(std::vector<std::string>{"4 1 1 0"}, made);
    EXPECT_EQ(tq::Tcvn3(u8"Tích lũy chuỗi nhiệm vụ: 7"), Text(tab.GetProgress()));
    // 7 quests done: the milestone of 5 is reached, the one of 10 is not.
    EXPECT_EQ(tq::Tcvn3(u8"Mốc 5 nhiệm vụ"), Text(tab.GetRowLabel(0)));
    EXPECT_EQ(0xFF7CFF7Du, tab.GetRowLabel(0).GetTextColor());
    EXPECT_EQ(tq::Tcvn3(u8"Đã đạt"), Label(tab.GetRowButton(0)));
    EXPECT_TRUE(tab.GetCheck(0).IsVisible());
    EXPECT_TRUE(tab.GetBox(0).IsVisible());
    EXPECT_EQ(tq::Tcvn3(u8"Chưa đạt"), Label(tab.GetRowButton(1)));
    EXPECT_EQ(0xFFB0B0B0u, tab.GetRowButton(1).GetLabelColor());
    EXPECT_FALSE(tab.GetRowLabel(2).IsVisible());
    // The counter reaches 10 while the tab is shown.
    nDone = 10;
    // The tick reads the counter again, so row 1 changes without a new answer.
    tab.Tick();
    EXPECT_EQ(tq::Tcvn3(u8"Đã đạt"), Label(tab.GetRowButton(1)));

    // Page 2 is asked for, then page 1 drawn again from the cache, its preview made anew.
    core.Clear();
    Click(tab, tab.GetNext());
    EXPECT_EQ(std::vector<int>{901}, Freed()) << "the rows' previews go with them";
    EXPECT_EQ(std::vector<std::string>{Request()}, Requests());
    Answer("2 3 1", " 12 0");
    EXPECT_EQ("Trang 2 / 3", Text(tab.GetPageLabel()));
    Click(tab, tab.GetPrevious());
    EXPECT_TRUE(Requests().empty()) << "page 1 is cached";
    EXPECT_EQ("Trang 1 / 3", Text(tab.GetPageLabel()));
    // Page 2's only milestone has no reward, so the second preview is page 1's, made again for the
    // redraw.
    EXPECT_EQ(2u, made.size());
    // Another page count empties the cache.
    tab.RequestPage(3);
    // The count goes from 3 to 4, so page 1 is dropped although this answer is about page 3.
    Answer("3 4 0", "");
    EXPECT_EQ(nullptr, tab.GetCachedPage(1));
    EXPECT_EQ(tq::Tcvn3(u8"Chưa có mốc thưởng"), Text(tab.GetPageLabel()));
}

TEST_F(ChainTab, AnInconsistentAnswerIsIgnoredUntilTheTimeOut)
{
    KUiTab_DaTau& tab = *pTab;
    const unsigned uToken = tab.GetToken();
    Answer("1 3 2", " 10 0 5 0");                    // milestones not rising
    Answer("1 3 2", " 5 0 10 0 7");                  // a word after the last reward
    Answer("1 3 2", " 5 1 7 1 1 0 10 0");            // a genre beyond 6
    Answer("1 3 2", " 5 1 4 1 1 0 10 0", uToken + 1);
    Answer("4 3 0", "");                             // a page beyond the count
    // A refused answer doesn't end the request: the page goes on waiting and its time-out keeps
    // running.
    EXPECT_TRUE(tab.IsPending());
    EXPECT_EQ(nullptr, tab.GetCachedPage(1));
    EXPECT_EQ(tq::Tcvn3(u8"Đang tải mốc thưởng..."), Text(tab.GetPageLabel()));
    // Asking again within the time-out sends nothing.
    chainClock.Advance(4999);
    tab.RequestPage(1);
    tab.Tick();
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(tab.IsPending());
    // 4999 + 1 = 5000: the request expires at exactly 5000, not one unit before.
    chainClock.Advance(1);
    tab.Tick();
    EXPECT_FALSE(tab.IsPending());
    EXPECT_EQ(tq::Tcvn3(u8"Hết thời gian. Bấm Thử lại."), Text(tab.GetPageLabel()));
    EXPECT_EQ(tq::Tcvn3(u8"Thử lại"), Label(tab.GetNext()));
    EXPECT_TRUE(tab.GetNext().IsEnabled());
    // The token still matches, as only a new request changes it; the answer is refused because
    // nothing is pending any more.
    Answer("1 3 2", " 5 1 4 1 1 0 10 0");
    EXPECT_EQ(nullptr, tab.GetCachedPage(1)) << "late";
    Click(tab, tab.GetNext());
    EXPECT_EQ(std::vector<std::string>{Request()}, Requests());
    EXPECT_EQ(uToken + 1, tab.GetToken());
}

TEST_F(ChainTab, AServerThatCannotLoadThePageOffersARetry)
{
    KUiTab_DaTau& tab = *pTab;
    Click(tab, tab.GetNext());
    EXPECT_TRUE(Requests().empty()) << "pending";
    // A row count of -1 reports a failed load, unlike 0, which is a valid page without milestones.
    Answer("1 3 -1", "");
    EXPECT_FALSE(tab.IsPending());
    EXPECT_EQ(tq::Tcvn3(u8"Không thể tải. Bấm Thử lại."), Text(tab.GetPageLabel()));
    EXPECT_EQ(tq::Tcvn3(u8"Thử lại"), Label(tab.GetNext()));
    ASSERT_TRUE(tab.GetNext().IsEnabled());
    Click(tab, tab.GetNext());
    EXPECT_EQ(std::vector<std::string>{Request()}, Requests());
    EXPECT_EQ(tq::Tcvn3(u8"Sau >"), Label(tab.GetNext()));
    // The answer finds the hub hidden: the page is kept, not drawn.
    KUiMocNap::CloseWindow(false);
    Answer("1 3 1", " 5 0");
    EXPECT_NE(nullptr, tab.GetCachedPage(1));
    EXPECT_EQ(tq::Tcvn3(u8"Đang tải mốc thưởng..."), Text(tab.GetPageLabel()));
}

TEST_F(ChainTab, ClearingTheRowsFreesEveryPreview)
{
    KUiTab_DaTau& tab = *pTab;
    // Two rows: milestone 5 with the rewards "4 1 1 0" and "4 2 3 1", then milestone 10 with "1 9
    // 1 1", which makes three previews.
    Answer("1 1 2", " 5 2 4 1 1 0 4 2 3 1 10 1 1 9 1 1");
    ASSERT_EQ(3u, made.size());
    core.Clear();
    tab.ClearRows();
    EXPECT_EQ((std::vector<int>{901, 902, 903}), Freed());
    EXPECT_FALSE(tab.GetBox(6).IsVisible());
    core.Clear();
    // The first call forgot the ids it freed, so a second one has nothing left to free.
    tab.ClearRows();
    EXPECT_TRUE(Freed().empty()) << "freed once";
}
