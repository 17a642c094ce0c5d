/*
 * Shows the guild skill window, a single instance held in s_pSelf that is created and laid out at
 * its first opening. Each opening shows the window and then sends a data request; the answer comes
 * back as text through UpdateData. Refresh joins that text with the skill levels held by the core
 * and the static guild level to work out the points left. Clicks on skills and on the reset button
 * just send commands, so what is shown changes with the next Refresh.
 */
#include "KUiTongSkill.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiSkillData.h"
#include "KUiTongManager.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiTongSkill* KUiTongSkill::s_pSelf = nullptr;
// Static, so the level can be set before a window exists and outlives its destruction.
int KUiTongSkill::s_nGuildLevel = 0;

namespace
{
const char kLayoutFile[] = "\\Ui\\Ui3\\UiTongSkill.ini";
// The server's guild skill commands of the feature command.
const int kRequestData = 20, kRaiseSkill = 21, kResetSkills = 22;
const unsigned kAddedColor = 0xFF6464FF, kLevelColor = 0xFFDAFFA5;
const int kFurtherLeft = 220, kFurtherTop = 430, kFurtherStep = 50;
const int kIconInset = 3, kLevelBelow = 45, kGroupTitleInset = 28, kGroupTitleBelow = 40;

const KTcvn3Text<16> kGroupNames[KUiTongSkill::GROUPS] = {u8"Chiến Đấu", u8"Luyện Công", u8"Kinh Tế"};
const KTcvn3Text<160> kRules[] = {
    u8" ",
    u8"1. Chỉ <color=green>[ Bang Chủ ]<color> mới có thể nâng cấp kỹ năng, tẩy tủy",
    u8"2. Mỗi cấp độ Bang Hội +5 điểm kỹ năng, tối đa 50 điểm",
    u8"3. <color=green>+1 điểm kỹ năng<color> mỗi khi thắng 1 trận Tống Kim Bang Hội",
    u8"4. Tất cả thành viên đều nhận thưởng thuộc tính giống nhau",
    u8"5. Sẽ có điều chỉnh cần bằng bảng kỹ năng mỗi tháng 1 lần",
    u8"6. Tẩy Tủy <color=green>[ miễn phí ]<color> nhưng tăng <color=green>10%<color> chi phí ở lần sau",
};
const auto kNoPoints = KTcvn3Text(u8"Điểm kỹ năng hiện tại không đủ");
const auto kAtMaximum = KTcvn3Text(u8"Kỹ năng <color=green>[ %s ]<color>\nđã đạt cấp độ tối đa");
const auto kCloseButton = KTcvn3Text(u8"Đóng (ESC)");

// Level + added level of the maximum, coloured when levels are added; 0 or below shows nothing.
// The level counted for the points.
int ShowLevel(KWndText32& text, const KUiSkillData& skill)
{
    if (skill.nLevel <= 0)
    {
        text.Clear();
        return 0;
    }
    // Level 3 with 2 added and a maximum of 10 shows 5/10 but returns 3, since added levels cost
    // no points.
    text.SetFractionText(skill.nLevel + skill.nAddLevel, skill.nMaxLevel, '/');
    text.SetTextColor(skill.nAddLevel != 0 ? kAddedColor : kLevelColor);
    return skill.nLevel;
}
}

KUiTongSkill::KUiTongSkill() : m_nRemainPoints(0), m_nBonusPoints(0), m_nResetCount(0) {}

KUiTongSkill::~KUiTongSkill()
{
    // Clears the shared pointer when the instance dies, so that the next OpenWindow builds a new
    // one instead of using freed memory.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiTongSkill* KUiTongSkill::OpenWindow()
{
    if (!s_pSelf)
    {
        // An allocation failure gives null, which callers of OpenWindow have to expect.
        s_pSelf = new (std::nothrow) KUiTongSkill;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // Sent after Show, because UpdateData drops an answer that finds the window hidden. It also
    // goes out when an existing window is reopened, which makes up for answers dropped meanwhile.
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kRequestData, 0, 0);
    return s_pSelf;
}

void KUiTongSkill::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiTongSkill* KUiTongSkill::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTongSkill::UpdateData(const char* pszText)
{
    if (KUiTongSkill* pSelf = GetIfVisible())
        pSelf->Refresh(pszText);
}

void KUiTongSkill::SetGuildLevel(int nLevel)
{
    // Stores the level without recalculating; points already on screen keep the old level until
    // the next Refresh.
    s_nGuildLevel = nLevel;
}

void KUiTongSkill::Initialize()
{
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&m_Title, &m_Close, &m_SubTitle, &m_CongTrinhTitle,
                                                                 &m_Rules, &m_RulesScroll, &m_ToManager, &m_TayTuy,
                                                                 &m_TitleRemain, &m_RemainPoint, &m_TitleCount,
                                                                 &m_CountTayTuy})
        AddChild(pChild);
    m_Rules.SetScrollbar(&m_RulesScroll);
    for (Cell& cell : m_Cells)
    {
        AddChild(&cell.background);
        AddChild(&cell.level);
        AddChild(&cell.icon);
    }
    for (KWndLabeledButton& title : m_GroupTitles)
        AddChild(&title);
    LoadLayout();
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiTongSkill::LoadLayout()
{
    KIniFile ini;
    // Without the layout the cells get no position and no skill object, yet Initialize still
    // registers the window.
    if (!ini.Load(kLayoutFile))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Close.Init(&ini, "CloseBtn");
    m_SubTitle.Init(&ini, "SubTitle");
    m_CongTrinhTitle.Init(&ini, "CongTrinhTitle");
    m_Rules.Init(&ini, "ContentList");
    m_RulesScroll.Init(&ini, "ContentListScroll");
    // Emptied first so that loading the layout again would not list the rules twice.
    m_Rules.Clear();
    for (const KTcvn3Text<160>& rule : kRules)
    {
        char szLine[256];
        const int nLength = std::snprintf(szLine, sizeof szLine, "%s", rule.c_str());
        // Encodes the colour tags within the same buffer and returns the new length. snprintf
        // reports the length it wanted, so a cut line is limited to 255, the characters really
        // stored.
        const int nEncoded = TEncodeText(reinterpret_cast<unsigned char*>(szLine),
                                         nLength < int(sizeof szLine) ? nLength : int(sizeof szLine) - 1, nullptr);
        m_Rules.AddOneMessage(szLine, nEncoded, 0, 0, nullptr);
    }
    m_ToManager.Init(&ini, "ButtonTongManager");
    m_TayTuy.Init(&ini, "ButtonTayTuy");
    m_TitleRemain.Init(&ini, "TitleRemainPoint");
    m_RemainPoint.Init(&ini, "RemainPoint");
    m_TitleCount.Init(&ini, "TitleCountTayTuy");
    m_CountTayTuy.Init(&ini, "CountTayTuy");

    int nStartX = 0, nStartY = 0, nPadX = 0, nPadY = 0, nGroupX = 0, nGroupY = 0;
    ini.GetInteger2("Skill_Setting", "Start", &nStartX, &nStartY);
    ini.GetInteger2("Skill_Setting", "Padding", &nPadX, &nPadY);
    ini.GetInteger2("Skill_Setting", "PaddingGroup", &nGroupX, &nGroupY);
    for (int g = 0; g < GROUPS; ++g)
    {
        KWndLabeledButton& title = m_GroupTitles[g];
        title.Init(&ini, "TitleGroupSkill");
        title.SetPosition(nStartX + g * nGroupX + kGroupTitleInset, nStartY + kGroupTitleBelow);
        title.SetLabel(kGroupNames[g].c_str());
        for (int j = 0; j < GROUP_SKILLS; ++j)
        {
            // Three skills to a row, with the last of the group moved one column right. For j = 4
            // this gives column 1 and y = nStartY + 2 * nPadY. In a group of ten, j = 9 would
            // start in column 0 of the fourth row and end up in the middle.
            const int x = g * nGroupX + (j % 3) * nPadX + nStartX + (j == GROUP_SKILLS - 1 ? nPadX : 0);
            const int y = (j / 3 + 1) * nPadY + nStartY;
            Cell& cell = m_Cells[g * GROUP_SKILLS + j];
            cell.background.Init(&ini, "ImgSkill_Bg");
            cell.level.Init(&ini, "Skill_Level");
            cell.icon.Init(&ini, "Skill_Icon");
            // Runs after the Init calls, as all cells share the same three sections and differ
            // just by the position set here. Ids follow the cell index, so cell i holds skill
            // FIRST_SKILL + i.
            PlaceCell(cell, x, y, FIRST_SKILL + g * GROUP_SKILLS + j);
        }
    }
    for (int k = 0; k < FURTHER_SKILLS; ++k)
    {
        Cell& cell = m_Cells[GROUPED_SKILLS + k];
        cell.background.Init(&ini, "ImgSkill_Bg");
        cell.level.Init(&ini, "Skill_Level");
        cell.icon.Init(&ini, "Skill_Icon");
        PlaceCell(cell, kFurtherLeft + k * kFurtherStep, kFurtherTop, FIRST_SKILL + GROUPED_SKILLS + k);
    }
}

void KUiTongSkill::PlaceCell(Cell& cell, int x, int y, int nSkillId)
{
    cell.background.SetPosition(x, y);
    cell.icon.SetPosition(x + kIconInset, y + kIconInset);
    cell.level.SetPosition(x, y + kLevelBelow);
    cell.icon.Clear();
    cell.icon.SetContainerId(UOC_SKILL_BOXES);
    cell.icon.EnablePickPut(false);
    // The id stored here is the nId that WndProc passes to ClickSkill when the icon is clicked.
    cell.icon.SetObject(UOG_SKILL_LISTED, nSkillId, 1, 1);
    cell.level.Clear();
}

void KUiTongSkill::Refresh(const char* pszText)
{
    // Zeroed first because sscanf leaves unmatched values untouched; null or unreadable text
    // therefore counts as 0 resets and 0 bonus points.
    m_nResetCount = 0;
    m_nBonusPoints = 0;
    if (pszText)
        std::sscanf(pszText, "%d %d", &m_nResetCount, &m_nBonusPoints);
    // Zero-filled, so without a core the grouped levels are blank and add nothing to the sum. The
    // array order must match the cell order.
    KUiSkillData grouped[GROUPED_SKILLS] = {};
    KUiSkillData further[GROUPED_SKILLS] = {};
    int nFurther = 0;
    if (g_pCoreShell)
    {
        g_pCoreShell->GetGameData(GDC_THIRTY_SKILL_SET, grouped, 0, 0);
        nFurther = g_pCoreShell->GetGameData(GDC_THREE_SKILL_SET, further, 0, 0);
    }
    int nLevels = 0;
    for (int i = 0; i < GROUPED_SKILLS; ++i)
        nLevels += ShowLevel(m_Cells[i].level, grouped[i]);
    // With 5 points per level, guild level 4, 3 bonus points and 12 levels spent leave 5 * 4 + 3 -
    // 12 = 11. The result can fall below zero, which ClickSkill treats like none left.
    m_nRemainPoints = POINTS_PER_LEVEL * s_nGuildLevel + m_nBonusPoints - nLevels;
    m_RemainPoint.SetPlainIntText(m_nRemainPoints);
    m_CountTayTuy.SetPlainIntText(m_nResetCount);
    // The returned level is ignored, since these skills take no points.
    for (int k = 0; k < FURTHER_SKILLS && k < nFurther; ++k)
        ShowLevel(m_Cells[GROUPED_SKILLS + k].level, further[k]);
}

void KUiTongSkill::ClickSkill(int nSkillId)
{
    // Further skills have ids past this range, so clicking them does nothing.
    if (nSkillId < FIRST_SKILL || nSkillId >= FIRST_SKILL + GROUPED_SKILLS)
        return;
    // Uses the total of the last Refresh; a raise does not lower it here.
    if (m_nRemainPoints <= 0)
    {
        g_ShowMessageBox(kNoPoints.c_str(), nullptr, kCloseButton.c_str(), nullptr, 0, 0);
        return;
    }
    if (!g_pCoreShell)
        return;
    char szName[GDC_SKILL_NAME_SIZE] = {};
    // The skill id travels in the pointer parameter and the name buffer in the integer one. The
    // call fills the name and returns the levels still to gain, so one query serves both the test
    // and the message.
    const int nLevelsLeft = g_pCoreShell->GetGameData(
        GDC_SKILL_NAME_AND_LEVELS, reinterpret_cast<void*>(intptr_t(nSkillId)), reinterpret_cast<intptr_t>(szName), 0);
    szName[sizeof szName - 1] = 0;
    if (nLevelsLeft > 0)
    {
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kRaiseSkill, nSkillId, 0);
        return;
    }
    char szText[256];
    std::snprintf(szText, sizeof szText, kAtMaximum.c_str(), szName);
    g_ShowEncodedMessageBox(szText, nullptr, kCloseButton.c_str(), nullptr, 0, 0);
}

int KUiTongSkill::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_CLICK:
        if (const KUiObject* pObject = reinterpret_cast<const KUiObject*>(wParam))
            ClickSkill(pObject->nId);
        return 1;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_RulesScroll))
            m_Rules.SetFirstShowLine(static_cast<int>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        // Closing by button just hides the window and keeps the instance for the next opening,
        // unlike the switch to the guild window below, which destroys it.
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
            Hide();
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_TayTuy))
        {
            if (g_pCoreShell)
                g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kResetSkills, 0, 0);
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_ToManager))
        {
            // Works as a toggle: a visible guild window is closed, otherwise it is shown again
            // with the data it had.
            if (KUiTongManager::GetIfVisible())
                KUiTongManager::CloseWindow(true);
            else
                KUiTongManager::OpenWithoutRefresh();
            // This object may be gone after the call, so no member may be used from here on.
            CloseWindow(true);
        }
        return 0;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
