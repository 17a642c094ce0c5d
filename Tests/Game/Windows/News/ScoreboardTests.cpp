// The battle scoreboard on the generated UiRankTongKim.ini with the battle record and rows from
// the fake core, and the kill-streak display on UiRankLienTram.ini.
#include "NewsFixture.h"

#include <cstring>
#include <vector>

#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KClientCallback.h"
#include "News/KUiRankData.h"
#include "News/KUiRankLienTram.h"
#include "TextBytes.h"
#include "UiChatHooks.h"

namespace
{
// Feeds the scoreboard from two sources, the core's battle record with its rank rows and the
// channel's score lines, and reads back the texts and images it shows. Battle sets the core's
// answers and has to run before Open, which sends the notification and ticks the windows so that
// the board is filled. Channel lines then change the camp scores of the open board. The
// kill-streak tests build on the same fixture but are driven by their own notification and by
// ticks alone.
class Scoreboard : public tq::NewsTest
{
protected:
    void TearDown() override
    {
        // Closed here because the base TearDown closes just the news windows, and before it
        // because it ends the window test itself.
        UiCloseWindow(UIW_RANK_DATA, true);
        UiCloseWindow(UIW_RANK_LIEN_TRAM, true);
        NewsTest::TearDown();
    }
    // The core's battle: the event, the frames left and ten valid rows of camps 0 and 1 in turn.
    void Battle(const char* pszEvent, int nFramesLeft)
    {
        KUiBattleInfo info = {};
        std::snprintf(info.szEventName, sizeof info.szEventName, "%s", tq::Tcvn3(pszEvent).c_str());
        info.nSideCount[0] = 12;
        info.nSideCount[1] = 9;
        info.nTimeLeft = nFramesLeft;
        info.nOwnScore = 340;
        info.nOwnDeaths = 2;
        info.nOwnLongestStreak = 23;
        info.Rows[0] = {5, 50};
        core.AnswerGameData(GDC_BATTLE_INFO, info);
        // p1 is the row from 0, and every value is derived from it so that a misplaced row shows:
        // row 9 is P10 of camp 1 with grade 991.
        core.AnswerGameData(GDC_BATTLE_RANK_ROW, tq::FakeCoreShell::GameDataAnswer([](void* pOut, intptr_t p1, int) {
            KUiBattleRankRow& row = *static_cast<KUiBattleRankRow*>(pOut);
            row = {};
            row.btCamp = static_cast<unsigned char>(p1 % 2);
            std::snprintf(row.szName, sizeof row.szName, "P%d", static_cast<int>(p1) + 1);
            row.bValid = 1;
            row.nTongIndex = static_cast<int>(p1 % 4);
            row.nGrade = 1000 - static_cast<int>(p1);
            // The first three rows take the special flag values and the others 20, which shows no
            // image.
            row.nGetFlag = p1 == 0 ? 1 : p1 == 1 ? 2001 : p1 == 2 ? 2002 : 20;
            return 0;
        }));
        // Only 2001 has a tag, so 2002 covers the case of a weapon without one.
        core.AnswerGameData(GDC_WEAPON_TAG, tq::FakeCoreShell::GameDataAnswer([](void* pOut, intptr_t p1, int) {
            std::strcpy(static_cast<char*>(pOut), p1 == 2001 ? "ab" : "");
            return 0;
        }));
    }
    static KUiRankData* Open()
    {
        g_DispatchCoreNotify(CORENOTIFY_BATTLE_SCORE, 0, 0);
        g_TickAllWindows();
        return KUiRankData::GetIfVisible();
    }
    template <class T>
    static std::string Text(T* pText)
    {
        char sz[128] = {};
        const int n = pText->GetText(sz, sizeof sz);
        return std::string(sz, n > 0 ? n : 0);
    }
    // The board takes channel -3, where the battle panel takes -2.
    static void Channel(const std::string& text) { NewsTest::Channel(-3, text); }
    static std::vector<std::string> CampScores(KUiRankData* pWnd)
    {
        std::vector<std::string> scores;
        for (int k = 0; k < KUiRankData::CAMPS; ++k)
            scores.push_back(Text(pWnd->GetCampScore(k)));
        return scores;
    }
};

TEST_F(Scoreboard, TheBattleRecordAndTheTopTenFillTheBoard)
{
    // The text gives the whole minutes plus one: 1 frame is 0 + 1, and 1080 frames, exactly 60
    // seconds at 18 a second, are 1 + 1. Zero frames give no text.
    const struct
    {
        int         nFrames;
        const char* pszTime;
    } times[] = {{1, u8"còn 1 phút"}, {1080, u8"còn 2 phút"}, {0, ""}};
    for (const auto& c : times)
    {
        // Hides the board without destroying it, so each case also checks that reopening reads the
        // new record.
        UiCloseWindow(UIW_RANK_DATA, false);
        Battle(u8"Chiến Trường Vân Khê", c.nFrames);
        KUiRankData* pWnd = Open();
        ASSERT_NE(pWnd, nullptr);
        EXPECT_EQ(tq::Tcvn3(c.pszTime), Text(pWnd->GetTimeLeft())) << c.nFrames;
    }
    KUiRankData* pWnd = KUiRankData::GetIfVisible();
    EXPECT_EQ(tq::Tcvn3(u8"[ Chiến Trường Vân Khê ]"), Text(pWnd->GetEventName()));
    EXPECT_EQ(tq::Tcvn3(u8"Phe Tống: 12 người"), Text(pWnd->GetSideText(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Phe Kim: 9 người"), Text(pWnd->GetSideText(1)));
    EXPECT_EQ((std::vector<std::string>{"340", "2", "23"}),
              (std::vector<std::string>{Text(pWnd->GetTotal(0)), Text(pWnd->GetTotal(1)), Text(pWnd->GetTotal(2))}));
    EXPECT_EQ(tq::Tcvn3(u8"1.Phe Tống"), Text(pWnd->GetTopText(0, KUiRankData::TT_FIRST)));
    // The tenth place is written as 0, and row 9 belongs to camp 1 as 9 % 2.
    EXPECT_EQ(tq::Tcvn3(u8"0.Phe Kim"), Text(pWnd->GetTopText(9, KUiRankData::TT_FIRST))) << "the tenth row";
    EXPECT_EQ("P10", Text(pWnd->GetTopText(9, KUiRankData::TT_NAME)));
    EXPECT_EQ("991", Text(pWnd->GetTopText(9, KUiRankData::TT_GRADE)));
    const std::vector<std::string> flags = {pWnd->GetTopFlag(0)->GetImageFile(), pWnd->GetTopFlag(1)->GetImageFile(),
                                            pWnd->GetTopFlag(2)->GetImageFile(), pWnd->GetTopFlag(3)->GetImageFile()};
    // Flag 1 names its image directly, 2001 goes through its tag, 2002 without a tag falls back to
    // -1, and 20 leaves the image empty.
    EXPECT_EQ(flags, (std::vector<std::string>{"\\spr\\Ui3\\UiRankData\\1.spr", "\\spr\\Ui3\\UiRankData\\ab.spr",
                                               "\\spr\\Ui3\\UiRankData\\-1.spr", ""}));

    // A guild event names the row's guild; the siege names its sides.
    Battle(u8"Công Thành Chiến", 0);
    // No new notification is sent; after five seconds the open board reads the changed record by
    // itself.
    Step(5000);
    g_TickAllWindows();
    // Row 3 has guild index 3 % 4 = 3, so its guild's name replaces the camp's.
    EXPECT_EQ(tq::Tcvn3(u8"Thiên Long"), Text(pWnd->GetTopText(3, KUiRankData::TT_FIRST)));
    EXPECT_EQ(tq::Tcvn3(u8"Phe thủ: 12 người"), Text(pWnd->GetSideText(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Phe công: 9 người"), Text(pWnd->GetSideText(1)));
}

TEST_F(Scoreboard, HigherCampScoresMoveFirstAndEqualOnesKeepTheirOrder)
{
    Battle("", 0);
    KUiRankData* pWnd = Open();
    // The first number is the camp from 0 to 3 and the second its score.
    Channel("; 2 50");
    Channel("; 3 70");
    EXPECT_EQ(CampScores(pWnd), (std::vector<std::string>{tq::Tcvn3(u8"Thiên Long: 70"), "Bang Demo: 50",
                                                          tq::Tcvn3(u8"Tống: 0"), "Kim: 0"}));
    // Camp 0 passes Kim with 50 but stops behind Bang Demo, since just a strictly higher score
    // moves ahead.
    Channel("; 0 50");
    EXPECT_EQ(CampScores(pWnd)[1], "Bang Demo: 50") << "an equal score stays behind";
    EXPECT_EQ(CampScores(pWnd)[2], tq::Tcvn3(u8"Tống: 50"));
    // A camp out of range, a missing score and a missing "; " must change nothing.
    for (const char* pszIgnored : {"; 4 999", "; 1", "x 1 999"})
        Channel(pszIgnored);
    EXPECT_EQ(CampScores(pWnd)[3], "Kim: 0");
    EXPECT_TRUE(s_ChatLines.empty()) << "the visible board takes the channel's lines";
    UiCloseWindow(UIW_RANK_DATA, false);
    Channel("; 1 5");
    EXPECT_EQ(s_ChatLines, std::vector<std::string>{"-3 ; 1 5"}) << "hidden, the chat shows them";
}

TEST_F(Scoreboard, ALeftRightOfZeroLaysTheTopTenOutAsOne)
{
    // Written before Open, so that the board loads this layout instead of the generated one.
    WriteLooseFile("\\ui\\ui3\\UiRankTongKim.ini",
                   "[Main]\nLeft_Right=0\nTitleFont=12\n[TopPos]\nTopTenPos=100\nTopTenPaddingBottom=4\n"
                   "[YellowTxt]\nColor=255,255,0\n[WhiteTxt]\nColor=255,255,255\n");
    Battle("", 0);
    KUiRankData* pWnd = Open();
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(100 + 2 + 12, pWnd->GetTopRowY(0));
    // Each row is 2 + 4 + 12 = 18 pixels below the one before, so row 3 lies at 114 + 54 = 168.
    EXPECT_EQ(100 + 2 + 12 + 3 * (2 + 4 + 12), pWnd->GetTopRowY(3));
    EXPECT_EQ(0xFFFFFF00u, pWnd->GetTopText(3, KUiRankData::TT_NAME)->GetTextColor()) << "every row yellow";
}

// Adds the kill-streak window to the fixture. Streak sends a count and returns the window, or null
// when the count has hidden it, and Y reads a digit's height so that a bounce can be measured
// against GetBaseY.
class KillStreak : public Scoreboard
{
protected:
    static KUiRankLienTram* Streak(int nCount)
    {
        g_DispatchCoreNotify(CORENOTIFY_KILL_STREAK, nCount, 0);
        return KUiRankLienTram::GetIfVisible();
    }
    static int Y(KWndImage* pImage)
    {
        int x = 0, y = 0;
        pImage->GetPosition(&x, &y);
        return y;
    }
};

TEST_F(KillStreak, OneOrTwoDigitsAndOnlyTheUnitsBounce)
{
    KUiRankLienTram* pWnd = Streak(7);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_STREQ("\\spr\\pxkw\\lientram\\7.spr", pWnd->GetLeftDigit()->GetImageFile());
    // A single digit uses the left image, and the right one stays hidden.
    EXPECT_FALSE(pWnd->GetRightDigit()->IsVisible());
    // Read once and used for the later counts too, so the base line has to stay the same for one
    // and two digits.
    const int nBase = pWnd->GetBaseY();
    g_TickAllWindows();
    EXPECT_EQ(nBase + 8, Y(pWnd->GetLeftDigit())) << "a single digit bounces";

    Streak(23);
    EXPECT_STREQ("\\spr\\pxkw\\lientram\\2.spr", pWnd->GetLeftDigit()->GetImageFile());
    EXPECT_STREQ("\\spr\\pxkw\\lientram\\3.spr", pWnd->GetRightDigit()->GetImageFile());
    std::vector<int> rights, lefts;
    for (int i = 0; i < 10; ++i)
    {
        g_TickAllWindows();
        rights.push_back(Y(pWnd->GetRightDigit()) - nBase);
        lefts.push_back(Y(pWnd->GetLeftDigit()) - nBase);
    }
    // The bounce starts 8 pixels off the base and has settled by the ninth tick.
    EXPECT_EQ(rights, (std::vector<int>{8, 7, 5, 4, 2, 2, 1, 1, 0, 0}));
    EXPECT_EQ(lefts, std::vector<int>(10, 0)) << "the 2 stays";

    // Counts above two digits are shown as 99.
    Streak(150);
    EXPECT_STREQ("\\spr\\pxkw\\lientram\\9.spr", pWnd->GetLeftDigit()->GetImageFile());
    EXPECT_STREQ("\\spr\\pxkw\\lientram\\9.spr", pWnd->GetRightDigit()->GetImageFile());
    // With a units digit of 0 the tens digit has just changed as well, so both move.
    Streak(30);
    g_TickAllWindows();
    EXPECT_EQ(nBase + 8, Y(pWnd->GetLeftDigit())) << "30 bounces both";
    EXPECT_EQ(nBase + 8, Y(pWnd->GetRightDigit()));
}

TEST_F(KillStreak, ItHidesAfterAHundredTicksAndAtOnceForZero)
{
    Streak(5);
    // The display's life is counted in ticks: the clock is not stepped here, and the window still
    // goes on the hundredth.
    for (int i = 0; i < 99; ++i)
        g_TickAllWindows();
    ASSERT_NE(KUiRankLienTram::GetIfVisible(), nullptr);
    g_TickAllWindows();
    EXPECT_EQ(KUiRankLienTram::GetIfVisible(), nullptr) << "after 100 ticks";
    Streak(5);
    EXPECT_EQ(Streak(0), nullptr) << "0 hides at once";
}
}
