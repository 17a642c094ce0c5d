/*
 * Turns the player sheet's integer array into the text lines of a list with five tabs. A tab click
 * reaches OnTab, which fetches a new sheet from the core and passes it to UpdateData; that builds
 * the current tab's lines through Lines and hands them to the base page. Each tab has its own
 * builder, which walks constant tables that pair a label with indices into the sheet, so these
 * tables must follow the sheet's layout. Columns line up only while a heading and its rows use
 * matching field widths.
 */
#include "KUiPageDefnce.h"

#include <algorithm>
#include <cstdlib>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "StatusSheetText.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
// The position in this table is the tab number.
constexpr KTcvn3Text<16> kTabLabels[KUiPageDefnce::TAB_COUNT] = {u8"H.ứng", u8"Kháng", u8"P.hồi", u8"Tỷ lệ", u8"Khác"};
// Holds pointers into kTabLabels, which has static storage, so they stay valid for the base page
// that receives them.
const char* const kTabs[KUiPageDefnce::TAB_COUNT] = {kTabLabels[0].c_str(), kTabLabels[1].c_str(),
                                                     kTabLabels[2].c_str(), kTabLabels[3].c_str(),
                                                     kTabLabels[4].c_str()};
const char kBlankLine[] = " ";
constexpr KTcvn3Text kPoints(u8"đ");

// How a cell shows its field: with or without "+" before a value above 0, negated, as points or
// percent, or in hundredths of a percent.
enum CELL
{
    C_NONE,
    C_PERCENT,
    C_POINTS,
    C_PLUS_PERCENT,
    C_PLUS_POINTS,
    // The two minus kinds flip the sign before formatting: a stored -15 is shown as 15.
    C_MINUS_PERCENT,
    C_MINUS_POINTS,
    // The sheet holds a hundred times the percentage, so 1250 stands for 12.5 percent.
    C_HUNDREDTHS,
};
struct KCell
{
    // Index into the sheet's integer array, not a value.
    int  nField;
    CELL eKind;
};
const KCell kNone = {0, C_NONE};

std::string Cell(const int* f, KCell cell)
{
    // The field is read before the kind is looked at, so even a C_NONE cell needs a valid index;
    // the tables give it 0.
    const int nValue = f[cell.nField];
    switch (cell.eKind)
    {
    case C_PERCENT: return g_SheetCell(nValue, "%", false, false);
    case C_POINTS: return g_SheetCell(nValue, kPoints.c_str(), false, false);
    case C_PLUS_PERCENT: return g_SheetCell(nValue, "%", true, false);
    case C_PLUS_POINTS: return g_SheetCell(nValue, kPoints.c_str(), true, false);
    case C_MINUS_PERCENT: return g_SheetCell(-nValue, "%", false, false);
    case C_MINUS_POINTS: return g_SheetCell(-nValue, kPoints.c_str(), false, false);
    case C_HUNDREDTHS: return g_SheetCell(nValue, "%", false, true);
    default: return std::string();
    }
}

// Passes five texts whatever the format holds. A printf-style formatter ignores surplus arguments,
// so headings with three or four columns can leave d and e empty; a format with more than five
// conversions would read past them.
std::string Heading(const char* pszFormat, const char* a, const char* b, const char* c, const char* d = "",
                    const char* e = "")
{
    return g_SheetFormat(pszFormat, a, b, c, d, e);
}

// Tab 0: the control effects, then their reductions and times.
struct KEffectRow
{
    KTcvn3Text<16> label;
    // In the order of the heading's last four columns: chance increase, longer duration,
    // resistance, reduced duration.
    KCell cells[4];
};
// The first row, for example, shows field 66 as a percentage and 84 as points, both with a plus,
// then 75 and 89 negated. The last row has no fourth figure, hence its empty cell.
constexpr KEffectRow kEffects[] = {
    {u8"Thọ thương", {{66, C_PLUS_PERCENT}, {84, C_PLUS_POINTS}, {75, C_MINUS_PERCENT}, {89, C_MINUS_POINTS}}},
    {u8"Định thân", {{73, C_PLUS_PERCENT}, {85, C_PLUS_POINTS}, {82, C_MINUS_PERCENT}, {90, C_MINUS_POINTS}}},
    {u8"Đóng băng", {{72, C_PLUS_PERCENT}, {86, C_PLUS_POINTS}, {81, C_MINUS_PERCENT}, {91, C_MINUS_POINTS}}},
    {u8"Tê liệt", {{74, C_PLUS_PERCENT}, {87, C_PLUS_POINTS}, {83, C_MINUS_PERCENT}, {92, C_MINUS_POINTS}}},
    {u8"Làm choág", {{70, C_PLUS_PERCENT}, {88, C_PLUS_POINTS}, {79, C_MINUS_PERCENT}, {93, C_MINUS_POINTS}}},
    {u8"Bị bỏng", {{69, C_PLUS_PERCENT}, {94, C_PLUS_POINTS}, {78, C_MINUS_PERCENT}, {0, C_NONE}}},
};
// One line carries two unrelated entries side by side: an effect with its reduction and its time
// on the left, a second label with one value on the right.
struct KTimeRow
{
    KTcvn3Text<16> label;
    KCell reduction;
    // A bare index instead of a KCell, because the figure goes through Seconds and not through
    // Cell.
    int nTime;
    KTcvn3Text<16> second;
    KCell secondValue;
};
// The right-hand list is shorter, so the last rows fill it with an empty label and an empty cell.
// The time fields 100 to 105 follow the row order.
constexpr KTimeRow kTimes[] = {
    {u8"Thọ thương", {57, C_MINUS_PERCENT}, 100, u8"Làm chậm", {59, C_MINUS_PERCENT}},
    {u8"Định thân", {64, C_MINUS_PERCENT}, 101, u8"Tr độc", {58, C_MINUS_PERCENT}},
    {u8"Đóng băng", {63, C_MINUS_PERCENT}, 102, u8"VT Sâu", {62, C_MINUS_PERCENT}},
    {u8"Tê liệt", {65, C_MINUS_PERCENT}, 103, u8"Suy yếu", {0, C_NONE}},
    {u8"Làm choág", {61, C_MINUS_PERCENT}, 104, u8"", {0, C_NONE}},
    {u8"Bị bỏng", {60, C_MINUS_PERCENT}, 105, u8"", {0, C_NONE}},
};
// The widths 12, 6, 6, 6, 6 repeat those of the rows in EffectLines; change both together. The
// color tags stand outside the padded fields.
constexpr KTcvn3Text kEffectHeading(u8"<color=green>%-12s %6s %6s %6s %6s<color>");
constexpr KTcvn3Text<16> kEffectNames[] = {u8"Khống chế", u8"Tăng", u8"KéoDài", u8"Kháng", u8"Giảm"};
// Added to the list as it stands, without formatting, so its spaces are set by hand to fit the
// rows below.
constexpr KTcvn3Text kTimeHeading(u8"<color=green>Thời gian     Giãn cách<color>");

// Frames of the logic, 18 a second.
std::string Seconds(int nFrames)
{
    // The sign is dropped: 45 and -45 frames both give "2.5s". llabs widens the int first, so even
    // the smallest int has a valid absolute value.
    return g_SheetFormat("%.1fs", static_cast<double>(std::llabs(nFrames)) / 18.0);
}

// Yields 14 lines: a heading and six rows for the effects, then the same for the times.
void EffectLines(const int* f, std::vector<std::string>& lines)
{
    lines.push_back(Heading(kEffectHeading.c_str(), kEffectNames[0].c_str(), kEffectNames[1].c_str(),
                            kEffectNames[2].c_str(), kEffectNames[3].c_str(), kEffectNames[4].c_str()));
    // The c_str() pointers come from temporary strings, which live until the end of the whole
    // statement; keeping such a pointer for a later statement would leave it dangling.
    for (const KEffectRow& row : kEffects)
        lines.push_back(g_SheetFormat("%-12s %6s %6s %6s %6s", row.label.c_str(), Cell(f, row.cells[0]).c_str(),
                                      Cell(f, row.cells[1]).c_str(), Cell(f, row.cells[2]).c_str(),
                                      Cell(f, row.cells[3]).c_str()));
    lines.push_back(kTimeHeading.c_str());
    for (const KTimeRow& row : kTimes)
        lines.push_back(g_SheetFormat("%-10s %6s %5s   %-8s %5s", row.label.c_str(), Cell(f, row.reduction).c_str(),
                                      Seconds(f[row.nTime]).c_str(), row.second.c_str(),
                                      Cell(f, row.secondValue).c_str()));
}

// Tab 1: the resistances, then what the player's attacks ignore and add per element.
struct KResistRow
{
    KTcvn3Text<16> label;
    // All three are sheet indices. The percentage is shown as a whole number, the maximum in
    // hundredths.
    int nPercent, nPoints, nMax;
};
// Rows run physical, poison, cold, fire, lightning, while the sheet keeps poison last. In each row
// the maximum lies three after the percentage, as in 53 and 56; the points fields follow no such
// step.
constexpr KResistRow kResists[] = {
    {u8"Phòng thủ", 37, 98, 40}, {u8"Kháng độc", 53, 95, 56}, {u8"Kháng băng", 41, 99, 44},
    {u8"Kháng hỏa", 49, 97, 52}, {u8"Kháng lôi", 45, 96, 48},
};
struct KElementRow
{
    KTcvn3Text<8> label;
    int nIgnorePercent, nIgnorePoints, nDamageUp, nDamageDown, nCut;
};
// The first index is one past the same element's percentage in kResists, so it jumps from row to
// row: 38, 54, 42, 50, 46. The other four columns count up by one per row.
constexpr KElementRow kElements[] = {
    {u8"Kim", 38, 32, 17, 22, 27}, {u8"Mộc", 54, 33, 18, 23, 28}, {u8"Thủy", 42, 34, 19, 24, 29},
    {u8"Hỏa", 50, 35, 20, 25, 30}, {u8"Thổ", 46, 36, 21, 26, 31},
};
constexpr KTcvn3Text<24> kResistNames[] = {u8"Kháng ngũ hành", u8"(%)", u8"điểm", u8"max"};
constexpr KTcvn3Text<24> kElementNames[] = {u8"Bỏ qua kháng", u8"Dmg+", u8"Dmg-", u8"Triệt"};

// Label and first column take 22 characters in both formats of the upper table: 14 + 8 in the
// heading, 13 + 1 + 8 in a row.
void ResistanceLines(const int* f, std::vector<std::string>& lines)
{
    lines.push_back(Heading("<color=green>%-14s%8s %8s %8s<color>", kResistNames[0].c_str(), kResistNames[1].c_str(),
                            kResistNames[2].c_str(), kResistNames[3].c_str()));
    for (const KResistRow& row : kResists)
        lines.push_back(g_SheetFormat("%-13s %8s %8s %8s", row.label.c_str(), Cell(f, {row.nPercent, C_PERCENT}).c_str(),
                                      Cell(f, {row.nPoints, C_POINTS}).c_str(), Cell(f, {row.nMax, C_HUNDREDTHS}).c_str()));
    lines.push_back(kBlankLine);
    // The first name is 13 wide because it spans two row columns, 6 + 1 + 6: the ignored
    // percentage and the ignored points.
    lines.push_back(Heading("<color=green>%-4s %13s %6s %6s %6s<color>", "", kElementNames[0].c_str(),
                            kElementNames[1].c_str(), kElementNames[2].c_str(), kElementNames[3].c_str()));
    for (const KElementRow& row : kElements)
        lines.push_back(g_SheetFormat("%-4s %6s %6s %6s %6s %6s", row.label.c_str(),
                                      Cell(f, {row.nIgnorePercent, C_HUNDREDTHS}).c_str(),
                                      Cell(f, {row.nIgnorePoints, C_PLUS_POINTS}).c_str(),
                                      Cell(f, {row.nDamageUp, C_PLUS_PERCENT}).c_str(),
                                      Cell(f, {row.nDamageDown, C_MINUS_PERCENT}).c_str(),
                                      Cell(f, {row.nCut, C_MINUS_PERCENT}).c_str()));
}

// Tab 2: added life and mana, stealing and replenishment.
constexpr KTcvn3Text kRecoveryHeading(u8"<color=green>Gia tăng<color>");
constexpr KTcvn3Text kLife(u8" Sinh lực");
constexpr KTcvn3Text kMana(u8" Nội  lực");
// Used as a format, so the doubled sign becomes one: with 50 points the text starts with "% + 50".
// RecoveryLines passes it where RateLines passes a plain "%".
constexpr KTcvn3Text kAddedPoints(u8"%% + %d điểm");
constexpr KTcvn3Text kStealHeading(u8"<color=green>Sinh lực / Nội lực<color>");
constexpr KTcvn3Text kSteal(u8" Hút");
constexpr KTcvn3Text kPerSecond(u8" Phục hồi mỗi giây");
constexpr KTcvn3Text kEfficiency(u8" Hiệu suất phục hồi");

// Two figures with their unit marks: the replenishment per second in points, its efficiency in
// percent.
std::string Pair(int a, int b, const char* pszUnit)
{
    // The unit follows both figures: 5 and 8 with "%" give "5% / 8%".
    return g_SheetGroupedDigits(a) + pszUnit + " / " + g_SheetGroupedDigits(b) + pszUnit;
}

// Life comes before mana throughout: 137 and 139 are life's percentage and points, 138 and 140
// those of mana, and in the paired rows the left figure is life.
void RecoveryLines(const int* f, std::vector<std::string>& lines)
{
    lines.push_back(kRecoveryHeading.c_str());
    lines.push_back(g_SheetAlignedRow(kLife.c_str(), g_SheetRowValue(f[137], true),
                                      g_SheetFormat(kAddedPoints.c_str(), f[139]).c_str()));
    lines.push_back(g_SheetAlignedRow(kMana.c_str(), g_SheetRowValue(f[138], true),
                                      g_SheetFormat(kAddedPoints.c_str(), f[140]).c_str()));
    lines.push_back(kStealHeading.c_str());
    lines.push_back(g_SheetAlignedRow(kSteal.c_str(), g_SheetFormat("%d%% / %d%%", f[141], f[142])));
    lines.push_back(g_SheetAlignedRow(kPerSecond.c_str(), Pair(f[143], f[144], kPoints.c_str())));
    lines.push_back(g_SheetAlignedRow(kEfficiency.c_str(), Pair(f[145], f[146], "%")));
}

// Tab 3: the rates and what ignores them.
struct KRateRow
{
    KTcvn3Text<24> label;
    // nOther is the resistance in kStrikes but the ignoring rate in kHits; the heading printed
    // above each table tells them apart.
    int nRate, nOther;
};
constexpr KRateRow kStrikes[] = {{u8"Chí mạng", 166, 165}, {u8"Chí tử", 162, 163}};
constexpr KRateRow kHits[] = {
    {u8"Trọng kích", 170, 171}, {u8"Né ngoại công", 172, 174}, {u8"Né nội công", 173, 175}, {u8"Khống chế", 176, 177}};
constexpr KTcvn3Text kRate(u8"Tỷ lệ");
constexpr KTcvn3Text kResist(u8"Kháng");
constexpr KTcvn3Text kIgnore(u8"Bỏ qua");
// Each number takes 9 characters and its unit one more, which fills the 10-wide columns of the
// other rows. The plus flag prints a sign even for zero, as in "+0".
constexpr KTcvn3Text kCriticalRow(u8"%-18s %+9dđ %+9dđ");
constexpr KTcvn3Text kCriticalLabel(u8"ST Bạo kích");
constexpr KTcvn3Text kSkillAttack(u8"Công kích kỹ năng");
constexpr KTcvn3Text kCriticalDamage(u8"Sát thương chí mạng");
// Must keep the widths 18, 10 and 10 of RateRows.
const char kRateHeading[] = "<color=green>%-18s %10s %10s<color>";

// The caller gives the row count as a number, so a row added to kStrikes or kHits appears only
// when the count in RateLines is raised too.
void RateRows(const int* f, const KRateRow* pRows, int nRows, std::vector<std::string>& lines)
{
    for (int i = 0; i < nRows; ++i)
        lines.push_back(g_SheetFormat("%-18s %10s %10s", pRows[i].label.c_str(),
                                      Cell(f, {pRows[i].nRate, C_PLUS_PERCENT}).c_str(),
                                      Cell(f, {pRows[i].nOther, C_PLUS_PERCENT}).c_str()));
}

void RateLines(const int* f, std::vector<std::string>& lines)
{
    lines.push_back(Heading(kRateHeading, "", kRate.c_str(), kResist.c_str()));
    RateRows(f, kStrikes, 2, lines);
    // The two critical damage figures are points, not percentages, so this row bypasses RateRows
    // and uses its own format between the strikes and the second heading.
    lines.push_back(g_SheetFormat(kCriticalRow.c_str(), kCriticalLabel.c_str(), f[167], f[168]));
    lines.push_back(Heading(kRateHeading, "", kRate.c_str(), kIgnore.c_str()));
    RateRows(f, kHits, 4, lines);
    lines.push_back(kBlankLine);
    lines.push_back(g_SheetAlignedRow(kSkillAttack.c_str(), g_SheetRowValue(f[169], true), "%"));
    lines.push_back(g_SheetAlignedRow(kCriticalDamage.c_str(), g_SheetRowValue(f[164], true), "%"));
}

// Tab 4: damage returned and the shields.
struct KReturnRow
{
    KTcvn3Text<24> label;
    int nPercent;
    int nPoints;   // -1: no points
};
// Percentage first, then points. The poison row has them in the opposite sheet order, 160 and 159,
// and so does the first shield row with 205 and 204.
constexpr KReturnRow kReturns[] = {
    {u8"Cận chiến", 155, 156}, {u8"Tầm xa", 157, 158}, {u8"Độc sát", 160, 159}, {u8"Kháng phản đòn", 161, -1}};
constexpr KReturnRow kShields[] = {
    {u8"Nội lực hộ thân", 205, 204}, {u8"Triệt tiêu ST", 206, -1}, {u8"Bỏ qua triệt tiêu", 207, -1},
    {u8"Chuyển hóa", 147, -1}};
// Position of the poison row in kReturns; it must change when the rows are reordered, or
// OtherLines would hide the wrong one.
const int kPoisonReturnRow = 2;
constexpr KTcvn3Text kReturnGroup(u8"Phản đòn");
constexpr KTcvn3Text kShieldGroup(u8"Khiên");
constexpr KTcvn3Text kPointsName(u8"điểm");
constexpr KTcvn3Text kSkillReturn(u8"Phản / Kháng bùa");
const int kSkillReturnWidth = 24;

// A negative nPoints leaves the last column empty and also keeps the row from reading before the
// start of the array.
void ReturnRow(const int* f, const KReturnRow& row, std::vector<std::string>& lines)
{
    lines.push_back(g_SheetFormat("%-20s %8s %10s", row.label.c_str(), g_SheetFormat("%d%%", f[row.nPercent]).c_str(),
                                  row.nPoints < 0 ? "" : g_SheetGroupedDigits(f[row.nPoints]).c_str()));
}

void OtherLines(const int* f, std::vector<std::string>& lines)
{
    const char* pszHeading = "<color=green>%-20s %8s %10s<color>";
    lines.push_back(Heading(pszHeading, kReturnGroup.c_str(), "(%)", kPointsName.c_str()));
    // The poison row is left out when its points are not above 0 and its percentage is 0; the
    // other three rows always appear.
    for (int i = 0; i < 4; ++i)
        if (i != kPoisonReturnRow || f[159] > 0 || f[160] != 0)
            ReturnRow(f, kReturns[i], lines);
    const std::string value = g_SheetFormat("%d%% / %d%%", f[153], f[154]);
    // Right-aligns the value in 24 characters: "5% / 10%" has 8, so 16 spaces go before it. The
    // lower bound of 0 matters, because a negative count cast to size_t would become huge and the
    // string constructor would throw.
    const int nSpaces = std::max(0, kSkillReturnWidth - int(value.size()));
    lines.push_back(std::string(kSkillReturn.c_str()) + std::string(size_t(nSpaces), ' ') + value);
    lines.push_back(kBlankLine);
    lines.push_back(Heading(pszHeading, kShieldGroup.c_str(), "(%)", kPointsName.c_str()));
    for (const KReturnRow& row : kShields)
        ReturnRow(f, row, lines);
}

// The lines are independent strings, so f is needed only during the call. A tab number without a
// case of its own gets the last tab's lines.
std::vector<std::string> Lines(int nTab, const int* f)
{
    std::vector<std::string> lines;
    switch (nTab)
    {
    case KUiPageDefnce::TAB_EFFECTS: EffectLines(f, lines); break;
    case KUiPageDefnce::TAB_RESISTANCES: ResistanceLines(f, lines); break;
    case KUiPageDefnce::TAB_RECOVERY: RecoveryLines(f, lines); break;
    case KUiPageDefnce::TAB_RATES: RateLines(f, lines); break;
    default: OtherLines(f, lines); break;
    }
    return lines;
}
}

KUiPageDefnce::KUiPageDefnce() : KUiSheetPage(kTabs, TAB_COUNT, false)
{
}

KUiPageDefnce::~KUiPageDefnce()
{
}

// Only the current tab is built; the others get their lines when OnTab selects them.
void KUiPageDefnce::UpdateData(const KUiPlayerAttribute& sheet)
{
    RewriteLines(Lines(GetCurrentTab(), sheet.an));
}

// Another tab starts at its top without a selection; the same tab again keeps both.
void KUiPageDefnce::OnTab(int nTab)
{
    // Has to be compared before SetCurrentTab, after which both numbers would be equal.
    if (nTab != GetCurrentTab())
    {
        GetList()->SetCurSel(-1);
        GetList()->SetFirstShowLine(0);
        GetScrollBar()->SetScrollPos(0);
    }
    // Must come before UpdateData, which asks for the current tab to choose the lines.
    SetCurrentTab(nTab);
    if (!g_pCoreShell)
        return;
    // Zeroed first, so figures the core does not fill in read as 0.
    KUiPlayerAttribute sheet = {};
    g_pCoreShell->GetGameData(GDC_PLAYER_ATTRIBUTE, &sheet, 0, 0);
    UpdateData(sheet);
}

int KUiPageDefnce::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // TabOf gives a negative number for a sender that is not a tab button; such clicks go on to
    // the base page with the other messages.
    if (uMsg == UIMSG_BUTTON_CLICK && TabOf(wParam) >= 0)
    {
        OnTab(TabOf(wParam));
        return 1;
    }
    return KUiSheetPage::WndProc(uMsg, wParam, lParam);
}
