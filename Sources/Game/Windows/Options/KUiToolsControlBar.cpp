/*
 * Keeps a single tools bar behind static calls and turns its messages into actions. WndProc finds
 * a clicked button by its address and hands the index to OnButton, which flips a shell window or
 * the escape menu. ShowPKModeMenu names the bar as the menu's owner, and the choice comes back to
 * WndProc under kPkMenuOwnerValue and goes to the core. The menu therefore needs an existing bar,
 * while ToggleFastPK needs only the core.
 */
#include "KUiToolsControlBar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiESCDlg.h"
#include "SchemeLayout.h"
#include "PopupMenu.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiToolsControlBar* KUiToolsControlBar::s_pSelf = nullptr;

namespace
{
// Layout sections in the order of the BUTTON enum, since LoadLayout pairs them by index.
const char* const kSections[KUiToolsControlBar::BTN_COUNT] = {"Friend", "Options", "Support", "AutoPlay"};
// The pop-up menu's items by PK mode.
constexpr KTcvn3Text kPkPractice(u8"Luyện công");
constexpr KTcvn3Text kPkFight(u8"Chiến đấu");
constexpr KTcvn3Text kPkSlaughter(u8"Đồ sát");
// The position is the mode number sent to the core: item 2 requests mode 2.
const char* const kPkModes[] = {kPkPractice.c_str(), kPkFight.c_str(), kPkSlaughter.c_str()};
const int kPkModeCount = 3;
const int kPkMenuOwnerValue = 0;

void SetPkMode(int nMode)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_SET_PK_MODE, 0, nMode, 0);
}

// A window of the shell's table closed when it is shown, else opened and shown.
void ToggleWindow(UI_WINDOW eWindow)
{
    if (UiIsWindowVisible(eWindow))
        UiCloseWindow(eWindow, false);
    else
        UiOpenWindow(eWindow, true);
}
}

KUiToolsControlBar::~KUiToolsControlBar()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiToolsControlBar* KUiToolsControlBar::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiToolsControlBar;
        s_pSelf->LoadLayout();
        // The qualified call runs the base class's Hide directly, so the new bar is hidden until
        // the Show below, after its buttons are attached.
        s_pSelf->KWndWindow::Hide();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
        for (KWndButton& button : s_pSelf->m_Buttons)
            s_pSelf->AddChild(&button);
    }
    s_pSelf->Show();
    return s_pSelf;
}

void KUiToolsControlBar::CloseWindow()
{
    if (!s_pSelf)
        return;
    KUiToolsControlBar* pSelf = s_pSelf;
    // Cleared before the teardown, so GetInstance already gives null while the window is being
    // hidden and destroyed.
    s_pSelf = nullptr;
    pSelf->Hide();
    pSelf->Destroy();
}

KUiToolsControlBar* KUiToolsControlBar::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiToolsControlBar::LoadLayout()
{
    KIniFile ini;
    // Without a layout file the bar and its buttons stay uninitialised by any scheme, yet
    // OpenWindow still registers and shows the bar.
    if (!g_LoadSchemeLayout(ini, g_IsScreen800x600() ? "UiToolsControlBar-800.ini" : "UiToolsControlBar.ini"))
        return;
    Init(&ini, "Main");
    for (int i = 0; i < BTN_COUNT; ++i)
        m_Buttons[i].Init(&ini, kSections[i]);
}

void KUiToolsControlBar::ShowPKModeMenu()
{
    if (!s_pSelf)
        return;
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(kPkModeCount)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, kPkModeCount);
    // Marks the malloc block as belonging to the menu, which is why nothing here frees it after
    // g_ShowPopupMenu.
    pMenu->uFlags |= PMF_OWNS_DATA;
    for (int i = 0; i < kPkModeCount; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        std::snprintf(item.szText, sizeof item.szText, "%s", kPkModes[i]);
        item.nTextLen = int(std::strlen(item.szText));
    }
    g_ShowPopupMenu(pMenu, s_pSelf, kPkMenuOwnerValue, 0);
}

void KUiToolsControlBar::ToggleFastPK()
{
    if (!g_pCoreShell)
        return;
    // Modes 1 and 2 both go back to 0, so a second flip from mode 2 ends in mode 1, not 2.
    SetPkMode(g_pCoreShell->GetGameData(GDC_PK_MODE, nullptr, 0, 0) == 0 ? 1 : 0);
}

void KUiToolsControlBar::OnButton(int nButton)
{
    switch (nButton)
    {
    case BTN_FRIEND: ToggleWindow(UIW_CHAT_CENTRE); break;
    case BTN_OPTIONS:
        if (KUiESCDlg::GetIfVisible())
            KUiESCDlg::CloseWindow(false);
        else
            KUiESCDlg::OpenWindow();
        break;
    case BTN_SUPPORT: ToggleWindow(UIW_TASK_NOTE); break;
    case BTN_AUTO_PLAY: ToggleWindow(UIW_AUTO_PLAY); break;
    default: break;
    }
}

int KUiToolsControlBar::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        for (int i = 0; i < BTN_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[i]))
            {
                OnButton(i);
                return 1;
            }
    }
    else if (uMsg == UIMSG_MENU_SELECT && UiMenuSelectOwnerValue(lParam) == kPkMenuOwnerValue)
    {
        const int nItem = UiMenuSelectItem(lParam);
        if (nItem >= 0 && nItem <= kPkModeCount)
            SetPkMode(nItem);
        return 1;
    }
    return KWndToolBar::WndProc(uMsg, wParam, lParam);
}

void KUiToolsControlBar::Tick()
{
    KWndToolBar::Refresh();
}
