/*
 * Builds the rows of one tab from the integer fields of the character sheet and hands them to the
 * list of the base page. A new sheet reaches the list through UpdateData, which drops it when no
 * watched field changed; a tab click goes through WndProc, which fetches a sheet itself. Both end
 * in Fill, which asks for the current tab, so the tab has to be set before filling.
 */
#include "KUiPageHideProp.h"

#include "AppShells.h"
#include "GameDataCodes.h"
#include "StatusSheetText.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
constexpr KTcvn3Text<16> kTabLabels[KUiPageHideProp::TAB_COUNT] = {u8"T.cường", u8"H.động", u8"Sách vở"};
// Pointers into kTabLabels, whose static storage keeps them valid for as long as a page uses them.
const char* const kTabs[KUiPageHideProp::TAB_COUNT] = {kTabLabels[0].c_str(), kTabLabels[1].c_str(),
                                                       kTabLabels[2].c_str()};

// A heading (nField -1) or an unsigned row of a field with its suffix.
struct KLine
{
    KTcvn3Text<40> text;
    int nField;
    const char* pszSuffix;
};
// The suffix is only text after the number: nothing here limits the value to 50.
constexpr KLine kActivity[] = {
    {u8"<color=green>Sát Thủ<color>", -1, ""}, {u8" Sát Thủ Kiếm", 258, ""}, {u8" Tích lũy", 259, "/50"},
    {u8"<color=green>Dã Tẩu<color>", -1, ""},  {u8" Chuỗi nhiệm vụ", 260, ""}, {u8" Mảnh SHXT", 261, ""},
};
constexpr KLine kBooks[] = {
    {u8"<color=green>Sách Vở<color>", -1, ""},    {u8" Tiềm năng cộng thêm", 257, ""},
    {u8" Wulmar mật tịch", 251, "/10"},         {u8" QBNX - Ashmere", 253, "/10"},
    {u8" Tẩy tủy kinh", 252, "/10"},            {u8" TTK - Ashmere", 254, "/10"},
    {u8" Phụng Nguyệt Quả Dung", 255, "/10"},   {u8" Cống Nguyệt Phù Dung", 256, "/10"},
};
constexpr KTcvn3Text kEnhanceHeading(u8"<color=green>Tăng Cường<color>");
constexpr KTcvn3Text kLuck(u8" May mắn");
constexpr KTcvn3Text kTotalLuck(u8" Tổng may mắn");
constexpr KTcvn3Text kPointsSuffix(u8" điểm");
constexpr KTcvn3Text kDrops(u8" Trang bị rơi thêm");
constexpr KTcvn3Text kExperience(u8" Kinh nghiệm gia tăng");
constexpr KTcvn3Text kSkillExperience(u8" Kinh nghiệm luyện skill");

// Field 261 alone does not refill the page.
const int kSources[] = {148, 149, 150, 151, 152, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 262, 263, 267, 268, 269};

std::string Row(const char* pszLabel, int nValue, bool bSigned, const char* pszSuffix)
{
    return g_SheetCutRow(pszLabel, g_SheetRowValue(nValue, bSigned), pszSuffix);
}

// The sign of nField is tested before f is indexed, since a heading's -1 would read in front of
// the array.
void AddLines(const int* f, const KLine* pLines, int nLines, std::vector<std::string>& lines)
{
    for (int i = 0; i < nLines; ++i)
        lines.push_back(pLines[i].nField < 0 ? std::string(pLines[i].text.c_str())
                                             : Row(pLines[i].text.c_str(), f[pLines[i].nField], false, pLines[i].pszSuffix));
}

std::vector<std::string> Lines(int nTab, const int* f)
{
    std::vector<std::string> lines;
    switch (nTab)
    {
    case KUiPageHideProp::TAB_ENHANCE:
        lines.push_back(kEnhanceHeading.c_str());
        lines.push_back(Row(kLuck.c_str(), f[148], true, g_SheetFormat(" + %d%%", f[149]).c_str()));
        // The luck raised by its percentage: 50 with 20% gives 120 * 50 / 100 = 60. 100LL makes
        // the product 64-bit, so large fields don't overflow before the division, which drops the
        // fraction.
        lines.push_back(Row(kTotalLuck.c_str(), int((f[149] + 100LL) * f[148] / 100), true, kPointsSuffix.c_str()));
        lines.push_back(Row(kDrops.c_str(), f[150], true, "%"));
        lines.push_back(Row(kExperience.c_str(), f[151], true, "%"));
        lines.push_back(Row(kSkillExperience.c_str(), f[152], true, "%"));
        break;
    case KUiPageHideProp::TAB_ACTIVITY: AddLines(f, kActivity, int(sizeof kActivity / sizeof kActivity[0]), lines); break;
    default: AddLines(f, kBooks, int(sizeof kBooks / sizeof kBooks[0]), lines); break;
    }
    return lines;
}
}

KUiPageHideProp::KUiPageHideProp() : KUiSheetPage(kTabs, TAB_COUNT, false)
{
}

KUiPageHideProp::~KUiPageHideProp()
{
}

void KUiPageHideProp::Fill(const KUiPlayerAttribute& sheet)
{
    ReplaceLines(Lines(GetCurrentTab(), sheet.an));
}

// The watched fields of the three tabs are compared together, so a changed book count also refills
// the luck tab.
void KUiPageHideProp::UpdateData(const KUiPlayerAttribute& sheet, const KUiPlayerAttribute& previous)
{
    if (AnyChanged(kSources, sheet, previous))
        Fill(sheet);
}

int KUiPageHideProp::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Anything but a click on a tab leaves nTab at -1 and goes to the base class.
    const int nTab = uMsg == UIMSG_BUTTON_CLICK ? TabOf(wParam) : -1;
    if (nTab < 0)
        return KUiSheetPage::WndProc(uMsg, wParam, lParam);
    SetCurrentTab(nTab);
    if (g_pCoreShell)
    {
        // Zeroed first, so fields the core leaves unwritten show as 0.
        KUiPlayerAttribute sheet = {};
        g_pCoreShell->GetGameData(GDC_PLAYER_ATTRIBUTE, &sheet, 0, 0);
        Fill(sheet);
    }
    return 1;
}
