// The strength ranking on the generated RankMap.ini (a level kind 1, a money kind 2, a kind 5 in
// "điểm") and layout, with its cache in a scratch folder of the test's own.
#include "NewsFixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "CoreNotifyRecords.h"
#include "FilePath.h"
#include "News/KUiStrengthRank.h"
#include "TextBytes.h"
#include "UiMessages.h"

namespace
{
// The ranking's cache file depends on the process id, so this fixture replaces the hook that
// supplies it: a test that changes s_uProcess acts as another client. Open, Select and Deliver
// stand for opening the window, a click in the list and rows from the server. Each ends with a
// tick of the windows, so the result can be checked right after the call.
class StrengthRank : public tq::NewsTest
{
protected:
    void SetUp() override
    {
        NewsTest::SetUp();
        WriteLooseFile("\\UserData\\Temp\\keep.txt", "");
        // The id is static and outlives a test, so it is set back here in case the previous test
        // ended on another one.
        s_uProcess = 100;
        m_pfnRealProcess = g_pfnRankCacheProcessId;
        // The hook is a plain function pointer, which only a lambda without captures converts to.
        // It reads the static at each call, so a later change of s_uProcess takes effect at once.
        g_pfnRankCacheProcessId = [] { return s_uProcess; };
    }
    void TearDown() override
    {
        // The cache goes while the test's process id is still in place. With the real id back
        // first, the deletion would look for another file and leave the test's own behind.
        KUiStrengthRank::DeleteRankCache();
        UiCloseWindow(UIW_STRENGTH_RANK, true);
        g_pfnRankCacheProcessId = m_pfnRealProcess;
        NewsTest::TearDown();
    }
    // Returns null when the window is not visible after the tick.
    static KUiStrengthRank* Open()
    {
        UiOpenWindow(UIW_STRENGTH_RANK, true);
        g_TickAllWindows();
        return KUiStrengthRank::GetIfVisible();
    }
    // The list control's choice of a kind, as a click makes it.
    static void Select(KUiStrengthRank* pWnd, int nPosition)
    {
        // The message carries the list control's address as its sender and the position in the
        // list, which counts from 0 and is not the kind's id: position 2 of the generated file is
        // id 5.
        pWnd->WndProc(UIMSG_LIST_SEL_CHANGE, reinterpret_cast<std::uintptr_t>(pWnd->GetIndexList()), nPosition);
        g_TickAllWindows();
    }
    static KUiRankEntry Entry(const char* pszName, int nValue, int nSecond, unsigned char btTrend = 0)
    {
        // The record starts zeroed, so the bytes behind a short name are zero too. The cache test
        // compares a record byte by byte and relies on that.
        KUiRankEntry entry = {};
        std::snprintf(entry.szName, sizeof entry.szName, "%s", pszName);
        entry.nValue = nValue;
        entry.nSecondValue = nSecond;
        entry.btFaction = 1;
        entry.btTrend = btTrend;
        return entry;
    }
    // Ten rows of a ranking, the first as given, the others "P2".."P10", the second going down.
    static void Deliver(int nRankId, KUiRankEntry first)
    {
        std::vector<KUiRankEntry> rows(10);
        rows[0] = first;
        for (int k = 1; k < 10; ++k)
            rows[k] = Entry(("P" + std::to_string(k + 1)).c_str(), 100 - k, 0, k == 1 ? 2 : 0);
        // The high 16 bits hold the kind's id and the low 16 the number of rows: kind 2 with ten
        // rows is 2 * 65536 + 10 = 131082. The rows live in a local vector, which lasts until the
        // tick below is over.
        g_DispatchCoreNotify(CORENOTIFY_RANK_DATA, nRankId << 16 | 10, reinterpret_cast<intptr_t>(rows.data()));
        g_TickAllWindows();
    }
    static std::string Text(KWndText32* pText)
    {
        char sz[64] = {};
        const int n = pText->GetText(sz, sizeof sz);
        // A length of zero or below gives an empty string instead of a huge size.
        return std::string(sz, n > 0 ? n : 0);
    }
    static std::string CacheFile()
    {
        char szPath[MAX_PATH], szFull[MAX_PATH];
        KUiStrengthRank::GetCachePath(szPath, sizeof szPath);
        g_GetFullPath(szFull, szPath);
        std::ifstream file(szFull, std::ios::binary);
        std::stringstream text;
        // A file that cannot be opened adds nothing to the stream, so a missing cache reads as "".
        // The two-process test uses that to tell that a file is absent.
        text << file.rdbuf();
        return text.str();
    }

    static inline unsigned long s_uProcess = 100;

private:
    unsigned long (*m_pfnRealProcess)() = nullptr;
};

TEST_F(StrengthRank, OpeningSelectsTheSecondKindAndPositionZeroIsNeverAsked)
{
    // The generated file's kinds with a list of two: the window keeps its first copy of the file
    // for the names and ids of the run.
    WriteLooseFile("\\Ui\\RankMap.ini", tq::Tcvn3(u8"[Main]\nList=2\n[0]\nName=Cao thủ đẳng cấp\nID=1\n"
                                                 u8"[1]\nName=Phú hộ giang hồ\nID=2\n"
                                                 u8"[2]\nName=Anh hùng chiến trường\nUnit=điểm\nID=5\n"));
    KUiStrengthRank* pWnd = Open();
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(1, pWnd->GetSelectedPosition());
    EXPECT_EQ(2, pWnd->GetIndexList()->GetCount());
    // The opening selects position 1 by itself, and the request names the id of that section, 2.
    EXPECT_EQ(std::vector<std::string>{"42 2 0 0"}, TakeOperations()) << "the second kind is asked for";
    Select(pWnd, 0);
    EXPECT_EQ(std::vector<std::string>{}, TakeOperations()) << "position 0 is never asked for";
}

TEST_F(StrengthRank, TheServersListWhileClosedShowsTheFirstKindsOfTheFile)
{
    // The server's ids 40, 41 and 39 match no id in the file, so a request that used them would
    // stand out.
    const KUiRankListEntry entries[3] = {{1, 0, 40}, {1, 0, 41}, {1, 0, 39}};
    g_DispatchCoreNotify(CORENOTIFY_RANK_LIST, 3, reinterpret_cast<intptr_t>(entries));
    g_TickAllWindows();
    // No call to Open comes before this: the notification alone has to bring the window up.
    KUiStrengthRank* pWnd = KUiStrengthRank::GetIfVisible();
    ASSERT_NE(pWnd, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < pWnd->GetIndexList()->GetCount(); ++i)
    {
        char sz[128] = {};
        pWnd->GetIndexList()->GetItemText(i, sz, sizeof sz);
        names.push_back(sz);
    }
    EXPECT_EQ(names, (std::vector<std::string>{tq::Tcvn3(u8" Cao thủ đẳng cấp"), tq::Tcvn3(u8" Phú hộ giang hồ"),
                                               tq::Tcvn3(u8" Anh hùng chiến trường")}));
    Select(pWnd, 2);
    // Nothing took the recorded operations before, so the single entry also covers the opening:
    // coming up through the server's list asked for no kind.
    EXPECT_EQ(std::vector<std::string>{"42 5 0 0"}, TakeOperations()) << "the file's id, not the server's 39";
}

TEST_F(StrengthRank, TheServersListWhileShownAddsItsKindsOnce)
{
    KUiStrengthRank* pWnd = Open();
    ASSERT_EQ(3, pWnd->GetIndexList()->GetCount());
    const KUiRankListEntry entries[2] = {{1, 0, 1}, {1, 0, 2}};
    g_DispatchCoreNotify(CORENOTIFY_RANK_LIST, 2, reinterpret_cast<intptr_t>(entries));
    g_TickAllWindows();
    EXPECT_EQ(5, pWnd->GetIndexList()->GetCount()) << "the file's first two kinds after its three";
}

// Each kind has a wait of its own. Kind 2 is asked for by the opening and kind 5 by the first
// selection, so both are held back at 9,000 ms. At 10,001 ms both are asked for again, which also
// shows that the refused selection at 9,000 did not restart the wait.
TEST_F(StrengthRank, ASecondSelectionWithinTenSecondsSendsNoSecondRequest)
{
    KUiStrengthRank* pWnd = Open();
    TakeOperations();
    Select(pWnd, 2);
    Select(pWnd, 1);
    Step(9000);
    Select(pWnd, 2);
    EXPECT_EQ(std::vector<std::string>{"42 5 0 0"}, TakeOperations());
    Step(1001);
    Select(pWnd, 1);
    Select(pWnd, 2);
    EXPECT_EQ((std::vector<std::string>{"42 2 0 0", "42 5 0 0"}), TakeOperations()) << "past 10,000 ms";
}

TEST_F(StrengthRank, RowsShowTheValuesOfTheirKind)
{
    // In the level kind 250 shows as level 50 with "Ts.1" and a picture, while 200 shows as level
    // 0 without them and 199 stays 199. In the money kind the dots separate groups of three digits
    // and the minus sign does not count as a digit, so -1234 gets one dot and -99 none.
    const struct
    {
        int         nPosition;
        int         nRankId;
        int         nValue;
        int         nSecond;
        const char* pszText;
        const char* pszRebirth;   // null: hidden
    } cases[] = {
        {0, 1, 250, 26510, "Lv.50 - 5% / Ts.1", "\\Spr\\UI3\\Npc\\fill_flash_1.spr"},
        {0, 1, 200, 250, "Lv.0 - 50%", nullptr},
        {0, 1, 5, 4100, "Lv.5 - 50%", nullptr},
        {0, 1, -1, 5000, "Lv.-1 - 0%", nullptr},
        {0, 1, 199, 241194, "Lv.199 - 3%", nullptr},
        {1, 2, 1234567, 50, u8"1.234.567 vạn / Lv.50", nullptr},
        {1, 2, -1234, 7, u8"-1.234 vạn / Lv.7", nullptr},
        {1, 2, 999, 1, u8"999 vạn / Lv.1", nullptr},
        {1, 2, -99, 1, u8"-99 vạn / Lv.1", nullptr},
        {2, 5, 42, 0, u8"42 điểm", nullptr},
    };
    KUiStrengthRank* pWnd = Open();
    for (const auto& c : cases)
    {
        // Every case starts from a new window, which stands on position 1. That is why a case for
        // position 1 needs no selection.
        KUiStrengthRank::CloseWindow(0);
        pWnd = Open();
        if (c.nPosition != 1)
            Select(pWnd, c.nPosition);
        Deliver(c.nRankId, Entry("Hero", c.nValue, c.nSecond, 1));
        // Without this the rows just delivered would still be cached when a later case selects the
        // same kind.
        KUiStrengthRank::DeleteRankCache();
        EXPECT_EQ(tq::Tcvn3(c.pszText), Text(pWnd->GetValueText(0))) << c.nValue;
        EXPECT_EQ(c.pszRebirth != nullptr, pWnd->GetTranslife(0)->IsVisible() != 0) << c.nValue;
        if (c.pszRebirth)
        {
            EXPECT_STREQ(c.pszRebirth, pWnd->GetTranslife(0)->GetImageFile());
        }
        EXPECT_EQ("Hero", Text(pWnd->GetRoleName(0)));
    }
}

TEST_F(StrengthRank, TheTenthRowReadsTenAndTrendsPickTheirArrow)
{
    KUiStrengthRank* pWnd = Open();
    EXPECT_EQ(1, pWnd->GetRankNumber(0)->GetFrame());
    EXPECT_EQ(9, pWnd->GetRankNumber(8)->GetFrame());
    // The tenth place is drawn with two pictures, the digit 0 in the row's own number and the 1 in
    // the extra digit.
    EXPECT_EQ(0, pWnd->GetRankNumber(9)->GetFrame());
    EXPECT_EQ(1, pWnd->GetTenthDigit()->GetFrame());
    int x9 = 0, y9 = 0, xTen = 0, yTen = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pWnd->GetRankNumber(9)->GetPosition(&x9, &y9);
    pWnd->GetTenthDigit()->GetPosition(&xTen, &yTen);
    pWnd->GetRankNumber(0)->GetPosition(&x0, &y0);
    pWnd->GetRankNumber(1)->GetPosition(&x1, &y1);
    EXPECT_EQ((std::vector<int>{x0 + 220 + 6, y0 + 4 * 70, x9 - 13, y9, x0 + 220, y0}),
              (std::vector<int>{x9, y9, xTen, yTen, x1, y1}));
    // The first row gets trend 1 here; Deliver itself gives the second row trend 2 and the others
    // 0.
    Deliver(2, Entry("Hero", 1, 1, 1));
    EXPECT_STREQ("\\spr\\pxkw\\icon\\up-rank.spr", pWnd->GetTrend(0)->GetImageFile());
    EXPECT_STREQ("\\spr\\pxkw\\icon\\down-rank.spr", pWnd->GetTrend(1)->GetImageFile());
    EXPECT_TRUE(pWnd->GetTrend(1)->IsVisible());
    EXPECT_FALSE(pWnd->GetTrend(2)->IsVisible()) << "no trend";
}

TEST_F(StrengthRank, RowsGoToTheCacheAndACachedKindIsNotAskedAgain)
{
    KUiStrengthRank* pWnd = Open();
    TakeOperations();
    KUiRankEntry empty = {};
    Deliver(2, Entry("Hero", 1234567, 50));
    Deliver(5, empty);   // another kind than the current one, with an empty first row
    const std::string cache = CacheFile();
    EXPECT_NE(std::string::npos, cache.find("[2]")) << cache;
    EXPECT_NE(std::string::npos, cache.find("Count=10")) << cache;
    // 32 bytes make 64 hexadecimal digits, plus the closing null. Each step writes two digits and
    // a null, which the next step overwrites.
    char szHero[65] = {};
    const KUiRankEntry hero = Entry("Hero", 1234567, 50);
    for (int i = 0; i < 32; ++i)
        std::snprintf(szHero + 2 * i, 3, "%02X", reinterpret_cast<const unsigned char*>(&hero)[i]);
    EXPECT_NE(std::string::npos, cache.find(std::string("1=") + szHero)) << cache;
    EXPECT_NE(std::string::npos, cache.find("[5]")) << "rows of another kind are cached too";

    Select(pWnd, 2);
    EXPECT_EQ(std::vector<std::string>{}, TakeOperations()) << "kind 5 comes from the cache";
    EXPECT_EQ("P2", Text(pWnd->GetRoleName(0))) << "the empty row is skipped";
    Select(pWnd, 1);
    EXPECT_EQ("Hero", Text(pWnd->GetRoleName(0)));

    // Another client's start empties the temporary folder: the kind is asked again.
    KUiStrengthRank::DeleteRankCache();
    // Going past the ten-second wait leaves the missing cache as the one thing that decides about
    // the request.
    Step(10001);
    Select(pWnd, 2);
    EXPECT_EQ(std::vector<std::string>{"42 5 0 0"}, TakeOperations());
}

TEST_F(StrengthRank, TwoProcessesKeepTwoFilesAndEachDeletesOnlyItsOwn)
{
    Open();
    Deliver(2, Entry("Hero", 1, 1));
    const std::string first = CacheFile();
    s_uProcess = 200;
    EXPECT_EQ("", CacheFile()) << "the second process has no file yet";
    Deliver(2, Entry("Mai", 2, 2));
    EXPECT_NE(std::string::npos, CacheFile().find("Count=10")) << "its own ten, not twenty";
    ASSERT_EQ(g_pfnUiDeleteRankCache, &KUiStrengthRank::DeleteRankCache) << "the shut-down's hook";
    g_pfnUiDeleteRankCache();
    EXPECT_EQ("", CacheFile());
    // Going back to the first id also lets TearDown delete this file; the second process's file is
    // already gone.
    s_uProcess = 100;
    EXPECT_EQ(first, CacheFile()) << "the first process's file stays";
}
}
