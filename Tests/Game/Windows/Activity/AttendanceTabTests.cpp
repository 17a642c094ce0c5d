/*
 * Checks the attendance tab on the fixture's fixed Tuesday: how a server text turns into day
 * checks, weekly tiers, labels and button states, which texts are refused, and what the buttons
 * send. The text has numbers separated by spaces up to a slash: seven days from Monday, the bonus,
 * one more number, the points and the days of the pack. Data go in through KUiHoatDong::UpdateData
 * and are read back from the open tab.
 */
#include "ActivityFixture.h"

#include <string>
#include <vector>

#include "GameDataCodes.h"

namespace
{
class AttendanceTab : public tq::ActivityTest
{
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        Open(KUiMocNap::TAB_DIEM_DANH);
        Requests();
    }
    static KUiTab_DiemDanh& Tab() { return KUiMocNap::GetIfVisible()->GetHoatDong().GetTab(); }
    static std::vector<bool> DayChecks()
    {
        std::vector<bool> checks;
        for (int i = 0; i < KUiTab_DiemDanh::DAY_CELLS; ++i)
            checks.push_back(Tab().GetDayCell(i).Check.IsVisible() != 0);
        return checks;
    }
    // Every reward of both grids a previewed item, with effect 2.
    void AllRewards()
    {
        for (unsigned uCode : {unsigned(GDC_PAIRED_PREVIEW), unsigned(GDC_SPECIAL_PREVIEW)})
            core.AnswerGameData(uCode, [uCode](void* pOut, intptr_t, int) {
                // The two grids differ in size and in the result of the call: the paired preview
                // answers 0, the special one the number of entries.
                const int nCount = uCode == GDC_PAIRED_PREVIEW ? 16 : 32;
                KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
                for (int i = 0; i < nCount; ++i)
                    pEntries[i] = {UOG_ITEM, 100 + i, 2, i, 1, 1};
                return uCode == GDC_PAIRED_PREVIEW ? 0 : nCount;
            });
    }
};

TEST_F(AttendanceTab, ATuesdayAfterTheCheckIn)
{
    AllRewards();
    KUiHoatDong::UpdateData("1 1 0 0 0 0 0 0 1 5 3/1,2,3");
    std::vector<bool> expected(16, false);
    // Each day has two cells, the normal one at twice the day's index and the VIP one after it, so
    // Monday and Tuesday are 0 and 2. The VIP cells stay unchecked here although the pack has 3
    // days left.
    expected[0] = expected[2] = true;   // the normal checks of Monday and Tuesday
    EXPECT_EQ(expected, DayChecks());
    EXPECT_EQ(tq::Tcvn3(u8"Đã đ.danh"), Label(Tab().GetCheckInButton()));
    EXPECT_FALSE(Tab().GetCheckInButton().IsEnabled());
    EXPECT_EQ(KUiTab_DiemDanh::kCheckedInColour, Tab().GetCheckInButton().GetLabelColor());
    EXPECT_EQ(tq::Tcvn3(u8"Tích Lũy: 5 điểm"), Text(Tab().GetPointsText()));
    EXPECT_EQ(tq::Tcvn3(u8"Vip Tháng: 3 ngày"), Text(Tab().GetPackDaysText()));
    EXPECT_EQ(tq::Tcvn3(u8"VIP còn 3 ngày"), Label(Tab().GetPackButton()));
    EXPECT_FALSE(Tab().IsCheckInPending());
    EXPECT_FALSE(KUiMocNap::GetIfVisible()->GetDot(0).IsVisible());
    EXPECT_TRUE(Tab().GetDayCell(1).Tag.IsVisible()) << "the VIP reward's tag";
    EXPECT_TRUE(Tab().GetDayCell(1).Effect.IsVisible());
}

TEST_F(AttendanceTab, TheBonusCountsOnlyForAllSevenDays)
{
    for (const char* pszBonus : {"6", "7"})
    {
        // The eighth number must be 7 for the bonus cell 14 to be checked; 6 is not enough even
        // with the seven day numbers all at 1.
        KUiHoatDong::UpdateData((std::string("1 1 1 1 1 1 1 ") + pszBonus + " 0 0 0/x").c_str());
        EXPECT_EQ(pszBonus[0] == '7', Tab().GetDayCell(14).Check.IsVisible() != 0) << pszBonus;
        EXPECT_FALSE(Tab().GetDayCell(15).Check.IsVisible()) << "no VIP pack";
    }
}

TEST_F(AttendanceTab, TheWeeklyTiersOfFourteenPointsWithoutAPack)
{
    AllRewards();
    KUiHoatDong::UpdateData("0 0 0 0 0 0 0 0 0 14 0/x");
    for (int l = 0; l < KUiTab_DiemDanh::WEEK_CELLS; ++l)
    {
        // A tier is eight cells, four normal and then four VIP. 14 points reach the first two
        // tiers, and without a pack that checks cells 0 to 3 and 8 to 11.
        const bool bNormalHalf = (l / 4) % 2 == 0;
        EXPECT_EQ(l < 16 && bNormalHalf, Tab().GetWeekCell(l).Check.IsVisible() != 0) << l;
    }
}

TEST_F(AttendanceTab, TextsThatBreakTheFormChangeNothing)
{
    KUiHoatDong::UpdateData("1 1 0 0 0 0 0 0 1 5 3/x");
    KUiHoatDong::UpdateData("0 0 0 0 0 0 0 0 0 9 9");   // no "/"
    // 1024 digits without a slash are refused like the text above, and null is accepted as input;
    // the 5 points of the first text remain.
    KUiHoatDong::UpdateData(std::string(1024, '1').c_str());
    KUiHoatDong::UpdateData(nullptr);
    EXPECT_EQ(5, Tab().GetState(KUiTab_DiemDanh::STATE_POINTS));
    // Tokens 0..25 only; token 25 is kept as state 39.
    std::string numbers;
    // Each token's value is 100 plus its position, so a state shows where it came from: state 16
    // holds token 14, which means states are not numbered like tokens.
    for (int i = 0; i < 30; ++i)
        numbers += std::to_string(100 + i) + " ";
    KUiHoatDong::UpdateData((numbers + "/x").c_str());
    EXPECT_EQ(125, Tab().GetState(39));
    EXPECT_EQ(114, Tab().GetState(16));
    EXPECT_EQ(0, Tab().GetState(8));
}

TEST_F(AttendanceTab, TheButtonsAskTheServerOnceLoaded)
{
    Click(Tab(), Tab().GetCheckInButton());
    EXPECT_TRUE(Requests().empty()) << "not loaded yet";
    KUiHoatDong::UpdateData("1 0 0 0 0 0 0 0 0 0 0/x");
    EXPECT_TRUE(Tab().IsCheckInPending());
    EXPECT_EQ(tq::Tcvn3(u8"Điểm danh"), Label(Tab().GetCheckInButton()));
    EXPECT_EQ(tq::Tcvn3(u8"Kích hoạt ngay"), Label(Tab().GetPackButton()));
    // The dot on the tab is checked after a tick of the hub, once the data say that today's
    // check-in is pending.
    KUiMocNap::GetIfVisible()->Tick();
    EXPECT_TRUE(KUiMocNap::GetIfVisible()->GetDot(0).IsVisible()) << "today is not checked in";
    EXPECT_EQ(0, Click(Tab(), Tab().GetCheckInButton()));
    EXPECT_EQ(0, Click(Tab(), Tab().GetPackButton()));
    EXPECT_EQ((std::vector<std::string>{"79 1 1 0", "79 1 2 0"}), Requests());
}
}
