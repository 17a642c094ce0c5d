/*
 * Ties chat item links to a fixed pool of text buttons, all children of one bar. Once OpenWindow
 * has made the bar, SetNameButton resolves a link through the core into a coloured label, and
 * MoveNameButton then places that button or parks it. The link a button holds is the state between
 * the two calls: without one, a move is ignored. Hiding the buttons leaves their links in place,
 * so a later move can show them again.
 */
#include "KUiPlayerControlBar.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "UiWindowHooks.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiPlayerControlBar* KUiPlayerControlBar::s_pSelf = nullptr;

namespace
{
const char kLayout[] = "UiPlayerControlBar.ini";
const unsigned int kOverColor = 0xFF00FFFF;
const unsigned int kPressedColor = 0xFFFF659C;
const int kCharWidth = 6;
const int kButtonHeight = 14;
}

KUiPlayerControlBar::KUiPlayerControlBar() : m_anPlacedX(), m_anPlacedY()
{
}

KUiPlayerControlBar::~KUiPlayerControlBar()
{
    // The check keeps a bar destroyed late from clearing the pointer to a newer one, since
    // CloseWindow resets it by itself.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

unsigned int KUiPlayerControlBar::ClassColor(int nClass)
{
    switch (nClass)
    {
    case 1:
        return 0xFF6464FF;
    case 2:
        return 0xFFFF0042;
    case 3:
        return 0xFFCC33FF;
    case 4:
    case 5:
        return 0xFFFFD94E;
    default:
        return 0xFFFFFFFF;
    }
}

KUiPlayerControlBar* KUiPlayerControlBar::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiPlayerControlBar;
        s_pSelf->Initialize();
    }
    s_pSelf->Show();
    return s_pSelf;
}

void KUiPlayerControlBar::Initialize()
{
    for (KWndPureTextBtn& button : m_Buttons)
        AddChild(&button);
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, kLayout))
        Init(&ini, "Main");
    // Buttons start parked and hidden whether or not the layout was found, so nothing shows before
    // a list places it.
    for (KWndPureTextBtn& button : m_Buttons)
    {
        button.SetPosition(PARK_X, PARK_Y);
        button.Hide();
    }
    g_AddTopWindow(this, WL_BOTTOM);
}

void KUiPlayerControlBar::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    s_pSelf->Hide();
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
    }
}

void KUiPlayerControlBar::SetNameButton(int nIndex, const char* pLinkData)
{
    if (!pLinkData || !pLinkData[0] || !s_pSelf || !g_pCoreShell || nIndex < 0 || nIndex >= BUTTON_COUNT)
        return;
    KWndPureTextBtn& button = s_pSelf->m_Buttons[nIndex];
    KUiLinkRecord link = {};
    // The copy stops at the first zero byte and is cut to the record's size, so link data must be
    // text.
    std::snprintf(link.szLink, sizeof link.szLink, "%s", pLinkData);
    const int nItem = g_pCoreShell->GetGameData(GDC_LINK_ITEM, reinterpret_cast<void*>(1),
                                                reinterpret_cast<intptr_t>(link.szLink), 0);
    if (!nItem)
    {
        // The label stays; a button that had a link takes the new data all the same.
        if (button.HasLink())
            button.SetLink(&link);
        return;
    }
    const int nClass = g_pCoreShell->GetGameData(GDC_ITEM_QUALITY, reinterpret_cast<void*>(static_cast<intptr_t>(nItem)), 0, 0);
    button.SetTextColors(ClassColor(nClass), kOverColor, kPressedColor);
    char szName[GDC_ITEM_NAME_SIZE] = {};
    g_pCoreShell->GetGameData(GDC_ITEM_NAME, szName, nItem, 0);
    szName[sizeof szName - 1] = 0;
    char szLabel[WNDPTB_LABEL_SIZE + 16];
    int nLength = std::snprintf(szLabel, sizeof szLabel, "<%s>", szName);
    // The formatter returns the length the full label would have had, so it is capped to what a
    // button holds. The width follows the capped length: "<Abc>" has 5 characters and gets 30
    // pixels.
    nLength = nLength < WNDPTB_LABEL_SIZE ? nLength : WNDPTB_LABEL_SIZE - 1;
    button.SetSize(kCharWidth * nLength, kButtonHeight);
    button.SetText(szLabel, nLength);
    button.SetLink(&link);
    // The item index goes back to the core with no link data, so this must stay after the class
    // and name queries that use it.
    g_pCoreShell->GetGameData(GDC_LINK_ITEM, nullptr, nItem, 0);
}

void KUiPlayerControlBar::MoveNameButton(int nIndex, int x, int y)
{
    if (nIndex < 0 || nIndex >= BUTTON_COUNT || !s_pSelf)
        return;
    KWndPureTextBtn& button = s_pSelf->m_Buttons[nIndex];
    if (!button.HasLink())
        return;
    button.SetPosition(x, y);
    s_pSelf->m_anPlacedX[nIndex] = x;
    s_pSelf->m_anPlacedY[nIndex] = y;
    // A long label parked left of the screen would still reach onto it: parked means hidden.
    if (x == PARK_X)
        button.Hide();
    else
        button.Show();
}

void KUiPlayerControlBar::HideAllNameButtons()
{
    if (!s_pSelf)
        return;
    for (KWndPureTextBtn& button : s_pSelf->m_Buttons)
    {
        button.SetPosition(PARK_X, PARK_Y);
        button.Hide();
    }
}
