/*
 * Shows the in-game escape menu as a single window, held in s_pSelf and built on first opening.
 * Show and Hide keep the modal stack in step with visibility, so hiding has to go through them.
 * Clicks and keys arrive in WndProc and end in OnButton, which carries out the chosen entry. The
 * arrow keys move the mouse cursor itself from button to button and Enter acts on the button under
 * it, so keyboard and mouse share one selection and no focus index is stored.
 */
#include "KUiESCDlg.h"

#include <windows.h>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "Login/KUiInit.h"
#include "KUiOptions.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiESCDlg* KUiESCDlg::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiESCDlg.ini";
const char* const kSections[KUiESCDlg::BTN_COUNT] = {"ContinueGame", "Options", "Offline", "ExitGame", "GameHelp"};
// Enter takes the first button under the mouse in this order.
const int kEnterOrder[] = {KUiESCDlg::BTN_CONTINUE, KUiESCDlg::BTN_OPTIONS, KUiESCDlg::BTN_HELP,
                           KUiESCDlg::BTN_OFFLINE, KUiESCDlg::BTN_EXIT};
// The rings of the arrow keys; each ends where it starts. Offline is not on them.
const int kDownRing[] = {KUiESCDlg::BTN_EXIT, KUiESCDlg::BTN_HELP, KUiESCDlg::BTN_OPTIONS, KUiESCDlg::BTN_CONTINUE,
                         KUiESCDlg::BTN_EXIT};
const int kUpRing[] = {KUiESCDlg::BTN_EXIT, KUiESCDlg::BTN_CONTINUE, KUiESCDlg::BTN_OPTIONS, KUiESCDlg::BTN_HELP,
                       KUiESCDlg::BTN_EXIT};
// The number of steps, one less than the five entries of a ring, so that reading entry i + 1 stays
// inside the array.
const int kRingSize = 4;

void Request(int nOperation)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(nOperation, 0, 0, 0);
}
}

KUiESCDlg::KUiESCDlg()
{
    for (KWndButton& button : m_Buttons)
        AddChild(&button);
}

KUiESCDlg::~KUiESCDlg()
{
    // Keeps the static pointer from dangling when the window is destroyed by another way than
    // CloseWindow.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiESCDlg* KUiESCDlg::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiESCDlg;
        g_AddTopWindow(s_pSelf, WL_TOPMOST);
        s_pSelf->LoadLayout();
    }
    UiPlaySoundByIndex(0);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiESCDlg::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    if (!bDestroy)
    {
        s_pSelf->Hide();
        return;
    }
    // The static pointer is cleared first, so OpenWindow and GetIfVisible no longer find the
    // window being taken down. The base class Hide is called by name to go past the override and
    // its animation; that is why the modal entry is removed by hand before it.
    KUiESCDlg* pSelf = s_pSelf;
    s_pSelf = nullptr;
    g_RemoveModalWindow(pSelf);
    pSelf->KWndWindow::Hide();
    pSelf->Destroy();
}

KUiESCDlg* KUiESCDlg::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiESCDlg::LoadLayout()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile))
        return;
    if (g_IsScreen800x600())
    {
        // The fixed position for the small screen has to be written into the loaded ini before
        // Init reads the section.
        ini.WriteInteger("Main", "Left", 300);
        ini.WriteInteger("Main", "Top", 280);
    }
    Init(&ini, "Main");
    for (int i = 0; i < BTN_COUNT; ++i)
        m_Buttons[i].Init(&ini, kSections[i]);
}

void KUiESCDlg::Show()
{
    KWndShowAnimate::Show();
    g_PushModalWindow(this);
}

void KUiESCDlg::Hide()
{
    g_RemoveModalWindow(this);
    KWndShowAnimate::Hide();
}

// Leaving the world: the core lets go of it first, the login goes idle, and only then does the
// interface close its windows and show the start screen with its music.
void KUiESCDlg::OnButton(int nButton)
{
    switch (nButton)
    {
    case BTN_CONTINUE:
        Hide();
        break;
    case BTN_OPTIONS:
        Hide();
        KUiOptions::OpenWindow(nullptr);
        break;
    case BTN_OFFLINE:
        Request(COP_OFFLINE_TRAINING);
        Hide();
        break;
    case BTN_HELP:
        Hide();
        UiOpenWindow(UIW_HELPER2, true);
        break;
    case BTN_EXIT:
        Hide();
        // Without a core the request does nothing, but the login reset and the return to the start
        // screen still take place.
        Request(COP_CLOSE_WORLD);
        g_Login.ReturnToIdle();
        UiCloseWindow(UIW_STATUS, true);
        UiLeaveGame();
        KUiInit::OpenWindow(true, false);
        break;
    default:
        break;
    }
}

// Hidden buttons are passed over even when the cursor lies within their rectangle.
int KUiESCDlg::ButtonUnderCursor() const
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    for (int nButton : kEnterOrder)
    {
        KWndButton& button = const_cast<KWndButton&>(m_Buttons[nButton]);
        if (button.IsVisible() && button.PtInWindow(x, y))
            return nButton;
    }
    return -1;
}

// Finds the button under the cursor in the ring and goes to the entry after it. Down on
// BTN_CONTINUE matches at index 3 and takes index 4, BTN_EXIT, which closes the circle. When the
// cursor is on no button, or on Offline, nothing matches and the cursor goes to BTN_EXIT.
void KUiESCDlg::MoveCursorAlong(const int* pRing)
{
    const int nAt = ButtonUnderCursor();
    int nNext = BTN_EXIT;
    for (int i = 0; i < kRingSize; ++i)
        if (pRing[i] == nAt)
            nNext = pRing[i + 1];
    m_Buttons[nNext].MoveCursorToCenter();
}

int KUiESCDlg::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        for (int i = 0; i < BTN_COUNT; ++i)
            if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[i]))
                OnButton(i);
        return 1;
    }
    if (uMsg == WM_KEYDOWN)
    {
        switch (wParam)
        {
        case VK_RETURN:
        {
            const int nButton = ButtonUnderCursor();
            if (nButton >= 0)
                OnButton(nButton);
            return 1;
        }
        case VK_ESCAPE:
            Hide();
            return 1;
        case VK_DOWN:
            MoveCursorAlong(kDownRing);
            return 1;
        case VK_UP:
            MoveCursorAlong(kUpRing);
            return 1;
        default:
            break;
        }
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
