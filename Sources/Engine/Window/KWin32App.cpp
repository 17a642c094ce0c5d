/*
 * Creates the main window and runs its thread's message loop. Init registers the class, creates
 * the window and hands over to GameInit; Run then dispatches waiting messages and uses idle passes
 * for the hover check and GameLoop. WndProc finds the object through s_pApp and passes messages to
 * MsgProc, which offers selected ones to HandleInput. MsgProc and GenerateMsgHoverMsg share the
 * hover state: mouse messages reset it and idle passes advance it.
 */
#include "KWin32App.h"

#include <mmsystem.h>

#include <cstring>

#include "Diagnostics.h"
#include "KDirectDraw.h"
#include "KIme.h"

namespace
{
KWin32App*    s_pApp         = nullptr;
unsigned char s_uHoverRepeat = 0;   // shared by every resting period: it is never reset

const char kWindowClass[] = "Tavren3Class";

// 0x10CA0080, the window style every game client has; the frame adds 6 by 25 pixels.
const DWORD kWindowStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | 0x80;
const int   kFrameWidth  = 6;
const int   kFrameHeight = 25;

// While the mouse rests after the first report, hover is repeated on every this many idle passes.
const unsigned char kHoverRepeatPasses = 7;

bool IsKeyboardMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_UNICHAR;
}

bool IsMouseMessage(UINT message)
{
    // The range includes buttons and the vertical wheel as well as motion, so any of them restarts
    // the hover rest.
    return message >= WM_MOUSEFIRST && message <= WM_XBUTTONDBLCLK;
}
}

KWin32App::KWin32App()
    : m_bShowMouse(1),
      m_bActive(1),
      m_bMultiGame(1),
      m_nPendingCmd(0),
      m_uMouseHoverTime(0),
      m_uMouseHoverState(HOVER_ARMED),
      m_nLastMouseLParam(0),
      m_uLastMouseWParam(0)
{
    m_szClass[0] = 0;
    m_szTitle[0] = 0;
    s_pApp = this;
}

KWin32App::~KWin32App()
{
    // Messages that still arrive for the window go to the default procedure, not to a dead object.
    if (s_pApp == this)
        s_pApp = nullptr;
}

int KWin32App::Init(HINSTANCE instance, int iconId, int width, int height, int param)
{
    // The names must be in place before InitClass and InitWindow, which read them from the
    // members.
    strcpy(m_szClass, kWindowClass);
    strcpy(m_szTitle, kWindowClass);
    if (!InitClass(instance, iconId))
        return 0;
    if (!InitWindow(instance, width, height))
        return 0;
    return GameInit(width, height, param);
}

int KWin32App::InitClass(HINSTANCE instance, int iconId)
{
    WNDCLASSA windowClass     = {};
    // Without CS_DBLCLKS the second press of a double click would arrive as an ordinary
    // button-down message.
    windowClass.style         = CS_DBLCLKS;
    windowClass.lpfnWndProc   = &KWin32App::WndProc;
    windowClass.hInstance     = instance;
    windowClass.hIcon         = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    windowClass.hCursor       = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = m_szClass;
    return RegisterClassA(&windowClass);
}

int KWin32App::InitWindow(HINSTANCE instance, int width, int height)
{
    // CreateWindowExA calls WndProc before it returns, so the main window handle is not yet set
    // while the first messages are handled. A client area of 800 by 600 asks for a window of 806
    // by 625.
    HWND window = CreateWindowExA(WS_EX_APPWINDOW, m_szClass, m_szTitle, kWindowStyle, 0, 0, width + kFrameWidth,
                                  height + kFrameHeight, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 0;
    // Both handles are set before UpdateWindow and SetFocus, which can call the window procedure
    // directly.
    g_SetMainHWnd(window);
    g_SetDrawHWnd(window);
    UpdateWindow(window);
    SetFocus(window);
    return 1;
}

int KWin32App::GameInit(int, int, int)
{
    return 1;
}

int KWin32App::GameLoop()
{
    // An application that does not override the loop sleeps here until a message arrives instead
    // of spinning.
    WaitMessage();
    return 1;
}

int KWin32App::GameExit()
{
    return 1;
}

int KWin32App::HandleInput(unsigned int, unsigned long long, long long)
{
    return 0;
}

void KWin32App::UpdateSizeCanvas(int, int) {}

void KWin32App::ShowMouse(int show)
{
    // The change shows at the next WM_SETCURSOR, where MsgProc reads the flag.
    m_bShowMouse = show;
}

void KWin32App::SetMultiGame(int multiGame)
{
    m_bMultiGame = multiGame;
}

void KWin32App::Run()
{
    MSG message;
    for (;;)
    {
        // Waiting messages go first: an idle pass happens only when the queue is empty. If the
        // application is inactive and m_bMultiGame is 0, the loop sleeps in WaitMessage instead.
        // PeekMessageA also returns nonzero for WM_QUIT, so that needs its own test.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
                break;
            if (message.message >= WM_HIDE_TO_TRAY && message.message <= WM_QUIT_GAME)
                m_nPendingCmd = static_cast<int>(message.message);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        else if (m_bActive || m_bMultiGame)
        {
            GenerateMsgHoverMsg();
            // The window procedure decides about closing, so that HandleInput can refuse it.
            if (!GameLoop())
                PostMessageA(g_GetMainHWnd(), WM_CLOSE, 0, 0);
        }
        else
            WaitMessage();
    }
    GameExit();
}

void KWin32App::ReportHover()
{
    HandleInput(WM_MOUSEHOVER, m_uLastMouseWParam, m_nLastMouseLParam);
}

void KWin32App::GenerateMsgHoverMsg()
{
    // A mouse message sets HOVER_MOVED, the next idle pass arms, and the one after stores the time
    // if a hover time is set. With a hover time of 400 and a stored time of 10000, the first pass
    // at 10400 or later reports.
    if (m_uMouseHoverState == HOVER_REPORTED)
    {
        // If an earlier rest left the counter at 4, the first repeat of the next rest comes on its
        // third pass, not its seventh.
        if (++s_uHoverRepeat == kHoverRepeatPasses)
        {
            s_uHoverRepeat = 0;
            ReportHover();
        }
    }
    else if (m_uMouseHoverState >= HOVER_RESTING)
    {
        // Unsigned subtraction keeps the elapsed time right when the clock wraps: from 0xFFFFFF00
        // to 0x100 is 512 ms.
        if (timeGetTime() - m_uMouseHoverState >= m_uMouseHoverTime)
        {
            ReportHover();
            m_uMouseHoverState = HOVER_REPORTED;
        }
    }
    else if (m_uMouseHoverState == HOVER_MOVED)
        m_uMouseHoverState = HOVER_ARMED;
    else if (m_uMouseHoverTime)
    {
        unsigned long now  = timeGetTime();
        // Clock values 0 to 2 would be read as states, so they are raised to the first value that
        // counts as a time.
        m_uMouseHoverState = now < HOVER_RESTING ? HOVER_RESTING : now;
    }
}

LRESULT CALLBACK KWin32App::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!s_pApp)
        return DefWindowProcA(window, message, wParam, lParam);
    // A left-button release on the tray icon brings the window back before the application sees it.
    if (message == WM_TRAY_NOTIFY && lParam == WM_LBUTTONUP)
    {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(g_GetMainHWnd());
        // Run records three command numbers and WM_TRAY_NOTIFY is not among them, so the pending
        // command is set here.
        s_pApp->m_nPendingCmd = WM_SHOW_FROM_TRAY;
    }
    return s_pApp->MsgProc(window, message, wParam, lParam);
}

LRESULT KWin32App::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message > 0xFFFF)
    {
        g_DebugLog("[WINMSG][SKIP] invalid uMsg=%u wParam=%u lParam=%ld", message, static_cast<unsigned>(wParam),
                   static_cast<long>(lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    switch (message)
    {
    case WM_DESTROY:
        // This queues the WM_QUIT that ends Run and leads to GameExit.
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
    case WM_COPYDATA:
        HandleInput(message, wParam, lParam);
        break;
    case WM_CLOSE:
        // A nonzero result refuses the close. Returning 0 without the default procedure matters,
        // because that would destroy the window in spite of the refusal.
        if (!HandleInput(message, wParam, lParam))
            DestroyWindow(window);
        return 0;
    case WM_ACTIVATEAPP:
        m_bActive = static_cast<int>(wParam);
        // Surfaces can be lost while another program is active, so the restore is requested before
        // HandleInput learns of the activation.
        if (wParam && g_pDirectDraw)
            g_pDirectDraw->RestoreSurface();
        HandleInput(message, wParam, lParam);
        break;
    case WM_SETCURSOR:
        if (!m_bShowMouse && m_bActive && LOWORD(lParam) == HTCLIENT)
            SetCursor(nullptr);
        // Returning 1 without the default procedure keeps the class arrow from reappearing after
        // the cursor was hidden.
        return 1;
    case WM_INPUTLANGCHANGEREQUEST:
    case WM_IME_NOTIFY:
        if (g_pIme && g_pIme->WndMsg(window, message, wParam, lParam))
            return 0;
        break;
    case WM_SYSCOMMAND:
        // The low four bits of the command are the system's own.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;   // Alt alone must not open the system menu over the game
        // The application is told first, and the default procedure then does the minimizing
        // whatever HandleInput returns. A command of 0xF022 masks to 0xF020, which is SC_MINIMIZE.
        if ((wParam & 0xFFF0) == SC_MINIMIZE)
            HandleInput(message, wParam, lParam);
        break;
    case WM_IME_CHAR:
        // The default procedure would turn this message into WM_CHAR messages, and the character
        // could be entered twice.
        return HandleInput(message, wParam, lParam);
    case WM_OUTSIDE_COMMAND:
        HandleInput(message, wParam, lParam);
        return 0;
    default:
        if (IsMouseMessage(message))
        {
            // ReportHover passes these values on later, so a hover carries the position and key
            // flags of the last mouse message.
            m_uLastMouseWParam = static_cast<unsigned long>(wParam);
            m_nLastMouseLParam = static_cast<long>(lParam);
            m_uMouseHoverState = HOVER_MOVED;
            HandleInput(message, wParam, lParam);
        }
        else if (IsKeyboardMessage(message))
            HandleInput(message, wParam, lParam);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
