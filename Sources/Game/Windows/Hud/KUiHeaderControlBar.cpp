/*
 * Shows a single toolbar at the top of the screen, with a few controls of its own and others that
 * the layout adds. OpenWindow creates it once, loads the layout and later just shows and refreshes
 * the same object; CloseWindow destroys it. A change of scheme runs LoadLayout again on the
 * existing bar. Ticks refresh the children, and a click on the ranking button opens the strength
 * ranking.
 */
#include "KUiHeaderControlBar.h"

#include "KIniFile.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "WndManager.h"

KUiHeaderControlBar* KUiHeaderControlBar::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiHeaderControlBar.ini";
}

KUiHeaderControlBar::KUiHeaderControlBar()
{
    AddChild(&m_LabelLevel);
    AddChild(&m_LabelRank);
    AddChild(&m_Level);
    AddChild(&m_WorldSort);
    AddChild(&m_Ranking);
}

KUiHeaderControlBar::~KUiHeaderControlBar()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiHeaderControlBar* KUiHeaderControlBar::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiHeaderControlBar;
        s_pSelf->LoadLayout(nullptr);
        // The base class's Hide is named outright, so no override runs on a bar that has not been
        // shown yet.
        s_pSelf->KWndWindow::Hide();
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
    }
    s_pSelf->Show();
    s_pSelf->Refresh();
    return s_pSelf;
}

void KUiHeaderControlBar::CloseWindow()
{
    if (!s_pSelf)
        return;
    KUiHeaderControlBar* pSelf = s_pSelf;
    // The shared pointer is cleared before the bar is torn down, so GetInstance cannot hand out a
    // bar that is going away.
    s_pSelf = nullptr;
    pSelf->Hide();
    pSelf->Destroy();
}

KUiHeaderControlBar* KUiHeaderControlBar::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiHeaderControlBar::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

// The toolbar's children are made again from the layout; the bar's own stay.
void KUiHeaderControlBar::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    // A layout that cannot be loaded leaves the bar as it was.
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    if (g_IsScreen800x600())
    {
        // Written into the loaded file before Init reads it, so on the small screen the bar stands
        // at 100, 0 whatever the layout says.
        ini.WriteInteger("Main", "Left", 100);
        ini.WriteInteger("Main", "Top", 0);
    }
    Clear();
    Init(&ini, "Main");
    m_LabelLevel.Init(&ini, "LabelLevel");
    m_LabelRank.Init(&ini, "LabelRank");
    m_Level.Init(&ini, "Txt_Level");
    m_WorldSort.Init(&ini, "Txt_WorldSort");
    m_Ranking.Init(&ini, "BangXepHang");
}

void KUiHeaderControlBar::Tick()
{
    KWndToolBar::Refresh();
}

int KUiHeaderControlBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK && wParam == reinterpret_cast<std::uintptr_t>(&m_Ranking))
    {
        // A click while the ranking is open does nothing; the button does not close it.
        if (!UiIsWindowVisible(UIW_STRENGTH_RANK))
            UiOpenWindow(UIW_STRENGTH_RANK, true);
        return 1;
    }
    return KWndToolBar::WndProc(uMsg, wParam, lParam);
}
