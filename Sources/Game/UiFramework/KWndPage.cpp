/*
 * Hands mouse moves, left button messages and button clicks to the parent with their parameters
 * unchanged; without a parent KWndWindow handles them.
 */
#include "KWndPage.h"

#include <windows.h>

#include "UiMessages.h"

int KWndPage::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const bool bPassed = uMsg == WM_MOUSEMOVE || uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONUP ||
                         uMsg == UIMSG_BUTTON_CLICK;
    if (bPassed && m_pParent)
        return m_pParent->WndProc(uMsg, wParam, lParam);
    return KWndWindow::WndProc(uMsg, wParam, lParam);
}
