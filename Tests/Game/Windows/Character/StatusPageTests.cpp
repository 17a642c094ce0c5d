/*
 * Checks the text of the status window's list pages, from single formatted cells up to whole rows
 * read back from the list boxes. The fixture opens the window and lets the fake core answer
 * attribute requests from one sheet, m_Sheet. A test either hands a sheet over, which stores it
 * and pushes it into the window, or only sets m_Sheet and clicks a tab, which makes the page fetch
 * it. Expected rows are compared in the TCVN3 encoding with their padding, so a wrong column width
 * fails too.
 */
#include "CharacterFixture.h"

#include <algorithm>

#include "Character/StatusSheetText.h"
#include "TextBytes.h"

namespace
{
class StatusPages : public tq::CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        m_pStatus = OpenStatus();
        ASSERT_NE(nullptr, m_pStatus);
        // The lambda holds this, not a copy of the sheet, so a request gets m_Sheet as it stands
        // at that moment and a test may change it after the window is open.
        core.AnswerGameData(GDC_PLAYER_ATTRIBUTE, [this](void* pOut, intptr_t, int) {
            *static_cast<KUiPlayerAttribute*>(pOut) = m_Sheet;
            return 0;
        });
    }
    // The sheet the core holds, handed to the window as the player bar hands it.
    void Hand(const KUiPlayerAttribute& sheet)
    {
        m_Sheet = sheet;
        m_pStatus->UpdateAttributes(sheet);
    }
    static std::vector<std::string> PageLines(KUiSheetPage* pPage) { return Lines(pPage->GetList()); }
    static bool HasLine(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    void ClickTab(KUiSheetPage* pPage, int nTab) { Click(pPage, pPage->GetTab(nTab)); }

    KUiStatus* m_pStatus = nullptr;
    KUiPlayerAttribute m_Sheet = {};
};
}

TEST(StatusSheetText, CellsAndAlignedRows)
{
    struct Case
    {
        int nValue;
        const char* pszUnit;
        bool bPlus, bHundredths;
        const char* pszCell;
    };
    // A 0 without a unit gives an empty cell; with a unit it gives a bare 0 without a plus. In
    // hundredths 7550 reads 75.50 and 120 reads 1.20, with both decimals kept.
    const Case cases[] = {
        {0, "", false, false, ""},        {0, "%", true, false, "0%"},   {5, "%", true, false, "+5%"},
        {-5, "%", true, false, "-5%"},    {7550, "%", false, true, "75.50%"}, {0, "%", false, true, "0%"},
        {120, "%", true, true, "+1.20%"}, {12, "", false, false, "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pszCell, g_SheetCell(c.nValue, c.pszUnit, c.bPlus, c.bHundredths)) << c.nValue << c.pszUnit;
    EXPECT_EQ("+5", g_SheetRowValue(5, true));
    EXPECT_EQ("1.234", g_SheetRowValue(1234, true)) << "grouped values carry no sign";
    EXPECT_EQ("-12.345", g_SheetGroupedDigits(-12345));
    EXPECT_EQ("-2.147.483.648", g_SheetGroupedDigits(-2147483647 - 1)) << "the smallest int keeps its digits";
    // 3 characters, 30 spaces and 7 characters make the 40 columns of a row; the unit counts as
    // part of the right-hand text.
    EXPECT_EQ(" Lv" + std::string(30, ' ') + "12 days", g_SheetAlignedRow(" Lv", "12", " days"));
    EXPECT_EQ(40u, g_SheetAlignedRow(" Lv", "12", " days").size());
    // 38 + 3 is 41, over the 40 columns: the parts are joined with no space between them and
    // nothing is cut.
    EXPECT_EQ(std::string(38, 'a') + "123", g_SheetAlignedRow(std::string(38, 'a').c_str(), "123"));
}

TEST_F(StatusPages, TheOffencePageShowsTheSecondHandOnlyWithItsComboAndIgnoresOtherFields)
{
    // 198 and 199 are the two ends of the first range, 202 the combo count, 107 and 117 the flat
    // and percent parts of one damage cell.
    Hand(Sheet({{198, 1200}, {199, 1500}, {202, 2}, {107, 3500}, {117, 10}}));
    std::vector<std::string> lines = PageLines(m_pStatus->GetOffencePage());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(tq::Tcvn3(u8"Lực tay"), lines[0]);
    EXPECT_EQ(tq::Tcvn3(u8" Tầng 1") + std::string(20, ' ') + "1.200 - 1.500", lines[1]);
    EXPECT_EQ(tq::Tcvn3(u8" Liên kích") + std::string(25, ' ') + tq::Tcvn3(u8"2 lần"), lines[2]);
    EXPECT_FALSE(HasLineStarting(lines, tq::Tcvn3(u8" Tầng 2"))) << "field 203 is 0";
    EXPECT_TRUE(HasLine(lines, tq::Tcvn3(u8"STVL (đ)    3.500đ + 10%         0đ + 0%")));

    KUiPlayerAttribute sheet = m_Sheet;
    sheet.an[106] = 40;
    Hand(sheet);
    EXPECT_EQ(lines, PageLines(m_pStatus->GetOffencePage())) << "field 106 alone leaves the page";

    // The 40 put into field 106 was not lost while the page stood still: the change made here
    // rebuilds the list, and the +40% turns up with it.
    sheet.an[203] = 3;
    sheet.an[200] = 80;
    Hand(sheet);
    lines = PageLines(m_pStatus->GetOffencePage());
    EXPECT_TRUE(HasLineStarting(lines, tq::Tcvn3(u8" Tầng 2")));
    EXPECT_TRUE(HasLine(lines, "STVL (%)            +40% " + std::string(15, ' ')));
}

TEST_F(StatusPages, TheDefencePageFormatsItsCells)
{
    KUiPageDefnce* pPage = m_pStatus->GetDefencePage();
    // The 12 comes out as -12%, and the -36 frames as 2.0s: the sign is dropped and 18 frames make
    // a second.
    Hand(Sheet({{66, 5}, {100, -36}, {57, 12}}));
    std::vector<std::string> lines = PageLines(pPage);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(tq::Tcvn3(u8"Thọ thương      +5%     0đ     0%     0đ"), lines[1]) << "a Tăng of 5";
    EXPECT_EQ(tq::Tcvn3(u8"Định thân        0%     0đ     0%     0đ"), lines[2]) << "0 shows without a sign";
    EXPECT_EQ(tq::Tcvn3(u8"Thọ thương   -12%  2.0s   Làm chậm    0%"), lines[8]) << "a time of -36 frames";

    // Set without Hand, so the figures can reach the page only through the request that the tab
    // click makes.
    m_Sheet = Sheet({{37, 40}, {40, 7550}, {53, 9}});
    ClickTab(pPage, KUiPageDefnce::TAB_RESISTANCES);
    lines = PageLines(pPage);
    EXPECT_EQ(tq::Tcvn3(u8"Phòng thủ          40%       0đ   75.50%"), lines[1]);
    EXPECT_EQ(tq::Tcvn3(u8"Kháng độc           9%       0đ       0%"), lines[2]) << "hundredths of 0 show 0%";
}

TEST_F(StatusPages, ThePoisonReturnRowNeedsOneOfItsFigures)
{
    KUiPageDefnce* pPage = m_pStatus->GetDefencePage();
    m_Sheet = Sheet({{155, 4}, {156, 1500}});
    ClickTab(pPage, KUiPageDefnce::TAB_OTHER);
    std::vector<std::string> lines = PageLines(pPage);
    EXPECT_TRUE(HasLine(lines, tq::Tcvn3(u8"Cận chiến                  4%      1.500")));
    EXPECT_FALSE(HasLineStarting(lines, tq::Tcvn3(u8"Độc sát")));
    EXPECT_TRUE(HasLine(lines, tq::Tcvn3(u8"Phản / Kháng bùa") + std::string(17, ' ') + "0% / 0%"));
    // Each figure is tried alone, one of them negative, so the row has to appear when either is
    // non-zero, not only when both are or when the value is positive.
    for (const auto& field : {std::make_pair(159, 1), std::make_pair(160, -2)})
    {
        m_Sheet = Sheet({field});
        ClickTab(pPage, KUiPageDefnce::TAB_OTHER);
        EXPECT_TRUE(HasLineStarting(PageLines(pPage), tq::Tcvn3(u8"Độc sát"))) << field.first;
    }
}

TEST_F(StatusPages, TheSameDefenceTabAgainKeepsTheScrollAndAnotherStartsAtTheTop)
{
    KUiPageDefnce* pPage = m_pStatus->GetDefencePage();
    KWndMessageListBox* pList = pPage->GetList();
    // A height of three lines makes the recovery text overflow; with nothing to scroll, the
    // position 2 set below would prove nothing.
    pList->SetSize(316, 3 * pList->GetLineHeight());
    ClickTab(pPage, KUiPageDefnce::TAB_RECOVERY);
    ASSERT_GT(pList->GetTotalLines(), pList->GetLinesFit());
    pList->SetFirstShowLine(2);
    ClickTab(pPage, KUiPageDefnce::TAB_RECOVERY);
    EXPECT_EQ(2, pList->GetFirstShowLine());
    EXPECT_EQ(KUiPageDefnce::TAB_RECOVERY, pPage->GetCurrentTab());
    ClickTab(pPage, KUiPageDefnce::TAB_RATES);
    EXPECT_EQ(0, pList->GetFirstShowLine());
    EXPECT_TRUE(pPage->GetTab(KUiPageDefnce::TAB_RATES)->IsButtonChecked());
    EXPECT_FALSE(pPage->GetTab(KUiPageDefnce::TAB_RECOVERY)->IsButtonChecked());
}

TEST_F(StatusPages, ThePointAndHiddenPagesFollowTheirFieldsOnly)
{
    // 148 and 149 are the luck points and the luck percent; the total expected below is 20 raised
    // by 50%, which is 30.
    Hand(Sheet({{211, 12}, {264, 1}, {268, 30}, {148, 20}, {149, 50}}));
    std::vector<std::string> points = PageLines(m_pStatus->GetPointPage());
    ASSERT_EQ(14u, points.size());
    EXPECT_EQ(tq::Tcvn3(u8" Hoạt động") + std::string(28, ' ') + "12", points[1]);
    EXPECT_EQ(tq::Tcvn3(u8" Rương Vô Hạn") + std::string(22, ' ') + tq::Tcvn3(u8"đã đk"), points[9]);
    EXPECT_EQ(tq::Tcvn3(u8" Thẻ Tháng") + std::string(23, ' ') + tq::Tcvn3(u8"30 ngày"), points[10]);

    KUiPageHideProp* pHidden = m_pStatus->GetHidePropPage();
    std::vector<std::string> hidden = PageLines(pHidden);
    ASSERT_EQ(6u, hidden.size());
    EXPECT_EQ(tq::Tcvn3(u8" May mắn") + std::string(23, ' ') + "+20 + 50%", hidden[1]);
    EXPECT_EQ(tq::Tcvn3(u8" Tổng may mắn") + std::string(19, ' ') + tq::Tcvn3(u8"+30 điểm"), hidden[2]);

    ClickTab(pHidden, KUiPageHideProp::TAB_ACTIVITY);
    hidden = PageLines(pHidden);
    EXPECT_EQ(tq::Tcvn3(u8"Sát Thủ"), hidden[0]);
    KUiPlayerAttribute sheet = m_Sheet;
    // 261 holds the figure but does not trigger a rebuild; the 9 is shown once 260 changes too, as
    // the last check proves.
    sheet.an[261] = 9;
    Hand(sheet);
    EXPECT_EQ(hidden, PageLines(pHidden)) << "field 261 alone leaves the page";
    sheet.an[260] = 4;
    Hand(sheet);
    EXPECT_EQ(tq::Tcvn3(u8" Mảnh SHXT") + std::string(29, ' ') + "9", PageLines(pHidden).back());
}
