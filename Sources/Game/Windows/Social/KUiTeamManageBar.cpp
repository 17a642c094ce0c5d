/*
 * Shows the team as a column of rows with name, icon, life, mana and level, plus a line for the
 * bonuses, and can fold itself down to a strip. UpdateData rebuilds it all from the team summary
 * and the member records, and is called on opening, on folding and at intervals from Tick. Row i
 * shows m_Members[i], and the same index travels through the menu: a click goes from RowOf to
 * OpenMenu, the choice comes back as UIMSG_MENU_SELECT, and OnMenu turns it into a request to the
 * core.
 */
#include "KUiTeamManageBar.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "Character/TextMenu.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Hud/KUiPlayerBar.h"
#include "KIniFile.h"
#include "SchemeLayout.h"
#include "TeamMembers.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiMessages.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
KUiTeamManageBar* s_pSelf = nullptr;

const char kLayoutFile[] = "UiTeamManageBar.ini";
const char kShowImage[] = "\\spr\\Ui3\\UiTeamManageBar\\team_show.spr";
const char kHideImage[] = "\\spr\\Ui3\\UiTeamManageBar\\team_hide.spr";
const char kNamedIcon[] = "\\spr\\Ui3\\UiTeamManageBar\\%s.spr";
const char kNumberedIcon[] = "\\spr\\Ui3\\UiTeamManageBar\\%d.spr";
// Vertical distance between two rows; row 3 lies 135 below row 0.
const int kRowStep = 45;
const int kBarWidth = 130, kFoldedHeight = 30, kUnfoldedHeight = 350;
// Measured on the clock of g_GetUiTickCount.
const unsigned kRefreshInterval = 5000;
// Longest icon tag in characters; the buffer in FillRow adds one for the terminator.
const int kIconTagSize = 5;

struct KNameColour
{
    int nKind;
    unsigned uColour;
};
// Searched by kind, so gaps are fine: 5 and 7 are not listed and get the plain colour.
const KNameColour kNameColours[] = {
    {1, 0xFFFFA85E}, {2, 0xFFFF92FF}, {3, 0xFF55FF91}, {4, 0xFFFF0000}, {6, 0xFFEE1289}, {8, 0xFF6826AE},
};
const unsigned kPlainNameColour = 0xFFFFFFFF;

// The values are positions in kMenuTexts and in the menu, so both orders have to agree. The last
// four are for the captain alone and must stay at the end, because other members are given just
// the first four.
enum MEMBER_MENU_ITEM
{
    MMI_NEWS, MMI_FOLLOW, MMI_FLY_TO, MMI_CHAT, MMI_KICK, MMI_APPOINT, MMI_SUMMON, MMI_SUMMON_ALL,
};
constexpr KTcvn3Text<32> kMenuTexts[] = {
    u8"Tin tức", u8"Theo sau", u8"Bay tới", u8"Tán gẫu", u8"Trục xuất", u8"Nhường chức", u8"Triệu tập",
    u8"Triệu tập tất cả",
};
const int kCaptainMenuItems = 8, kMemberMenuItems = 4;
// A bit set in the item value when the menu closed without a choice.
const int kNoChoice = 0x8000;

unsigned NameColour(int nKind)
{
    for (const KNameColour& colour : kNameColours)
        if (colour.nKind == nKind)
            return colour.uColour;
    return kPlainNameColour;
}

bool IsFrom(std::uintptr_t wParam, const KWndWindow& control)
{
    return wParam == reinterpret_cast<std::uintptr_t>(&control);
}
}

KUiTeamManageBar::KUiTeamManageBar() : m_bUnfolded(true), m_uLastRefresh(0), m_Summary()
{
}

// Resets the pointer only if it still names this bar, not a newer one.
KUiTeamManageBar::~KUiTeamManageBar()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiTeamManageBar* KUiTeamManageBar::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiTeamManageBar;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
        // The content is read just below, so the interval starts now and the first Tick does not
        // read it again.
        s_pSelf->m_uLastRefresh = g_GetUiTickCount();
    }
    s_pSelf->UpdateData(nullptr);
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

// The records are dropped in both cases, so a bar that is kept holds no old members.
void KUiTeamManageBar::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Forget();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiTeamManageBar* KUiTeamManageBar::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiTeamManageBar::LoadScheme(const char* pszScheme)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszScheme);
}

// Attaches the controls, lays them out, and registers the bar while it is still hidden; OpenWindow
// shows it. The casts are needed because a braced list in a loop must have a single element type.
void KUiTeamManageBar::Initialize()
{
    for (KRow& row : m_Rows)
        for (KWndWindow* pChild : {static_cast<KWndWindow*>(&row.Box), static_cast<KWndWindow*>(&row.IconFaction),
                                   static_cast<KWndWindow*>(&row.RoleName), static_cast<KWndWindow*>(&row.Level),
                                   static_cast<KWndWindow*>(&row.Life), static_cast<KWndWindow*>(&row.Map),
                                   static_cast<KWndWindow*>(&row.Mana), static_cast<KWndWindow*>(&row.Exp)})
            AddChild(pChild);
    AddChild(&m_CaptainFlag);
    AddChild(&m_ButtonShowHide);
    AddChild(&m_TextExpInfo);
    LoadLayout(nullptr);
    m_uFlags &= ~WND_S_VISIBLE;
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiTeamManageBar::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    Init(&ini, "Main");
    // All rows are read from the same template sections and so start out at the same place; the
    // loop at the end spreads them.
    for (int i = 0; i < TEAM_BAR_ROWS; ++i)
    {
        KRow& row = m_Rows[i];
        row.Box.Init(&ini, "TempBox");
        row.IconFaction.Init(&ini, "TempIconFaction");
        row.RoleName.Init(&ini, "TempRoleName");
        row.Level.Init(&ini, "TempLevel");
        row.Map.Init(&ini, "TempMap");
        row.Life.Init(&ini, "TempLife");
        row.Mana.Init(&ini, "TempMana");
        row.Exp.Init(&ini, "TempExp");
        // ShowRow leaves out Map and Level, so updating the rows does not bring them back. The
        // level is shown in the Exp text instead.
        row.Map.Hide();
        row.Level.Hide();
    }
    m_CaptainFlag.Init(&ini, "CaptainFlag");
    m_ButtonShowHide.Init(&ini, "ButtonShowHide");
    m_TextExpInfo.Init(&ini, "TextExpInfo");
    // Each row is placed from the one above, which has already been moved: a control at y = 40 in
    // row 0 lands at 85 in row 1 and at 130 in row 2. The loop therefore has to run downwards from
    // row 1.
    for (int i = 1; i < TEAM_BAR_ROWS; ++i)
    {
        KRow& row = m_Rows[i];
        const KRow& above = m_Rows[i - 1];
        // This list and the next one must name the same controls in the same order, since they are
        // matched by position.
        const KWndWindow* const upper[] = {&above.Box,  &above.IconFaction, &above.RoleName, &above.Life,
                                           &above.Level, &above.Map,        &above.Mana,     &above.Exp};
        KWndWindow* const lower[] = {&row.Box,  &row.IconFaction, &row.RoleName, &row.Life,
                                     &row.Level, &row.Map,        &row.Mana,     &row.Exp};
        for (size_t c = 0; c < sizeof lower / sizeof lower[0]; ++c)
        {
            int x = 0, y = 0;
            upper[c]->GetPosition(&x, &y);
            lower[c]->SetPosition(x, y + kRowStep);
        }
    }
}

// With no members left, OpenMenu and OnMenu ignore every row until the next update.
void KUiTeamManageBar::Forget()
{
    m_Summary = KUiTeamSummary{};
    m_Members.clear();
}

void KUiTeamManageBar::ShowRow(int nRow, bool bShow)
{
    KRow& row = m_Rows[nRow];
    for (KWndWindow* pControl : {static_cast<KWndWindow*>(&row.Box), static_cast<KWndWindow*>(&row.RoleName),
                                 static_cast<KWndWindow*>(&row.IconFaction), static_cast<KWndWindow*>(&row.Life),
                                 static_cast<KWndWindow*>(&row.Mana), static_cast<KWndWindow*>(&row.Exp)})
        if (bShow)
            pControl->Show();
        else
            pControl->Hide();
}

// The old data goes first, so a given summary must not point at m_Summary. Null makes the core the
// source.
void KUiTeamManageBar::UpdateData(const KUiTeamSummary* pSummary)
{
    Forget();
    // Folded, the bar itself stays but holds no records and does not ask the core for any;
    // unfolding reads them again.
    if (!m_bUnfolded)
    {
        for (int i = 0; i < TEAM_BAR_ROWS; ++i)
            ShowRow(i, false);
        return;
    }
    m_Summary = g_ReadTeamSummary(pSummary);
    const int nCount = g_TeamMemberCount(m_Summary);
    // Without a team, or without its records, the whole bar hides. Tick skips a hidden bar, and
    // this method does not show it again.
    if (nCount <= 0 || !g_ReadTeamMembers(nCount, m_Members))
    {
        Forget();
        Hide();
        return;
    }
    // Members beyond the last row are kept in m_Members but not drawn.
    const int nShown = m_Members.size() < TEAM_BAR_ROWS ? static_cast<int>(m_Members.size()) : TEAM_BAR_ROWS;
    for (int i = 0; i < TEAM_BAR_ROWS; ++i)
    {
        ShowRow(i, i < nShown);
        if (i < nShown)
            FillRow(i, m_Members[static_cast<size_t>(i)]);
    }
    if (nShown > 0)
        m_CaptainFlag.Show();
    // Takes the full member count, not the number of rows shown.
    ShowBonus(static_cast<int>(m_Members.size()));
}

// Needs a core shell; UpdateData comes here only after the member records have been read.
void KUiTeamManageBar::FillRow(int nRow, const KUiTeamPlayer& member)
{
    KRow& row = m_Rows[nRow];
    // The extra zero byte ends a name that fills its whole field.
    char szName[sizeof member.szName + 1] = {};
    std::memcpy(szName, member.szName, sizeof member.szName);
    row.RoleName.SetText(szName, -1);
    row.RoleName.SetTextColor(NameColour(member.nNameColour));

    char szTag[kIconTagSize + 1] = {};
    char szIcon[128];
    // Skill and faction are packed into one number: skill 3 and faction 7 give 3 * 2000 + 7 =
    // 6007. The buffer starts zeroed, so if no tag is written the icon is chosen by the faction
    // number, here 7.spr.
    g_pCoreShell->GetGameData(GDC_WEAPON_TAG, szTag, member.nSkillId * 2000 + member.nFaction, 0);
    if (szTag[0])
        std::snprintf(szIcon, sizeof szIcon, kNamedIcon, szTag);
    else
        std::snprintf(szIcon, sizeof szIcon, kNumberedIcon, member.nFaction);
    row.IconFaction.SetImage(IMAGE_TYPE_SPRITE, szIcon, false);

    row.Life.SetPart(member.nLife, member.nLifeMax);
    row.Mana.SetPart(member.nMana, member.nManaMax);
    // LoadLayout hides the map text, and a hidden one is spared the name lookup.
    if (row.Map.IsVisible())
    {
        char szMap[256] = {};
        g_pCoreShell->GetMapName(member.nMapId, szMap);
        row.Map.SetText(szMap, -1);
    }
    char szExp[32];
    // Level 57 with 150 of 400 points reads "57 / 37.5%". When nothing is needed for a next level,
    // the level stands alone, which also avoids dividing by zero.
    if (member.nExpNeeded)
        std::snprintf(szExp, sizeof szExp, "%d / %0.1f%%", member.nLevel,
                      static_cast<double>(static_cast<float>(member.nExp) * 100.0f / static_cast<float>(member.nExpNeeded)));
    else
        std::snprintf(szExp, sizeof szExp, "%d", member.nLevel);
    row.Exp.SetText(szExp, -1);
}

// Each member beyond the first adds 2 percent: five members give 2 * 5 - 2 = 8. A skill bonus
// shows both parts, even with an experience bonus of 0. With neither, the text is set to empty so
// that an older bonus does not linger.
void KUiTeamManageBar::ShowBonus(int nMembers)
{
    KUiPlayerRuntimeInfo info = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_PLAYER_RUNTIME, &info, 0, 0);
    const int nSkill = info.nExpEnhanceS;
    const int nExp = 2 * nMembers - 2;
    char sz[32] = {};
    if (nSkill)
        std::snprintf(sz, sizeof sz, "Exp +%d%% | Skill +%d%%", nExp, nSkill);
    else if (nExp)
        std::snprintf(sz, sizeof sz, "Exp +%d%%", nExp);
    m_TextExpInfo.SetText(sz, -1);
}

void KUiTeamManageBar::Tick()
{
    KWndShowAnimate::Tick();
    // Counted from the last refresh, so that a bar shown again after a while refreshes once.
    if (!m_bUnfolded || !IsVisible() || !g_CheckInterval(kRefreshInterval, &m_uLastRefresh))
        return;
    m_uLastRefresh = g_GetUiTickCount();
    UpdateData(nullptr);
}

// Image and size are chosen from the state before the switch: an unfolded bar gets the show image
// and height 30. The flag has to change before UpdateData, which reads it to decide whether to
// fill or hide the rows.
void KUiTeamManageBar::Fold()
{
    m_ButtonShowHide.SetImage(IMAGE_TYPE_SPRITE, m_bUnfolded ? kShowImage : kHideImage, false);
    SetSize(kBarWidth, m_bUnfolded ? kFoldedHeight : kUnfoldedHeight);
    m_bUnfolded = !m_bUnfolded;
    UpdateData(nullptr);
}

// Only the box, the icon and the life and mana bars count as a click on a row; for other controls
// the result is -1.
int KUiTeamManageBar::RowOf(std::uintptr_t wParam) const
{
    for (int i = 0; i < TEAM_BAR_ROWS; ++i)
    {
        const KRow& row = m_Rows[i];
        if (IsFrom(wParam, row.Box) || IsFrom(wParam, row.IconFaction) || IsFrom(wParam, row.Life) ||
            IsFrom(wParam, row.Mana))
            return i;
    }
    return -1;
}

// Opens nothing for a row without a member or for the player's own row. The caller has already
// ruled out a negative row.
void KUiTeamManageBar::OpenMenu(int nRow)
{
    if (nRow >= static_cast<int>(m_Members.size()) || m_Members[static_cast<size_t>(nRow)].uPlayerId == m_Summary.uOwnId)
        return;
    const char* apszItems[kCaptainMenuItems];
    for (int i = 0; i < kCaptainMenuItems; ++i)
        apszItems[i] = kMenuTexts[i].c_str();
    int x = 0, y = 0;
    m_Rows[nRow].RoleName.GetAbsolutePos(&x, &y);
    // The row goes along as the owner value and returns with the choice. The captain gets all
    // eight items, others the first four.
    g_OpenTextMenu(this, nRow, apszItems, m_Summary.btRole == 1 ? kCaptainMenuItems : kMemberMenuItems, x, y, 0);
}

void KUiTeamManageBar::OnMenu(int nRow, int nItem)
{
    // The row is checked again because a refresh may have shortened the member list while the menu
    // was open.
    if ((nItem & kNoChoice) || nRow < 0 || nRow >= static_cast<int>(m_Members.size()) || !g_pCoreShell)
        return;
    KUiTeamPlayer& member = m_Members[static_cast<size_t>(nRow)];
    switch (nItem)
    {
    case MMI_NEWS:
        g_pCoreShell->OperationRequest(COP_VIEW_EQUIPMENT, reinterpret_cast<intptr_t>(&member), 0, 0);
        break;
    case MMI_FOLLOW:
        g_pCoreShell->OperationRequest(COP_TARGET_PLAYER, reinterpret_cast<intptr_t>(&member), 0, 0);
        break;
    case MMI_FLY_TO:
        // The row number identifies the member here; no record is passed.
        g_pCoreShell->TeamOperation(TMO_COMMAND_10, nullptr, nRow);
        break;
    case MMI_CHAT:
        if (member.szName[0])
        {
            // Copied so that the name is sure to end in a zero byte.
            char szName[sizeof member.szName + 1] = {};
            std::memcpy(szName, member.szName, sizeof member.szName);
            KUiPlayerBar::SetWhisperTarget(false, szName, true);
        }
        break;
    case MMI_KICK:
        g_pCoreShell->TeamOperation(TMO_KICK, &member, 0);
        break;
    case MMI_APPOINT:
        g_pCoreShell->TeamOperation(TMO_CHANGE_CAPTAIN, &member, 0);
        break;
    case MMI_SUMMON:
        // Counts the members after the captain, so row 1 is sent as 0. Only the captain's menu has
        // this item and the captain's own row opens none, so with the captain in row 0 the result
        // is not negative.
        g_pCoreShell->TeamOperation(TMO_COMMAND_12, nullptr, nRow - 1);
        break;
    case MMI_SUMMON_ALL:
        g_pCoreShell->TeamOperation(TMO_COMMAND_13, nullptr, 0);
        break;
    default:
        break;
    }
}

// The fold button is tested before the rows, and a click on neither is dropped. Messages other
// than clicks and menu choices go to the base class.
int KUiTeamManageBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (IsFrom(wParam, m_ButtonShowHide))
            Fold();
        else if (const int nRow = RowOf(wParam); nRow >= 0)
            OpenMenu(nRow);
        return 0;
    case UIMSG_MENU_SELECT:
        // lParam packs two values: the row given to g_OpenTextMenu and the item picked.
        OnMenu(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 0;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
