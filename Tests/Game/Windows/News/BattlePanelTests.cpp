// The battle-status panel on the generated layout, opened by the map notification, with the
// player's map and the battle record from the fake core and a clock second a step.
#include "NewsFixture.h"

#include <vector>

#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KClientCallback.h"
#include "KUiPlayerBaseInfo.h"
#include "TextBytes.h"
#include "UiChatHooks.h"

namespace
{
// Checks which maps open the battle panel, how its clock and counts run, and where channel lines
// go while it is visible. OnMap prepares the fake core's answers and then sends the notification
// that opens, keeps or destroys the panel. Seconds moves the clock and ticks the windows, and
// Channel feeds lines in as the server would. The helpers then read the panel back as text. Clock
// and Counts use the visible panel without a null test, so a test needs an open panel before
// calling them.
class BattlePanel : public tq::NewsTest
{
protected:
    // The core's player stands on the map (as Hero with the role name) in a battle of the frames.
    void OnMap(int nMapId, int nFramesLeft = 0)
    {
        // The map id is captured by value because the core calls this answer after OnMap has
        // returned.
        core.SetAnswer(tq::CoreShellSlot::SceneOperation, [nMapId](const tq::RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
            {
                KUiPlayerBaseInfo* pInfo = reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1]);
                pInfo->nMapId = nMapId;
                std::strcpy(pInfo->szRoleName, "Hero");
            }
            return 0;
        });
        KUiBattleInfo battle = {};
        battle.nTimeLeft = nFramesLeft;
        core.AnswerGameData(GDC_BATTLE_INFO, battle);
        // Sent last, since the panel asks the core for the map and the battle record in response.
        g_DispatchCoreNotify(CORENOTIFY_BATTLE_PANEL, nMapId, 0);
    }
    void Seconds(int nCount)
    {
        for (int i = 0; i < nCount; ++i)
        {
            // The clock moves before the tick, so that each tick sees exactly one more second.
            Step(1000);
            g_TickAllWindows();
        }
    }
    static std::string Text(KWndText32* pText)
    {
        char sz[64] = {};
        const int n = pText->GetText(sz, sizeof sz);
        // A negative length would turn into a huge size in the string constructor, so it counts as
        // empty.
        return std::string(sz, n > 0 ? n : 0);
    }
    static std::string Clock() { return Text(KUiNewsSysMsg::GetIfVisible()->GetCenterText()); }
    static std::string Counts()
    {
        KUiNewsSysMsg* pPanel = KUiNewsSysMsg::GetIfVisible();
        return Text(pPanel->GetLeftCountText()) + " " + Text(pPanel->GetRightCountText());
    }
    // Hides the fixture's two-argument Channel, hence the qualified call; -2 is the channel whose
    // lines this panel takes.
    static void Channel(const std::string& text) { NewsTest::Channel(-2, text); }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < KUiNewsSysMsg::GetMessageCount(); ++i)
        {
            int n = 0;
            const char* p = KUiNewsSysMsg::GetMessage(i, &n);
            texts.push_back(std::string(p, n));
        }
        return texts;
    }
};

TEST_F(BattlePanel, RoundsOfFourMinutesStartAgainWithTheCountsCleared)
{
    OnMap(397);
    ASSERT_NE(KUiNewsSysMsg::GetIfVisible(), nullptr);
    Seconds(1);
    EXPECT_EQ("03:59", Clock()) << "a second after opening";
    EXPECT_EQ("Hero", Text(KUiNewsSysMsg::GetIfVisible()->GetLeftText())) << "the player's side";
    EXPECT_EQ(tq::Tcvn3(u8"Đối thủ"), Text(KUiNewsSysMsg::GetIfVisible()->GetRightText()));
    EXPECT_FALSE(KUiNewsSysMsg::GetIfVisible()->GetScoreboardButton()->IsVisible());
    // On this map one line carries both counts, left then right. On map 380 below, the first
    // number picks the side instead.
    Channel("; 5 1234");
    EXPECT_EQ("5 1.234", Counts());
    Seconds(238);
    EXPECT_EQ("00:01", Clock());
    Seconds(1);
    EXPECT_EQ("00:00", Clock()) << "240 seconds after opening";
    // The round restarts from 240 when 00:00 has stood for its second, so second 241 shows 239
    // left, which is 03:59.
    Seconds(1);
    EXPECT_EQ("03:59", Clock()) << "the next round";
    EXPECT_EQ("0 0", Counts());
}

TEST_F(BattlePanel, OnTheFourthOfAMonthMap397HasNoPanel)
{
    // Has to come before OnMap, because the date decides whether the notification opens a panel.
    s_Today.wDay = 4;
    OnMap(397);
    EXPECT_EQ(KUiNewsSysMsg::GetIfVisible(), nullptr);
    OnMap(380, 18 * 65);
    ASSERT_NE(KUiNewsSysMsg::GetIfVisible(), nullptr);
    // Sent directly rather than through OnMap, so the core still answers with map 380.
    g_DispatchCoreNotify(CORENOTIFY_BATTLE_PANEL, 397, 0);
    EXPECT_EQ(380, KUiNewsSysMsg::GetIfVisible()->GetKind()) << "the open panel is left as it is";
}

TEST_F(BattlePanel, TheTimedBattleCountsDownTheBattleRecordAndTakesItsCounts)
{
    // 1180 frames at 18 a second are 65 whole seconds; the 10 odd frames are dropped, and one
    // second later 64 remain.
    OnMap(380, 18 * 65 + 10);
    Seconds(1);
    EXPECT_EQ("01:04", Clock());
    KUiNewsSysMsg* pPanel = KUiNewsSysMsg::GetIfVisible();
    EXPECT_TRUE(pPanel->GetScoreboardButton()->IsVisible());
    EXPECT_FALSE(pPanel->GetLeftText()->IsVisible());
    // The cases build on each other: a line with an unknown side, no count or a wrong prefix must
    // leave the counts of the lines before it.
    const struct
    {
        const char* pszLine;
        const char* pszCounts;
    } cases[] = {{"; 1 12345", "0 12.345"}, {"; 0 7", "7 12.345"}, {"; 2 99", "7 12.345"},
                 {"; 5", "7 12.345"}, {";x 1 2", "7 12.345"}};
    for (const auto& c : cases)
    {
        Channel(c.pszLine);
        EXPECT_EQ(c.pszCounts, Counts()) << c.pszLine;
    }
    EXPECT_TRUE(s_ChatLines.empty()) << "the visible panel takes the channel's lines";
}

TEST_F(BattlePanel, ABattleWithoutTimeLeftStaysAtZero)
{
    OnMap(885, 0);
    Seconds(3);
    EXPECT_EQ("00:00", Clock());
    g_pCoreShell = nullptr;
    // 540 frames would be 30 seconds, so a clock still at zero shows that the record was not read.
    OnMap(885, 18 * 30);
    Seconds(2);
    EXPECT_EQ("00:00", Clock()) << "without the core no round is set up";
}

TEST_F(BattlePanel, AFourthMessageRemovesTheOldestAndEachGoesAfterShowInterval)
{
    OnMap(710);
    EXPECT_EQ(tq::Tcvn3(u8"Quân Số"), Clock());
    // The messages arrive at 0, 1000 and 2000 ms and "four" at 3000, where the limit of three
    // pushes out "one".
    for (const char* pszText : {"one", "two", "three"})
    {
        Channel(pszText);
        Step(1000);
    }
    Channel("four");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"two", "three", "four"}));
    g_PaintAllWindows();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"two", "three", "four"}));
    // Now at 4000 ms, "two" from 1000 ms is exactly 3000 ms old and goes, while "three" is 2000 ms
    // old and stays.
    Step(1000);
    g_PaintAllWindows();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"three", "four"})) << "3000 ms after it came";
    Step(2000);
    g_PaintAllWindows();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    Seconds(5);
    EXPECT_EQ(tq::Tcvn3(u8"Quân Số"), Clock()) << "the troops' panel has no clock";
}

TEST_F(BattlePanel, MessagesAreCentredOnTheScreenOneBelowTheOther)
{
    OnMap(710);
    // The colour tag becomes four bytes that take no width, so the line is centred as four
    // columns: (1024 - 28) / 2 = 498.
    Channel("<color=255,0,0>abcd");
    Channel("ef");
    represent.Clear();
    g_PaintAllWindows();
    std::vector<std::vector<int>> placed;
    // Text calls carry the text in s[0] and the raw parameter record in s[1]; texts other than the
    // two messages are passed over.
    for (const tq::RecordedCall& call : represent.Log().OfSlot(5))
    {
        KTextOutParam param = {};
        std::memcpy(&param, call.s[1].data(), sizeof param);
        if (call.s[0] == tq::Bytes("\x02\xff\x00\x00") + "abcd" || call.s[0] == "ef")
            placed.push_back({param.x, param.y});
    }
    // A font of 14 is 7 pixels a column on the 1024-pixel screen, under the panel at 72 + 62.
    EXPECT_EQ(placed, (std::vector<std::vector<int>>{{(1024 - 7 * 4) / 2, 134}, {(1024 - 7 * 2) / 2, 162}}));
}

TEST_F(BattlePanel, AnotherMapDestroysThePanelAndTheChatGetsTheLinesAgain)
{
    OnMap(380, 18 * 60);
    Channel("in battle");
    EXPECT_EQ(1, KUiNewsSysMsg::GetMessageCount());
    OnMap(1);
    EXPECT_EQ(KUiNewsSysMsg::GetIfVisible(), nullptr);
    EXPECT_EQ(0, KUiNewsSysMsg::GetMessageCount());
    // Even a line in the form of a count goes to the chat once no panel is there to take it.
    Channel("; 1 5");
    Channel("back in town");
    EXPECT_EQ(s_ChatLines, (std::vector<std::string>{"-2 ; 1 5", "-2 back in town"}));
}
}
