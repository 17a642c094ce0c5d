/*
 * Does the one-time set-up and the layout loading for a box whose children come from a derived
 * class, through AddChildren and InitChildren.
 */
#include "KUiTopBox.h"

#include <cstdio>

#include "KIniFile.h"
#include "KUiSession.h"
#include "UiLayout.h"
#include "WndManager.h"

KUiTopBox::KUiTopBox(const char* pszLayout, int nLeft1024, int nTop1024)
    : m_pszLayout(pszLayout), m_nLeft1024(nLeft1024), m_nTop1024(nTop1024), m_bStarted(false)
{
}

void KUiTopBox::Start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    // A pure virtual call, so Start must not be run from this class's constructor.
    AddChildren();
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_TOPMOST);
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        ApplyLayout(szScheme);
}

void KUiTopBox::ApplyLayout(const char* pszScheme)
{
    char szPath[260];
    std::snprintf(szPath, sizeof szPath, "%s\\%s", pszScheme ? pszScheme : "", m_pszLayout);
    KIniFile ini;
    if (!ini.Load(szPath))
        return;
    if (g_IsScreen1024x768())
        ini.ChangeWindowsPos(m_nLeft1024, m_nTop1024, "Main");
    // Remembered so that applying a layout to a hidden box does not leave it on the screen.
    const bool bVisible = IsVisible() != 0;
    Init(&ini, "Main");
    InitChildren(&ini);
    if (!bVisible)
        KWndWindow::Hide();
}
