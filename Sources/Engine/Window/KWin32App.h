#pragma once

#include <windows.h>

#include "EngineApi.h"
#include "EngineStart.h"
#include "WindowCoordinates.h"

// The application base: registers the window class, creates the one main window and runs the
// message loop, calling the application's game loop whenever no window message waits.
// Exactly one object per process; the last one constructed receives the window's messages.
class ENGINE_API KWin32App
{
public:
    KWin32App();
    ~KWin32App();

    // The slot order is part of the interface: applications derive from it.
    virtual int     InitClass(HINSTANCE instance, int iconId);
    virtual int     InitWindow(HINSTANCE instance, int width, int height);
    virtual int     GameInit(int width, int height, int param);
    virtual int     GameLoop();
    virtual int     GameExit();
    virtual int     HandleInput(unsigned int message, unsigned long long wParam, long long lParam);
    virtual void    UpdateSizeCanvas(int width, int height);
    virtual int     Init(HINSTANCE instance, int iconId, int width, int height, int param);
    virtual void    Run();
    virtual void    ShowMouse(int show);
    virtual void    SetMultiGame(int multiGame);
    virtual LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void SetMouseHoverTime(unsigned long milliseconds) { m_uMouseHoverTime = milliseconds; }

    // Messages of the window and of outside programs that the loop and the procedure know by number.
    enum
    {
        WM_HIDE_TO_TRAY    = WM_USER + 1,
        WM_SHOW_FROM_TRAY  = WM_USER + 2,
        WM_QUIT_GAME       = WM_USER + 3,
        WM_TRAY_NOTIFY     = WM_USER + 69,
        WM_OUTSIDE_COMMAND = 1224,
    };

    // Hover states; any value from HOVER_RESTING up is the time at which the mouse came to rest.
    enum : unsigned long
    {
        HOVER_ARMED    = 0,
        HOVER_MOVED    = 1,
        HOVER_REPORTED = 2,
        HOVER_RESTING  = 3,
    };

protected:
    char          m_szClass[32];
    char          m_szTitle[64];
    int           m_bShowMouse;
    int           m_bActive;
    int           m_bMultiGame;
    int           m_nPendingCmd;   // the last of WM_USER+1..+3 seen; the game loop carries it out and clears it
    unsigned long m_uMouseHoverTime;
    unsigned long m_uMouseHoverState;
    long          m_nLastMouseLParam;
    unsigned long m_uLastMouseWParam;

private:
    void GenerateMsgHoverMsg();
    void ReportHover();

    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    KWin32App(const KWin32App&) = delete;
    KWin32App& operator=(const KWin32App&) = delete;
};
