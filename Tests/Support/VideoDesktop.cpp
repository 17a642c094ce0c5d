/*
 * Gives a video test a real window, a display device and a canvas, pumps messages until the video
 * reports its end, and reads single canvas pixels back. The constructor publishes the window as
 * main and draw window before it starts the device; the destructor ends the canvas and the device
 * first and destroys the window last.
 */
#include "VideoDesktop.h"

#include <cstring>

#include "FilePath.h"
#include "KMp4Video.h"
#include "KWin32App.h"
#include "TestSupport.h"

namespace video
{
void UseProgramFolderAsRoot()
{
    char folder[MAX_PATH];
    // Cutting at the last backslash leaves the folder: C:\t\a.exe gives C:\t.
    GetModuleFileNameA(nullptr, folder, MAX_PATH);
    *strrchr(folder, '\\') = 0;
    g_SetRootPath(folder);
}

Desktop::Desktop(int width, int height) : m_bStarted(false)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VideoTestWindow";
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&windowClass);
    m_hWindow = CreateWindowExA(0, windowClass.lpszClassName, "video test", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0,
                                0, width + 6, height + 25, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    g_SetMainHWnd(m_hWindow);
    g_SetDrawHWnd(m_hWindow);
    m_Device.Mode(0, width, height);
    // The chain stops at the first failure, so the canvas is set up only on a device that started.
    m_bStarted = m_hWindow && m_Device.Init(0) == 1 && m_Canvas.Init(width, height);
}

Desktop::~Desktop()
{
    m_Canvas.Terminate();
    m_Device.Exit();
    g_SetMainHWnd(nullptr);
    g_SetDrawHWnd(nullptr);
    DestroyWindow(m_hWindow);
}

bool DispatchUntilEnd(const KMp4Video& video)
{
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0.
    while (GetTickCount() - start < 20000)
    {
        MSG message;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            // Waits at most 50 ms, so the time limit is tested again even when no message comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (video.IsEndMessage(message))
            return true;
        DispatchMessageA(&message);
    }
    return false;
}

void CanvasRgb(KCanvas& canvas, int x, int y, int rgb[3])
{
    int pitch = 0;
    const unsigned char* pixels = static_cast<const unsigned char*>(canvas.LockCanvas(pitch));
    // These values stay when the lock fails; no unlock follows then.
    rgb[0] = rgb[1] = rgb[2] = -1;
    if (!pixels)
        return;
    const unsigned char* row = pixels + y * pitch;
    if (g_pDirectDraw->GetRGBBitCount() == 32)
    {
        rgb[0] = row[x * 4 + 2];
        rgb[1] = row[x * 4 + 1];
        rgb[2] = row[x * 4];
    }
    else
    {
        // 5-6-5 bits, shifted up without filling the low bits: 0xFFFF reads as 248, 252, 248, not
        // 255 three times.
        const unsigned p = row[x * 2] | (row[x * 2 + 1] << 8);
        rgb[0] = (p >> 11) << 3;
        rgb[1] = ((p >> 5) & 63) << 2;
        rgb[2] = (p & 31) << 3;
    }
    canvas.UnlockCanvas();
}
}
