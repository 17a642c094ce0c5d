#pragma once

// The window manager: the one set of state through which the user interface's windows are shown,
// reached and painted. Top-level windows live in three layers (0 bottom, 1 middle, 2 top; within a
// layer a later window is painted above an earlier one and hit first); beside them a stack of
// four modal windows, the keyboard focus, the mouse capture, the window under the cursor, an
// object carried on the cursor, the cursor set and the world view ("game space"), which gets the
// input that no window takes. The UI shell hands it every input message, calls its tick pass once
// per UI heartbeat and its paint pass once per painted frame, and resets it at UI exit.
#include <cstdint>

class KWndWindow;
struct KUiObject;

enum WND_LAYER
{
    WL_BOTTOM = 0,   // the login background and the always-present panels
    WL_NORMAL = 1,   // game windows and dialogs: brought to the top when clicked
    WL_TOPMOST = 2,  // tickers, the system message bar, pop-ups that stay above the rest
};

// Top-level windows. Any layer other than 0 and 2 is the middle layer.
void        g_AddTopWindow(KWndWindow* pWnd, int nLayer);
// Top layer first, each layer from its last window back; a middle-layer winner is brought to the
// top of its layer when asked.
KWndWindow* g_TopWindowFromPoint(int x, int y, bool bBringToTop);

// Focus and capture: the window that loses either is told first. Null clears.
KWndWindow* g_GetFocusWindow();
void        g_SetFocusWindow(KWndWindow* pWnd);
void        g_SetMouseCapture(KWndWindow* pWnd);
void        g_ReleaseMouseCapture();
// The pushed window becomes the active modal window; a fifth one pushes the oldest off the stack
// without telling it.
void        g_PushModalWindow(KWndWindow* pWnd);
void        g_RemoveModalWindow(KWndWindow* pWnd);
// Called by the base destructor: the manager keeps no pointer to the window and sends it nothing.
void        g_ForgetWindow(KWndWindow* pWnd);

// The object the user moves with the mouse and the callback that paints it at the cursor.
typedef int (*fnPaintHeldObject)(int x, int y, const KUiObject* pObject, int nReserved);
// 0 while one is held, for null or genre 0; else 1.
int  g_HoldObject(const KUiObject* pObject, fnPaintHeldObject pfnPaint);
void g_DropHeldObject();
// 1 while an object is held, copied to pOut; else 0 and pOut zero-filled.
int  g_GetHeldObject(KUiObject* pOut);
// The standard paint callback: the core draws the object at the cursor.
int  g_PaintHeldObject(int x, int y, const KUiObject* pObject, int nReserved);

// The world view's window. Its input starts blocked and it starts unpainted.
void g_SetGameSpaceWindow(KWndWindow* pWnd);
void g_EnableGameSpaceInput(bool bEnable);
void g_ShowGameSpace(bool bShow);
int  g_SendToGameSpace(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);

// The cursor position of the last routed mouse message, client coordinates.
void g_GetCursorPos(int* px, int* py);
// Also moves the system cursor there while the main window exists.
void g_SetCursorPos(int x, int y);
void g_GetScreenSize(int* pw, int* ph);
void g_SetScreenSize(int nWidth, int nHeight);

// The cursor slots (0..15) of the cursor set.
void g_ShowCursor(bool bShow);
void g_SwitchCursor(int nSlot);
// The current slot, -1 for none.
int  g_GetCursorSlot();
void g_LoadCursor(int nSlot, const char* pszFile);
void g_RefreshCursor();

void g_DispatchWindowMessage(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam);
// Deletes the windows marked by Destroy, ticks the others and keeps the modal window on top.
void g_TickAllWindows();
// The world view, the three layers bottom to top, the held object, the pop-up menu and the tips.
void g_PaintAllWindows();
// A last tick pass, then every role cleared without messages, the cursor slots emptied, the held
// object dropped.
void g_ResetWindowManager();

// What the manager needs of modules above it, set by them while they run. The UI session gives its
// operation status (which picks the tips' texts) and re-applies the cursor of that status when the
// mouse leaves the world view; the hot keys get the keys no focus or modal window took (key code
// and modifier bits 1 Shift, 2 Ctrl, 4 Alt; nonzero when one ran). Unset: status 0, nothing done.
extern int  (*g_pfnUiStatus)();
extern void (*g_pfnApplyStatusCursor)();
extern int  (*g_pfnRunHotKey)(int nKey, int nModifiers);
// The key state the hot keys' modifiers are read from (GetKeyState).
extern short (*g_pfnWndKeyState)(int nKey);
