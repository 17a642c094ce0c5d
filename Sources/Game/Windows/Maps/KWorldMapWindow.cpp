/*
 * Runs the window shared by the two large maps: input goes in, and the view and the go button
 * follow. Mouse messages reach m_View together with the window's absolute corner, and the go
 * button is brought up to date after those that report a change. The selected place and the search
 * text live in the global g_WorldMapData, not in the window, so the handlers read them from there.
 * Closing goes through the derived class's Close, for which Dismiss is the common teardown.
 */
#include "KWorldMapWindow.h"

#include <windows.h>

#include <cstring>

#include "KIniFile.h"
#include "KUiMiniMap.h"
#include "KUiWorldmap.h"
#include "KWorldMapData.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"

namespace
{
const int kFramedWidth = 768, kFramedHeight = 734;

// The generic and the left and right key codes are both listed, so a modifier is recognised
// whichever form arrives.
bool IsModifierKey(std::uintptr_t uKey)
{
    switch (uKey)
    {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
        return true;
    default:
        return false;
    }
}

// Child controls identify themselves by their address in wParam, which the handlers compare with
// this value.
std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

bool KWorldMapWindow::LoadLayout(KIniFile& ini, const char* pszFile, const char* pszSection, int nBakedX, int nBakedY,
                                 int nPlainX, int nPlainY)
{
    if (!g_LoadSchemeLayout(ini, pszFile))
        return false;
    // At other screen sizes the position written in the layout file stands.
    if (g_IsScreen1024x768())
    {
        const bool bBaked = KUiWorldmap::HasBakedImage();
        ini.ChangeWindowsPos(bBaked ? nBakedX : nPlainX, bBaked ? nBakedY : nPlainY, pszSection);
    }
    return true;
}

void KWorldMapWindow::ShowPicture(const char* pszImage)
{
    SetImage(IMAGE_TYPE_SPRITE, pszImage, false);
    char szBg[128], szFrame[128];
    // Both pictures must be available. The background's name is only tested here, and the frame
    // then replaces the plain picture and forces its own size.
    if (KUiWorldmap::GetBackgroundImage(szBg, sizeof szBg) && KUiWorldmap::GetFrameImage(szFrame, sizeof szFrame))
    {
        SetImage(IMAGE_TYPE_SPRITE, szFrame, false);
        SetSize(kFramedWidth, kFramedHeight);
    }
}

void KWorldMapWindow::UpdateGoButton()
{
    const int nSelected = g_WorldMapData.m_nSelectedPlace;
    // Place 0 means no selection. With place 53 selected the button shows on map 11 and hides on
    // map 53.
    if (nSelected > 0 && nSelected != m_View.m_nCurrentMap)
        m_GoBtn.Show();
    else
        m_GoBtn.Hide();
}

void KWorldMapWindow::ApplyBakedMode()
{
    if (!KUiWorldmap::HasBakedImage())
        return;
    m_MapBtn.Hide();
    m_SearchEdit.SetText(g_WorldMapData.m_szSearch, -1);
}

void KWorldMapWindow::Prepare()
{
    UiPlaySoundByIndex(0);
    Refresh();
    UpdateGoButton();
}

void KWorldMapWindow::Dismiss(KWorldMapWindow* pWindow, bool bToggleMapMode)
{
    if (pWindow)
    {
        // The window leaves the modal stack before it is destroyed, so the stack never holds a
        // dead pointer.
        g_RemoveModalWindow(pWindow);
        pWindow->Hide();
        pWindow->Destroy();
    }
    if (bToggleMapMode)
        KUiMiniMap::ToggleMapMode();
}

void KWorldMapWindow::Push()
{
    Show();
    BringToTop();
    g_PushModalWindow(this);
}

void KWorldMapWindow::PaintWindow()
{
    // The base picture goes first because the map is drawn over it.
    KWndImage::PaintWindow();
    m_View.Paint(m_nAbsoluteLeft, m_nAbsoluteTop);
}

int KWorldMapWindow::OnKeyDown(std::uintptr_t uKey)
{
    // While the search edit has the focus no key closes the window from here, and a modifier
    // pressed alone never does.
    if (g_GetFocusWindow() != &m_SearchEdit && !IsModifierKey(uKey))
        Close(true);
    return 1;
}

int KWorldMapWindow::OnButtonClick(std::uintptr_t wParam)
{
    // The go button closes the window only when the travel was accepted; after a refusal it stays
    // open.
    if (wParam == AsParam(m_MapBtn))
        SwitchMap();
    else if (wParam == AsParam(m_CloseBtn))
        Close(true);
    else if (wParam == AsParam(m_GoBtn) && m_View.GoToSelectedPlace())
        Close(true);
    return 1;
}

int KWorldMapWindow::OnEditSpecialKey(std::uintptr_t wParam, std::intptr_t lParam)
{
    if (wParam != AsParam(m_SearchEdit))
        return 0;
    if (lParam == VK_RETURN)
    {
        m_View.SelectFirstResult();
        UpdateGoButton();
    }
    else if (lParam == VK_ESCAPE)
    {
        // Escape works in two stages: the first press clears a search text, and a press with no
        // text closes the window.
        if (!g_WorldMapData.m_szSearch[0])
        {
            // Closing may destroy this object, so the method returns without touching a member
            // again.
            Close(true);
            return 1;
        }
        m_SearchEdit.SetText("", -1);
        m_View.SetSearchText("");
    }
    return 1;
}

int KWorldMapWindow::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    switch (uMsg)
    {
    case WM_KEYDOWN:
        return OnKeyDown(wParam);
    case WM_MOUSEMOVE:
        m_View.OnMouseMove(UiMouseX(lParam), UiMouseY(lParam), m_nAbsoluteLeft, m_nAbsoluteTop);
        return KWndImage::WndProc(uMsg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (m_View.OnClick(UiMouseX(lParam), UiMouseY(lParam), m_nAbsoluteLeft, m_nAbsoluteTop))
            UpdateGoButton();
        // A press that may become a drag captures the mouse, so that moves and the release arrive
        // even outside the window.
        if (m_View.IsDragPending())
            g_SetMouseCapture(this);
        if (g_GetFocusWindow() == &m_SearchEdit)
            g_SetFocusWindow(nullptr);
        return 1;
    case WM_LBUTTONUP:
        if (m_View.IsDragPending())
        {
            if (m_View.OnButtonUp(UiMouseX(lParam), UiMouseY(lParam), m_nAbsoluteLeft, m_nAbsoluteTop))
                UpdateGoButton();
            g_ReleaseMouseCapture();
        }
        return 1;
    case WM_RBUTTONDOWN:
        return 1;
    case WM_MOUSEWHEEL:
        // The wheel uses the polled cursor position, since lParam of this Win32 message holds
        // screen coordinates.
        m_View.OnWheel(GET_WHEEL_DELTA_WPARAM(wParam), x, y, m_nAbsoluteLeft, m_nAbsoluteTop);
        return 1;
    case UIMSG_CAPTURE_LOST:
        // Without the capture the release may never arrive, so the pending drag is dropped here.
        m_View.EndDrag();
        return 1;
    case UIMSG_BUTTON_CLICK:
        return OnButtonClick(wParam);
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_SearchEdit))
        {
            char szText[WORLD_MAP_SEARCH_SIZE] = {};
            m_SearchEdit.GetText(szText, sizeof szText, false);
            m_View.SetSearchText(szText);
        }
        return 1;
    case UIMSG_EDIT_SPECIAL_KEY:
        return OnEditSpecialKey(wParam, lParam);
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
