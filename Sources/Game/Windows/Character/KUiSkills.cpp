/*
 * Opens, lays out and refreshes the single skill sheet and passes its button clicks on to other
 * windows or to the core. OpenWindow makes the sheet on first use, loads its layout, registers it
 * as a top window and then refreshes the fight page before showing it. The static methods share
 * s_pSelf, which is null until then and again after destruction, so the updates do nothing without
 * a sheet.
 */
#include "KUiSkills.h"

#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSkillData.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiSkills* KUiSkills::s_pSelf = nullptr;

namespace
{
const char kSheetFile[] = "UiSkillsSheet.ini";
const char kLiveFile[] = "UiSkillsLive.ini";
const char kGridFile[] = "UiSkillsFightSub.ini";
const char* const kButtonSections[KUiSkills::BTN_COUNT] = {"CloseBtn", "ButtonTongSkill", "ButtonLifeSkill",
                                                           "RestoreBtn"};
// Where the automatic play trains: the skill key picks its skills there.
const int kAutoPlayMap = 896;

bool InAutoPlayMap()
{
    KUiPlayerBaseInfo info = {};
    // Without a core the map is unknown and the normal sheet opens.
    if (!g_pCoreShell)
        return false;
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &info, 0);
    return info.nMapId == kAutoPlayMap;
}

// Closes the shown window (for good with bDestroy), or opens it; true when it opened.
bool ToggleWindow(UI_WINDOW eWindow, bool bDestroy)
{
    if (UiIsWindowVisible(eWindow))
    {
        // Callers pass false to keep the closed window and true to have it made anew next time.
        UiCloseWindow(eWindow, bDestroy);
        return false;
    }
    UiOpenWindow(eWindow, true);
    return true;
}
}

KUiSkills::KUiSkills()
{
    AddPage(&m_Fight, &m_FightTab);
    AddChild(&m_Title);
    for (KWndButton& button : m_Buttons)
        AddChild(&button);
}

KUiSkills::~KUiSkills()
{
    // Clears the shared pointer so that later static calls do not reach a destroyed sheet.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiSkills* KUiSkills::OpenWindow()
{
    // Tested before the sheet is made, so on this map the call neither creates nor shows it.
    if (InAutoPlayMap())
    {
        ToggleWindow(UIW_AUTO_SKILL_PICKER, false);
        return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiSkills;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->LoadLayout(nullptr);
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->m_Fight.Refresh();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiSkills::CloseWindow(bool bDestroy)
{
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiSkills* KUiSkills::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// Reading a layout empties the boxes and hides the sheet: a shown sheet is filled and shown again.
void KUiSkills::LoadScheme(const char* pszScheme)
{
    if (!s_pSelf)
        return;
    const bool bShown = s_pSelf->IsVisible() != 0;
    s_pSelf->LoadLayout(pszScheme);
    if (!bShown)
        return;
    s_pSelf->m_Fight.Refresh();
    s_pSelf->Show();
}

void KUiSkills::UpdateRemainPoint(int nPoints)
{
    if (GetIfVisible())
        s_pSelf->m_Fight.UpdateRemainPoint(nPoints);
}

void KUiSkills::UpdateSkillData(const KUiSkillData* pSkill)
{
    // The genre test keeps skills held elsewhere than in the skill list from causing a refresh.
    if (s_pSelf && pSkill && pSkill->nGenre == UOG_SKILL_LISTED)
        s_pSelf->m_Fight.Refresh();
}

void KUiSkills::LoadLayout(const char* pszScheme)
{
    KIniFile sheet, live, grid;
    // The three files are read before a control is touched, so one that fails to load leaves the
    // present layout as it was.
    if (!g_LoadSchemeLayout(sheet, kSheetFile, pszScheme) || !g_LoadSchemeLayout(live, kLiveFile, pszScheme) ||
        !g_LoadSchemeLayout(grid, kGridFile, pszScheme))
        return;
    if (g_IsScreen800x600())
    {
        // Written into the loaded copy before Init reads it, so the small screen's position
        // replaces the file's.
        sheet.WriteInteger("Main", "Left", 195);
        sheet.WriteInteger("Main", "Top", 90);
    }
    Init(&sheet, "Main");
    m_FightTab.Init(&sheet, "FightBtn");
    // The fight page is the single page here, so its tab has nothing to switch to.
    m_FightTab.Hide();
    m_Title.Init(&sheet, "Title");
    for (int i = 0; i < BTN_COUNT; ++i)
    {
        m_Buttons[i].Init(&sheet, kButtonSections[i]);
        // The life-skill button is the sheet's way to the life-skill window; the others stay hidden.
        if (i != BTN_CLOSE && i != BTN_LIFE_SKILL)
            m_Buttons[i].Hide();
    }
    m_Fight.LoadLayout(&live, &grid);
}

void KUiSkills::OnButton(int nButton)
{
    switch (nButton)
    {
    case BTN_CLOSE:
        Hide();
        break;
    case BTN_RESTORE:
        if (g_pCoreShell)
            g_pCoreShell->OperationRequest(COP_COMMAND_21, 0, 0, 0);
        break;
    case BTN_TONG_SKILL:
        // The sheet makes way when the other window opens, but stays when the click closed that
        // window.
        if (ToggleWindow(UIW_TONG_SKILL, true))
            Hide();
        break;
    case BTN_LIFE_SKILL:
        ToggleWindow(UIW_LIFE_SKILL, true);
        break;
    default:
        break;
    }
}

int KUiSkills::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
        for (int i = 0; i < BTN_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[i]))
            {
                OnButton(i);
                return 1;
            }
    return KWndPageSet::WndProc(uMsg, wParam, lParam);
}
