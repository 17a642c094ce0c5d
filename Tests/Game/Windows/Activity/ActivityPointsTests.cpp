/*
 * Feeds the activity points page with server texts and checks what it shows and sends, then checks
 * the number formatting with dots on its own. Milestone and activity list texts arrive as two
 * different core notifications, while reward previews and counters are fetched from the fake core,
 * whose answers SetUp installs. The tests then read labels, cells and buttons of the open page,
 * and clicks are checked through the recorded requests.
 */
#include "ActivityFixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "GameDataCodes.h"
#include "KClientCallback.h"
#include "NumberWithDots.h"
#include "PlayerSheetRecords.h"

namespace
{
class ActivityPoints : public tq::ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        Open(KUiMocNap::TAB_HOAT_DONG);
        Requests();
        // Every milestone reward a previewed item with effect 3; counter 9 (Anh Hùng Tháp) at 3.
        core.AnswerGameData(GDC_REWARD_PREVIEW_C, [](void* pOut, intptr_t, int) {
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            for (int i = 0; i < KUiMocHoatDong::REWARD_CELLS; ++i)
                pEntries[i] = {UOG_ITEM, 200 + i, 3, i, 1, 1};
            return 0;
        });
        KUiTaskValueBlock counters = {};
        counters.an[9] = 3;
        core.AnswerGameData(GDC_TASK_VALUES, counters);
    }
    // Needs the hub to be visible, since GetIfVisible gives null otherwise; SetUp opens it on this
    // tab.
    static KUiMocHoatDong& Page() { return KUiMocNap::GetIfVisible()->GetMocHoatDong(); }
    // The numbers part: points, days, then the first milestone and seven of 1000 unclaimed.
    static std::string Milestones(const std::string& head)
    {
        // The head has five numbers: points, days and the three of the first milestone. Seven more
        // milestones of three numbers bring the text to 26 before the slash.
        std::string text = head;
        for (int i = 1; i < KUiMocHoatDong::MILESTONES; ++i)
            text += " 1000 0 0";
        return text + "/1;2";
    }
    static void List(const std::string& records)
    {
        g_DispatchCoreNotify(CORENOTIFY_VIEW_INFOHOATDONG, reinterpret_cast<intptr_t>("infohoatdong_LoadViewData"),
                             reinterpret_cast<intptr_t>(records.c_str()));
    }
    static std::vector<std::string> Lines(int nCell)
    {
        std::vector<std::string> lines;
        for (const KWndText32& line : Page().GetTableCell(nCell).Lines)
            lines.push_back(Text(line));
        return lines;
    }
};

TEST_F(ActivityPoints, AReachedAndClaimedMilestoneWithoutTheBattlePack)
{
    g_DispatchCoreNotify(CORENOTIFY_VIEW_MOCHOATDONG, 0,
                         reinterpret_cast<intptr_t>(Milestones("1500 0 100 1 0").c_str()));
    EXPECT_EQ(tq::Tcvn3(u8"Hiện có 1.500 điểm hoạt động"), Text(Page().GetPointsText()));
    EXPECT_EQ(tq::Tcvn3(u8"click để mở khóa"), Label(Page().GetBattlePack()));
    EXPECT_EQ(tq::Tcvn3(u8"1. Khi đạt 100 điểm"), Text(Page().GetRowLabel(0)));
    EXPECT_EQ(tq::Tcvn3(u8"Đã nhận"), Label(Page().GetRowButton(0)));
    EXPECT_FALSE(Page().GetRowButton(0).IsEnabled());
    for (int k = 0; k < KUiMocHoatDong::REWARDS_PER_ROW; ++k)
    {
        // The first three rewards of the claimed row get the check; the others stay locked because
        // the battle pack is not active.
        EXPECT_EQ(k < 3, Page().GetRewardCell(k).Check.IsVisible() != 0) << k;
        EXPECT_EQ(k >= 3, Page().GetRewardCell(k).Lock.IsVisible() != 0) << k;
        EXPECT_TRUE(Page().GetRewardCell(k).Effect.IsVisible()) << k;
    }
    // 1500 points also reach the 1000 of the second row, which is unclaimed, so its button is
    // enabled. Labels count rows from 1, indexes from 0.
    EXPECT_EQ(tq::Tcvn3(u8"2. Khi đạt 1.000 điểm"), Text(Page().GetRowLabel(1)));
    EXPECT_EQ(tq::Tcvn3(u8"Nhận"), Label(Page().GetRowButton(1)));
    EXPECT_TRUE(Page().GetRowButton(1).IsEnabled());
    EXPECT_TRUE(Page().HasClaimable());
}

TEST_F(ActivityPoints, AMilestoneTextWithAMissingNumberChangesNothing)
{
    std::string text = "1500 0";
    // Two numbers and 23 more make 25, one short of the 26 a full text has, so the text is dropped
    // as a whole.
    for (int i = 0; i < 23; ++i)
        text += " 7";
    g_DispatchCoreNotify(CORENOTIFY_VIEW_MOCHOATDONG, 0, reinterpret_cast<intptr_t>((text + "/1").c_str()));
    EXPECT_EQ("", Text(Page().GetPointsText()));
    EXPECT_FALSE(Page().IsLoaded());
}

TEST_F(ActivityPoints, TwentyRecordsMakeThreePages)
{
    std::string records;
    for (int i = 0; i < 20; ++i)
        records += "24 1 5 0 0 0;";
    g_DispatchCoreNotify(CORENOTIFY_VIEW_MOCHOATDONG, 0, reinterpret_cast<intptr_t>(Milestones("0 5 10 0 0").c_str()));
    List(records);
    // A page has eight cells: two full pages take 16 records and the third has the last four, so
    // cell 3 is filled and cell 4 is blank.
    EXPECT_EQ(3, Page().GetTablePageCount());
    for (int i = 0; i < 4; ++i)
        Click(Page(), Page().GetRightButton());
    EXPECT_EQ(2, Page().GetTablePage()) << "the arrow stops at the last page";
    EXPECT_EQ(tq::Tcvn3(u8"Tống Kim"), Lines(3)[0]);
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), Lines(4));
    Click(Page(), Page().GetLeftButton());
    EXPECT_EQ(1, Page().GetTablePage());
}

TEST_F(ActivityPoints, TheRecordsAsTheTableShowsThem)
{
    // The first record's 3/10 takes its 3 from counter 9 set in SetUp and its 10 from the record.
    // In the second, 72030 is day 7 at 20h30, 81900 is Sunday at 19h, and 2000 has no day digit
    // and shows the hour alone. The third and fourth have five fields and are still accepted. A 0
    // in the second field means not open and turns the name grey.
    List("21 1 10 0 5 0;24 1 5 0 0 72030,81900,2000;12 1 5 2 0;37 0 3 0 0;0 0 0 0 0 0;21 1 10 0 5 0");
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Anh Hùng Tháp"), tq::Tcvn3(u8"Tầng 3/10"),
                                        tq::Tcvn3(u8"+5 đhđ   Mở cả ngày")}),
              Lines(0));
    EXPECT_EQ(KUiMocHoatDong::kGreen, Page().GetTableCell(0).Lines[0].GetTextColor());
    EXPECT_EQ("   T7 20h30 CN 19h 20h", Lines(1)[2]);
    EXPECT_EQ((std::vector<std::string>{tq::Tcvn3(u8"Dã Tẩu"), tq::Tcvn3(u8"Lượt 0/5  Làm mới 0/2"),
                                        tq::Tcvn3(u8"Thưởng mốc mỗi 200 nv")}),
              Lines(2));
    EXPECT_EQ(tq::Tcvn3(u8"chưa mở"), Lines(3)[1]);
    EXPECT_EQ(KUiMocHoatDong::kGrey, Page().GetTableCell(3).Lines[0].GetTextColor());
    for (int c = 4; c < KUiMocHoatDong::TABLE_CELLS; ++c)
        EXPECT_EQ((std::vector<std::string>{"", "", ""}), Lines(c)) << "a record of type 0 blanks the rest, " << c;
    // The notebook's own view is not a list of activities.
    g_DispatchCoreNotify(CORENOTIFY_VIEW_INFOHOATDONG, reinterpret_cast<intptr_t>("tasknote_LoadViewData"),
                         reinterpret_cast<intptr_t>("24 1 5 0 0 0"));
    // Still the six records of the first list, counting the blank one and the one after it; the
    // other view's single record would have made it 1.
    EXPECT_EQ(6, Page().GetRecordCount());
}

TEST_F(ActivityPoints, ClaimsWithinASecondSendOne)
{
    g_DispatchCoreNotify(CORENOTIFY_VIEW_MOCHOATDONG, 0, reinterpret_cast<intptr_t>(Milestones("5000 0 100 0 0").c_str()));
    Requests();
    EXPECT_EQ(1, Click(Page(), Page().GetRowButton(0)));
    // Exactly 1000 after the first claim is still refused and 1001 is accepted. The battle pack
    // button is not held back by this: its click returns 0 but its request is sent.
    Step(1000);
    EXPECT_EQ(0, Click(Page(), Page().GetRowButton(1)));
    Step(1);
    EXPECT_EQ(1, Click(Page(), Page().GetRowButton(1)));
    EXPECT_EQ(0, Click(Page(), Page().GetBattlePack()));
    EXPECT_EQ((std::vector<std::string>{"79 5 1 0", "79 5 2 0", "79 6 0 0"}), Requests());
}

TEST(NumberWithDots, GroupsOfThreeDigits)
{
    struct
    {
        int nValue;
        int nSize;
        const char* pszText;
    } const cases[] = {{0, 32, "0"},           {-123, 32, "-123"},      {1234, 32, "1.234"},
                       {-1234, 32, "-1.234"},  {1234567, 32, "1.234.567"}, {-2147483647 - 1, 32, "-2.147.483.648"},
                       {1234567, 6, "1.234"},  {123, 2, "1"}};
    for (const auto& c : cases)
    {
        char sz[32];
        // The filler shows writes past the given size. With size 6, 1.234.567 is cut to five
        // characters and the ending zero, and sz[6] must still be x. For size 32 there is no
        // element behind the buffer to look at.
        std::memset(sz, 'x', sizeof sz);
        g_FormatNumberWithDots(c.nValue, sz, c.nSize);
        EXPECT_EQ(c.pszText, std::string(sz)) << c.nValue;
        if (c.nSize < 32)
            EXPECT_EQ('x', sz[c.nSize]) << "nothing past the buffer, " << c.nValue;
    }
    g_FormatNumberWithDots(5, nullptr, 32);
}
}
