/*
 * Opens a real window and records it as the engine's main and draw window until destruction,
 * dispatching waiting messages after each change.
 */
#include "MainWindow.h"

#include "KWin32App.h"

namespace tq
{
namespace
{
const char kClass[] = "TqMainWindow";
}

MainWindow::MainWindow(int width, int height)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    // For a second window the class already exists; this call then fails and CreateWindowExA uses
    // the registered class.
    RegisterClassA(&windowClass);
    m_hWindow = CreateWindowExA(0, kClass, "main window", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, width, height,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    g_SetMainHWnd(m_hWindow);
    g_SetDrawHWnd(m_hWindow);
    Pump();
}

MainWindow::~MainWindow()
{
    // Cleared first, so the engine does not keep the handle of a destroyed window.
    g_SetMainHWnd(nullptr);
    g_SetDrawHWnd(nullptr);
    DestroyWindow(m_hWindow);
    Pump();
}

void MainWindow::Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}
}
