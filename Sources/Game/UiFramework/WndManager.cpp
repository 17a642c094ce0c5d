/*
 * Routes input to windows, ticks and paints them, and keeps the shared roles: focus, hover,
 * capture, modal stack and held object. A message goes first to the pop-up menu; mouse input then
 * follows capture, modal window and hit test, while other input follows focus, modal window, hot
 * keys and the layers. The world view comes last in both paths. Windows marked for destruction
 * stay linked until the tick pass deletes them. Roles are raw pointers without ownership, so a
 * dying window must pass through g_ForgetWindow before its memory goes.
 */
#include "WndManager.h"

#include <windows.h>

#include <cstring>

#include "AppShells.h"
#include "EngineStart.h"
#include "KMouseOverWnd.h"
#include "KPopupDescWnd.h"
#include "KUiCursor.h"
#include "KUiObject.h"
#include "KWndWindow.h"
#include "PopupMenu.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
// GetKeyState has the Windows API calling convention, so this wrapper gives it the plain function
// type that the replaceable pointer needs.
short SystemKeyState(int nKey)
{
    return GetKeyState(nKey);
}
}

int (*g_pfnUiStatus)() = nullptr;
void (*g_pfnApplyStatusCursor)() = nullptr;
int (*g_pfnRunHotKey)(int nKey, int nModifiers) = nullptr;
short (*g_pfnWndKeyState)(int nKey) = &SystemKeyState;

namespace
{
const int kLayers = 3;
const int kModalDepth = 4;
const int kAutoPlayLeftButton = 2;    // the core pauses automatic play while the left button is held
// The right button switches the fight skill when released, the Space key skips the target: each
// only where the player's automatic-play settings allow it.
const int kAutoPlaySwitchSkill = 98;
const int kAutoPlaySkipTarget = 99;

// One root per layer, hidden; the layer's windows are the root's following siblings.
class KLayerRoot : public KWndWindow
{
public:
    KLayerRoot() { m_uFlags &= ~WND_S_VISIBLE; }
};

struct KHeldObject
{
    bool              bHeld;
    KUiObject         Object;
    fnPaintHeldObject pfnPaint;
};

KUiCursor     s_Cursor;
KWndWindow*   s_pFocus = nullptr;
KWndWindow*   s_pHover = nullptr;
KWndWindow*   s_pCapture = nullptr;
// Slot 0 is the active modal window; older ones follow without gaps or duplicates, and null fills
// the rest.
KWndWindow*   s_Modal[kModalDepth] = {};
int           s_nScreenWidth = 0;
int           s_nScreenHeight = 0;
KHeldObject   s_Held = {};
KWndWindow*   s_pGameSpace = nullptr;
unsigned char s_bGameSpaceInputBlocked = 1;
unsigned char s_bGameSpaceShown = 0;
// Set when the world view gets a mouse message, so that its cursor is given back once and not on
// every later message.
unsigned char s_bGameSpaceHadMouse = 0;
// Last, so that they leave the state above while it still exists.
KLayerRoot    s_Roots[kLayers];

std::uintptr_t AsParam(KWndWindow* pWnd)
{
    return reinterpret_cast<std::uintptr_t>(pWnd);
}

bool IsMouseMessage(unsigned int uMsg)
{
    // The range also covers the wheel messages, which therefore take the mouse path.
    return (uMsg >= WM_MOUSEMOVE && uMsg <= WM_XBUTTONDBLCLK) || uMsg == WM_MOUSEHOVER;
}

bool IsButtonDown(unsigned int uMsg)
{
    return uMsg == WM_LBUTTONDOWN || uMsg == WM_RBUTTONDOWN || uMsg == WM_MBUTTONDOWN;
}

// Returns the root itself for an empty layer; the backward walks stop at the root, so they then do
// nothing.
KWndWindow* LastOfLayer(int nLayer)
{
    KWndWindow* pLast = &s_Roots[nLayer];
    while (pLast->GetNextSibling())
        pLast = pLast->GetNextSibling();
    return pLast;
}

// The hints that let the core's automatic play give way to the player.
void HintAutoPlay(unsigned int uMsg, std::uintptr_t wParam)
{
    if (!g_pCoreShell)
        return;
    switch (uMsg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        g_pCoreShell->AutoPlaySetting(kAutoPlayLeftButton, uMsg == WM_LBUTTONDOWN, 0, 0);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        g_pCoreShell->AutoPlaySetting(kAutoPlaySwitchSkill, uMsg == WM_RBUTTONDOWN, 0, 0);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            g_pCoreShell->AutoPlaySetting(kAutoPlaySkipTarget, VK_SPACE, 0, 0);
        break;
    }
}

// The mouse has left the world view: its object cursor gives way to the cursor of the UI status.
void LeaveGameSpaceMouse()
{
    if (!s_bGameSpaceHadMouse)
        return;
    s_bGameSpaceHadMouse = 0;
    if (g_pfnApplyStatusCursor)
        g_pfnApplyStatusCursor();
}

void SetHover(KWndWindow* pTarget)
{
    if (pTarget == s_pHover)
        return;
    KMouseOverWnd::Cancel();
    KWndWindow* pOld = s_pHover;
    // Stored before any message goes out, so a nested call with the same target ends at the check
    // above and sends no second enter.
    s_pHover = pTarget;
    if (pOld)
    {
        // The parent is read before the leave message, because the handler may detach the window
        // from it.
        KWndWindow* pParent = pOld->GetParent();
        pOld->WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
        if (pParent)
            pParent->WndProc(UIMSG_CHILD_MOUSE_LEAVE, AsParam(pOld), 0);
    }
    if (pTarget)
    {
        KWndWindow* pParent = pTarget->GetParent();
        pTarget->WndProc(UIMSG_MOUSE_ENTER, 0, 0);
        if (pParent)
            pParent->WndProc(UIMSG_CHILD_MOUSE_ENTER, AsParam(pTarget), 0);
    }
}

void DispatchMouse(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The wheel message carries screen coordinates, unlike the other mouse messages, so the last
    // client position is kept for it.
    if (uMsg != WM_MOUSEWHEEL)
    {
        s_Cursor.m_nX = UiMouseX(lParam);
        s_Cursor.m_nY = UiMouseY(lParam);
    }
    const int x = s_Cursor.m_nX;
    const int y = s_Cursor.m_nY;
    if (g_PopupMenuHandleInput(uMsg, wParam, lParam))
    {
        LeaveGameSpaceMouse();
        return;
    }
    KMouseOverWnd::FollowCursor(x, y);

    // With a capture or a modal window the hit test over the layers is skipped, so no other window
    // can be hit or raised.
    KWndWindow* pBase = s_pCapture ? s_pCapture : s_Modal[0];
    // A press raises the window it hits, except while an object is carried: putting it down leaves
    // the window order as it was.
    if (!pBase)
        pBase = g_TopWindowFromPoint(x, y, IsButtonDown(uMsg) && !s_Held.bHeld);
    KWndWindow* pTarget = pBase ? pBase->TopChildFromPoint(x, y) : nullptr;
    SetHover(pTarget);
    // The old focus is cleared before the press is delivered, so a target that takes the focus in
    // its own handler keeps it.
    if (IsButtonDown(uMsg) && s_pFocus && s_pFocus != pTarget)
        g_SetFocusWindow(nullptr);

    // The child under the cursor comes first. A capturing window still gets the message when none
    // is hit, as in a drag outside it, but a modal window does not: the message then ends here.
    if (pTarget)
        pTarget->WndProc(uMsg, wParam, lParam);
    else if (s_pCapture)
        s_pCapture->WndProc(uMsg, wParam, lParam);
    else if (!s_Modal[0] && s_pGameSpace && !s_bGameSpaceInputBlocked)
    {
        s_pGameSpace->WndProc(uMsg, wParam, lParam);
        s_bGameSpaceHadMouse = 1;
        return;
    }
    LeaveGameSpaceMouse();
}

int HotKeyModifiers()
{
    // A negative state means the key is down. Shift and Alt together give 1 | 4 = 5.
    return (g_pfnWndKeyState(VK_SHIFT) < 0 ? 1 : 0) | (g_pfnWndKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (g_pfnWndKeyState(VK_MENU) < 0 ? 4 : 0);
}

bool IsHotKeyMessage(unsigned int uMsg, std::uintptr_t wParam)
{
    // Windows reports Print Screen only by its key-up message, so that key is accepted on release.
    return uMsg == WM_KEYDOWN || uMsg == WM_SYSKEYDOWN || (uMsg == WM_KEYUP && wParam == VK_SNAPSHOT);
}

void DispatchOther(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (g_PopupMenuHandleInput(uMsg, wParam, lParam))
        return;
    if (s_pFocus && s_pFocus->WndProc(uMsg, wParam, lParam))
        return;
    // The modal window ends the route whatever it returns, so hot keys and other windows get
    // nothing while one is active.
    if (s_Modal[0])
    {
        s_Modal[0]->WndProc(uMsg, wParam, lParam);
        return;
    }
    if (IsHotKeyMessage(uMsg, wParam) && g_pfnRunHotKey &&
        g_pfnRunHotKey(static_cast<int>(wParam), HotKeyModifiers()))
        return;
    for (int nLayer = kLayers - 1; nLayer >= 0; --nLayer)
    {
        // Layers are asked from the top, but the windows inside a layer from the bottom, the
        // reverse of the mouse hit test. The next window is read first because a handler may
        // relink its own window.
        for (KWndWindow *pWnd = s_Roots[nLayer].GetNextSibling(), *pNext; pWnd; pWnd = pNext)
        {
            pNext = pWnd->GetNextSibling();
            if (pWnd->IsVisible() && pWnd->WndProc(uMsg, wParam, lParam))
                return;
        }
    }
    if (s_pGameSpace && !s_bGameSpaceInputBlocked)
        s_pGameSpace->WndProc(uMsg, wParam, lParam);
}

// Parents are painted before children, so children lie above them, and a hidden child hides its
// whole subtree. The visibility of the window passed in is left to the caller.
void PaintTree(KWndWindow* pWnd)
{
    pWnd->PaintWindow();
    for (KWndWindow* pChild = pWnd->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (pChild->IsVisible())
            PaintTree(pChild);
}
}

void g_AddTopWindow(KWndWindow* pWnd, int nLayer)
{
    if (!pWnd)
        return;
    s_Roots[nLayer == WL_BOTTOM || nLayer == WL_TOPMOST ? nLayer : WL_NORMAL].AddSibling(pWnd);
}

KWndWindow* g_TopWindowFromPoint(int x, int y, bool bBringToTop)
{
    for (int nLayer = kLayers - 1; nLayer >= 0; --nLayer)
    {
        for (KWndWindow* pWnd = LastOfLayer(nLayer); pWnd != &s_Roots[nLayer]; pWnd = pWnd->GetPrevSibling())
        {
            if (!pWnd->IsVisible() || pWnd->PtInWindow(x, y) != 1)
                continue;
            // Relinking inside the walk works because the function returns right after it.
            if (nLayer == WL_NORMAL && bBringToTop)
                pWnd->BringToTop();
            return pWnd;
        }
    }
    return nullptr;
}

KWndWindow* g_GetFocusWindow()
{
    return s_pFocus;
}

void g_SetFocusWindow(KWndWindow* pWnd)
{
    if (pWnd == s_pFocus)
        return;
    KWndWindow* pOld = s_pFocus;
    // The pointer changes before either message, so a handler that asks for the focus window
    // already sees the new one.
    s_pFocus = pWnd;
    if (pOld)
        pOld->WndProc(UIMSG_KILL_FOCUS, AsParam(pWnd), 0);
    if (pWnd)
        pWnd->WndProc(UIMSG_SET_FOCUS, AsParam(pOld), 0);
}

void g_SetMouseCapture(KWndWindow* pWnd)
{
    if (pWnd == s_pCapture)
        return;
    KWndWindow* pOld = s_pCapture;
    s_pCapture = pWnd;
    if (pOld)
        pOld->WndProc(UIMSG_CAPTURE_LOST, 0, 0);
}

void g_ReleaseMouseCapture()
{
    KWndWindow* pOld = s_pCapture;
    // Cleared before the message, so a handler that releases the capture again finds none and does
    // not recurse.
    s_pCapture = nullptr;
    if (pOld)
        pOld->WndProc(UIMSG_CAPTURE_LOST, 0, 0);
}

void g_PushModalWindow(KWndWindow* pWnd)
{
    if (!pWnd)
        return;
    // A focus inside the same top-level window survives; one elsewhere is dropped, since the focus
    // window gets keys before the modal one.
    if (s_pFocus && s_pFocus->GetTopWindow() != pWnd->GetTopWindow())
    {
        KWndWindow* pOld = s_pFocus;
        s_pFocus = nullptr;
        pOld->WndProc(UIMSG_KILL_FOCUS, 0, 0);
    }
    // A window already on the stack moves to the front instead of being added twice: pushing C
    // onto A, B, C gives C, A, B. A new window shifts all four slots.
    int nFrom = kModalDepth - 1;
    for (int n = 0; n < kModalDepth; ++n)
        if (s_Modal[n] == pWnd)
            nFrom = n;
    for (int n = nFrom; n > 0; --n)
        s_Modal[n] = s_Modal[n - 1];
    s_Modal[0] = pWnd;
}

void g_RemoveModalWindow(KWndWindow* pWnd)
{
    if (!pWnd)
        return;
    for (int n = 0; n < kModalDepth; ++n)
    {
        if (s_Modal[n] != pWnd)
            continue;
        // Closing the gap makes the next older window active when slot 0 is removed.
        for (int m = n; m < kModalDepth - 1; ++m)
            s_Modal[m] = s_Modal[m + 1];
        s_Modal[kModalDepth - 1] = nullptr;
        return;
    }
}

// The roles are cleared directly, not through their setters, because in a base destructor the
// derived handler is already gone and a message could not reach it.
void g_ForgetWindow(KWndWindow* pWnd)
{
    if (!pWnd)
        return;
    if (s_pHover == pWnd)
        s_pHover = nullptr;
    if (s_pCapture == pWnd)
        s_pCapture = nullptr;
    if (s_pFocus == pWnd)
        s_pFocus = nullptr;
    g_RemoveModalWindow(pWnd);
    g_ClosePopupMenuOf(pWnd);
}

int g_HoldObject(const KUiObject* pObject, fnPaintHeldObject pfnPaint)
{
    if (s_Held.bHeld || !pObject || pObject->nGenre == UOG_NONE)
        return 0;
    s_Held.bHeld = true;
    // The object is copied, so the caller's own may go away while this one is held.
    s_Held.Object = *pObject;
    s_Held.pfnPaint = pfnPaint;
    return 1;
}

void g_DropHeldObject()
{
    s_Held = {};
}

int g_GetHeldObject(KUiObject* pOut)
{
    if (pOut)
    {
        if (s_Held.bHeld)
            *pOut = s_Held.Object;
        else
            std::memset(pOut, 0, sizeof(*pOut));
    }
    return s_Held.bHeld ? 1 : 0;
}

int g_PaintHeldObject(int x, int y, const KUiObject* pObject, int)
{
    if (g_pCoreShell && pObject)
        g_pCoreShell->DrawGameObject(pObject->nGenre, pObject->nId, x, y, 0, 0, 0);
    return 0;
}

void g_SetGameSpaceWindow(KWndWindow* pWnd)
{
    s_pGameSpace = pWnd;
}

void g_EnableGameSpaceInput(bool bEnable)
{
    s_bGameSpaceInputBlocked = !bEnable;
}

void g_ShowGameSpace(bool bShow)
{
    s_bGameSpaceShown = bShow;
}

// Goes straight to the world view, even while its routed input is blocked; 0 without a world view.
int g_SendToGameSpace(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    return s_pGameSpace ? s_pGameSpace->WndProc(uMsg, wParam, lParam) : 0;
}

void g_GetCursorPos(int* px, int* py)
{
    if (px)
        *px = s_Cursor.m_nX;
    if (py)
        *py = s_Cursor.m_nY;
}

void g_SetCursorPos(int x, int y)
{
    // The stored position stays in client coordinates; only the system cursor needs the conversion
    // to screen coordinates.
    s_Cursor.m_nX = x;
    s_Cursor.m_nY = y;
    HWND hWnd = g_GetMainHWnd();
    POINT point = {x, y};
    if (hWnd && ClientToScreen(hWnd, &point))
        SetCursorPos(point.x, point.y);
}

void g_GetScreenSize(int* pw, int* ph)
{
    if (pw)
        *pw = s_nScreenWidth;
    if (ph)
        *ph = s_nScreenHeight;
}

void g_SetScreenSize(int nWidth, int nHeight)
{
    s_nScreenWidth = nWidth;
    s_nScreenHeight = nHeight;
}

void g_ShowCursor(bool bShow)
{
    s_Cursor.Show(bShow);
}

void g_SwitchCursor(int nSlot)
{
    s_Cursor.Switch(nSlot);
}

int g_GetCursorSlot()
{
    return s_Cursor.m_nCurrent;
}

void g_LoadCursor(int nSlot, const char* pszFile)
{
    s_Cursor.Load(nSlot, pszFile);
}

void g_RefreshCursor()
{
    s_Cursor.Refresh();
}

void g_DispatchWindowMessage(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // The hints go out before routing, so the core hears of a click or key even when a window
    // takes it.
    HintAutoPlay(uMsg, wParam);
    if (IsMouseMessage(uMsg))
        DispatchMouse(uMsg, wParam, lParam);
    else
        DispatchOther(uMsg, wParam, lParam);
}

void g_TickAllWindows()
{
    for (int nLayer = 0; nLayer < kLayers; ++nLayer)
    {
        for (KWndWindow *pWnd = LastOfLayer(nLayer), *pPrev; pWnd != &s_Roots[nLayer]; pWnd = pPrev)
        {
            // Read before the window is deleted or ticked, as either may unlink it.
            pPrev = pWnd->GetPrevSibling();
            // Deleting here and not at the time of marking lets a handler mark its own window and
            // still return into it.
            if (pWnd->GetFlags() & WND_S_TOBEDESTROYED)
                delete pWnd;
            else if (pWnd->IsVisible() && pWnd->IsEnabled())
                pWnd->Tick();
        }
    }
    // Deleted windows have already left the stack through g_ForgetWindow, so slot 0 is not one of
    // them.
    if (s_Modal[0])
        s_Modal[0]->BringToTop();
}

void g_PaintAllWindows()
{
    if (s_pGameSpace && s_bGameSpaceShown)
        PaintTree(s_pGameSpace);
    for (int nLayer = 0; nLayer < kLayers; ++nLayer)
    {
        for (KWndWindow *pWnd = s_Roots[nLayer].GetNextSibling(), *pNext; pWnd; pWnd = pNext)
        {
            pNext = pWnd->GetNextSibling();
            if (pWnd->IsVisible())
                PaintTree(pWnd);
        }
    }
    // Painted after the layers so that the carried object lies above every window, and below the
    // menu and tips.
    if (s_Held.bHeld && s_Held.pfnPaint)
        s_Held.pfnPaint(s_Cursor.m_nX, s_Cursor.m_nY, &s_Held.Object, 0);
    g_PaintPopupMenu();
    KPopupDescWnd::Paint();
    KMouseOverWnd::Paint();
}

void g_ResetWindowManager()
{
    // Marked windows are deleted while the roles are still set. Unmarked ones are only ticked and
    // stay linked in their layers after the reset.
    g_TickAllWindows();
    s_pFocus = s_pHover = s_pCapture = nullptr;
    for (KWndWindow*& pModal : s_Modal)
        pModal = nullptr;
    s_pGameSpace = nullptr;
    s_Cursor.Clear();
    g_DropHeldObject();
}
