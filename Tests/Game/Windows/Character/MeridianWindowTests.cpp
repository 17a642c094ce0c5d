/*
 * Drives the meridian window against a core that answers with an array of skill records and two
 * stock numbers kept in the fixture. A test edits these arrays, then opens the window, sends its
 * notification or lets five seconds pass, since the window shows new values only after reading
 * them again. Results are read from labels, colours, point states, painted lines and the
 * operations sent. The tip texts come from a plain table function and are tested without a window.
 */
#include "CharacterFixture.h"

#include <map>

#include "Character/KUiKinhMach.h"
#include "Character/MeridianTable.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiSkillData.h"
#include "TextBytes.h"

using tq::CoreShellSlot;

namespace
{
class MeridianWindow : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        tq::CharacterTest::SetUp();
        // The answers below capture nothing, so the arrays are reached through static pointers,
        // set here before the window can ask.
        s_pMeridians = meridians;
        s_pStock = stock;
        // Each meridian starts at level 0 of 16. Tests raise levels after this and before Open.
        for (int m = 0; m < MERIDIAN_COUNT; ++m)
            meridians[m] = {UOG_SKILL_LISTED, MERIDIAN_FIRST_SKILL + m, 0, 0, 16, 0};
        core.AnswerGameData(GDC_EIGHT_SKILL_SET, [](void* pOut, intptr_t, int) {
            // Copies the array on every request, so an edit made by a test shows up the next time
            // the window asks.
            std::memcpy(pOut, s_pMeridians, sizeof(KUiSkillData) * MERIDIAN_COUNT);
            return MERIDIAN_COUNT;
        });
        core.AnswerGameData(GDC_TASK_61_AND_TOKENS, [](void* pOut, intptr_t, int) {
            // Two ints in a fixed order: the Chân Nguyên points, then the number of Hộ Mạch Đơn.
            std::memcpy(pOut, s_pStock, sizeof(int) * 2);
            return 0;
        });
    }
    KUiKinhMach* Open()
    {
        UiOpenWindow(UIW_KINH_MACH, true);
        KUiKinhMach* pWnd = KUiKinhMach::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        // Forgets the questions asked while opening, so Asked counts only later ones.
        core.Clear();
        return pWnd;
    }
    int Asked(unsigned uCode) const
    {
        int n = 0;
        // The first recorded argument of a GetGameData call is the query code. The log is not
        // emptied, so the number grows until core.Clear.
        for (const tq::RecordedCall& call : core.Calls(CoreShellSlot::GetGameData))
            n += call.n[0] == uCode;
        return n;
    }

    KUiSkillData meridians[MERIDIAN_COUNT];
    int stock[2] = {1234567, 12};
    static inline KUiSkillData* s_pMeridians = nullptr;
    static inline int* s_pStock = nullptr;
};
}

TEST_F(MeridianWindow, WithNothingOpenedEveryTabIsGreyAndOnlyTheFirstPointOpens)
{
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
    {
        EXPECT_EQ("0/16", Text(pWnd->GetLevelText(m))) << m;
        EXPECT_EQ(0xFF525252u, pWnd->GetLevelText(m).GetTextColor()) << m;
    }
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
        EXPECT_FALSE(pWnd->GetPoint(i).IsButtonChecked()) << i;
    // Samples the second, a middle and the last point; with nothing opened, each lies beyond the
    // next one allowed.
    for (int i : {1, 8, 15})
    {
        ClickOn(pWnd->GetPoint(i));
        EXPECT_EQ(tq::Tcvn3(u8"Hãy nâng cấp kinh mạch theo thứ tự"), MessageBoxText()) << i;
        // Closed each time so that the next check reads the message of its own click and not an
        // old one.
        KUiInformation::Close();
    }
    EXPECT_TRUE(TakeOperations().empty());
    ClickOn(pWnd->GetPoint(0));
    // The last number is the level wanted, the point's index plus one: point 0 asks for 1, and
    // with three levels open point 3 asks for 4.
    EXPECT_EQ(std::vector<std::string>{"79 25 1850 1"}, TakeOperations());
}

TEST_F(MeridianWindow, AnOpenedLevelLightsItsPointsAndOnlyTheNextOneOpens)
{
    meridians[0].nLevel = 3;
    meridians[1].nLevel = 5;
    // Added levels count in the label, 5 + 2 = 7, and give it a colour of its own.
    meridians[1].nAddLevel = 2;
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ("3/16", Text(pWnd->GetLevelText(0)));
    EXPECT_EQ(0xFFDAFFA5u, pWnd->GetLevelText(0).GetTextColor());
    EXPECT_EQ("7/16", Text(pWnd->GetLevelText(1)));
    EXPECT_EQ(0xFF6464FFu, pWnd->GetLevelText(1).GetTextColor());
    // Level 3 lights the points with index 0, 1 and 2.
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
        EXPECT_EQ(i < 3, pWnd->GetPoint(i).IsButtonChecked() != 0) << i;
    // Point 2 is already open, so pressing it is refused like a point too far ahead, and the press
    // must not switch its light off.
    ClickOn(pWnd->GetPoint(2));
    EXPECT_EQ(tq::Tcvn3(u8"Hãy nâng cấp kinh mạch theo thứ tự"), MessageBoxText());
    KUiInformation::Close();
    EXPECT_TRUE(pWnd->GetPoint(2).IsButtonChecked()) << "still lit after the press";
    ClickOn(pWnd->GetPoint(3));
    EXPECT_EQ(std::vector<std::string>{"79 25 1850 4"}, TakeOperations());

    // The server's answer lights the point.
    meridians[0].nLevel = 4;
    // The notification carries no level; the window asks for the records again, so the array has
    // to be changed first.
    Notify(CORENOTIFY_VIEW_KINHMACH, 0, 0);
    EXPECT_TRUE(pWnd->GetPoint(3).IsButtonChecked());
    EXPECT_EQ("4/16", Text(pWnd->GetLevelText(0)));
}

TEST_F(MeridianWindow, ATabSelectsItsMeridianWithThePointsOfItsOwnSections)
{
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    ClickOn(pWnd->GetTab(7));
    EXPECT_EQ(7, pWnd->GetSelected());
    KIniFile ini;
    ASSERT_TRUE(ini.Load("\\Ui\\Ui3\\UiKinhMach.ini"));
    for (int i = 0; i < MERIDIAN_POINTS; ++i)
    {
        char szSection[32];
        // Tab 7 takes its points from the sections numbered 9, not 7.
        std::snprintf(szSection, sizeof szSection, "Mer9Point_%d", i);
        int nLeft = -1, nTop = -1, x = 0, y = 0;
        ASSERT_TRUE(ini.GetInteger(szSection, "Left", 0, &nLeft)) << szSection;
        ini.GetInteger(szSection, "Top", 0, &nTop);
        pWnd->GetPoint(i).GetPosition(&x, &y);
        // The file's coordinates are shifted by 20 and 27 pixels. The name sits two pixels higher
        // than its point, at 25.
        EXPECT_EQ(nLeft + 20, x) << szSection;
        EXPECT_EQ(nTop + 27, y) << szSection;
        pWnd->GetPointName(i).GetPosition(&x, &y);
        EXPECT_EQ(nTop + 25, y) << szSection;
    }
    EXPECT_EQ(std::string(g_MeridianPointName(7, 15)), Text(pWnd->GetPointName(15)));
    // Frame 1 marks the selected tab, and the others must be back at frame 0.
    for (int m = 0; m < MERIDIAN_COUNT; ++m)
        EXPECT_EQ(m == 7 ? 1 : 0, pWnd->GetTabBackground(m).GetFrame()) << m;
    // Names of odd points start at 105, those of even points end at 305, 6 pixels a character.
    int x = 0, y = 0, w = 0, h = 0;
    pWnd->GetPointName(1).GetPosition(&x, &y);
    EXPECT_EQ(105, x);
    pWnd->GetPointName(0).GetPosition(&x, &y);
    pWnd->GetPointName(0).GetSize(&w, &h);
    // Names of even points are aligned to the right, so the start depends on the length: ten
    // characters are 60 pixels wide and begin at 245.
    EXPECT_EQ(305, x + w);
    EXPECT_EQ(6 * int(std::strlen(g_MeridianPointName(7, 0))), w);
}

TEST(MeridianTable, APointsTipNamesWhatItRaisesAndTheLastOneTheMeridiansBonus)
{
    // The last point of a meridian, index 15, adds a second line in green for the meridian's
    // bonus; the others have one line.
    const struct
    {
        int nMeridian, nPoint;
        const char* pszTip;
    } cases[] = {
        {0, 15, u8"Bỏ qua kháng tất cả: +6%<enter><color=green>Kỹ năng bang hội: +1 cấp<color>"},
        {0, 0, u8"Sinh khí: +2 điểm"},
        {1, 0, u8"Kháng tất cả: +1%"},
        {7, 14, u8"Sinh khí: +16 điểm"},
        {7, 15, u8"Nội công: +16 điểm<enter><color=green>Bỏ qua triệt tiêu sát thương: +10%<color>"},
    };
    for (const auto& c : cases)
    {
        char szTip[MERIDIAN_TIP_LIMIT + 1];
        // The returned length is used to build the text, so a wrong length fails the comparison as
        // well as wrong characters.
        const int n = g_MeridianPointTip(c.nMeridian, c.nPoint, szTip, sizeof szTip);
        EXPECT_EQ(tq::Tcvn3(c.pszTip), std::string(szTip, size_t(n))) << c.nMeridian << " " << c.nPoint;
    }
    char szShort[8];
    // Eight bytes hold seven characters and the terminator, so a longer tip is cut to 7.
    EXPECT_EQ(7, g_MeridianPointTip(0, 15, szShort, sizeof szShort));
    // Index 8 lies past the last meridian. The buffer still holds the cut tip from the line
    // before, so the empty string proves that it was cleared.
    EXPECT_EQ(0, g_MeridianPointTip(8, 0, szShort, sizeof szShort));
    EXPECT_STREQ("", szShort);
}

TEST_F(MeridianWindow, TheStockIsShownWithGroupedDigitsAndReadAgainEveryFiveSeconds)
{
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(tq::Tcvn3(u8"Chân Nguyên hiện có 1.234.567 điểm"), Text(pWnd->GetChanNguyenText()));
    EXPECT_EQ(tq::Tcvn3(u8"Hộ Mạch Đơn hiện có 12 cái"), Text(pWnd->GetHoMachText()));
    // Changed after opening, so the new number can appear only through another read.
    stock[1] = 1000;
    // One millisecond short of the interval: the pass must not ask yet. The next step completes
    // 5000 ms and leads to exactly one question.
    Step(4999);
    g_TickAllWindows();
    EXPECT_EQ(0, Asked(GDC_TASK_61_AND_TOKENS));
    Step(1);
    g_TickAllWindows();
    EXPECT_EQ(1, Asked(GDC_TASK_61_AND_TOKENS));
    EXPECT_EQ(tq::Tcvn3(u8"Hộ Mạch Đơn hiện có 1.000 cái"), Text(pWnd->GetHoMachText()));
}

TEST_F(MeridianWindow, ThePathIsLitUpToTheLastOpenedPointAndEachPointHasItsLeader)
{
    meridians[0].nLevel = 3;
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    // Leaves only the calls of the single paint below in the log.
    represent.Clear();
    g_PaintAllWindows();
    std::map<unsigned, int> lines;
    // Counts single lines by colour, taken from the line record passed with the call.
    for (const tq::RecordedCall& call : represent.Log().All())
        if (call.nSlot == 20 && call.n[1] == DRAW_GENRE_LINE && call.n[0] == 1)
            ++lines[call.As<KDrawLine>(0).colour];
    EXPECT_EQ(6, lines[0xFF00E5FF]) << "the segments to points 1 and 2, three lines each";
    // Sixteen points have 15 segments between them; without the two lit ones 13 remain, at three
    // lines each 39.
    EXPECT_EQ(39, lines[0xFF0D0F0A]);
    // One leader for each of the 16 points, whether opened or not.
    EXPECT_EQ(16, lines[0xFFF9FAF5]);
}

TEST_F(MeridianWindow, TheCloseButtonHidesItAndTheStatusWindowsToggleDestroysIt)
{
    KUiKinhMach* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    // Moves off the first meridian, which a newly opened window shows, so the check after
    // reopening can tell a kept selection from a fresh start.
    ClickOn(pWnd->GetTab(2));
    ClickOn(pWnd->GetCloseButton());
    EXPECT_FALSE(UiIsWindowVisible(UIW_KINH_MACH));
    pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(2, pWnd->GetSelected()) << "the selection survives hiding";
    UiCloseWindow(UIW_KINH_MACH, true);
    EXPECT_FALSE(UiIsWindowVisible(UIW_KINH_MACH));
}
