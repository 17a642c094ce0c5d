/*
 * Moves the main window into the notification area and back. One function handles both directions
 * with the same icon data, and the flag records the last direction asked for, whatever the shell
 * call returned.
 */
#include "TrayIcon.h"

#include <cstdio>
#include <cstring>

#include <shellapi.h>

#include "EngineStart.h"
#include "Tcvn3Text.h"

BOOL(WINAPI* g_pfnShellNotifyIcon)(DWORD dwMessage, NOTIFYICONDATAA* pData) = &Shell_NotifyIconA;

namespace
{
const UINT kIconId = 1092;
const UINT kCallbackMessage = 1093;
constexpr KTcvn3Text kDefaultTip(u8"Sarnoth");

bool s_bInTray = false;
}

void g_SetTrayIcon(bool bToTray, const char* pszTip)
{
    s_bInTray = bToTray;
    HICON hIcon = static_cast<HICON>(LoadImageA(nullptr, "PWRQ.ICO", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
    HWND hWnd = g_GetMainHWnd();
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = hWnd;
    // The window and this id together identify the entry, so removal must use the same pair as
    // adding.
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = hIcon;
    std::snprintf(data.szTip, sizeof data.szTip, "%s", pszTip && pszTip[0] ? pszTip : kDefaultTip.c_str());
    if (bToTray)
    {
        g_pfnShellNotifyIcon(NIM_ADD, &data);
        UpdateWindow(hWnd);
        ShowWindow(hWnd, SW_SHOWMINNOACTIVE);
        ShowWindow(hWnd, SW_HIDE);
    }
    else
    {
        g_pfnShellNotifyIcon(NIM_DELETE, &data);
        UpdateWindow(hWnd);
        ShowWindow(hWnd, SW_SHOW);
        ShowWindow(hWnd, SW_RESTORE);
    }
    // The icon was loaded from a file without LR_SHARED, so it is owned here and must be destroyed
    // in both directions.
    if (hIcon)
        DestroyIcon(hIcon);
}

bool g_IsInTray()
{
    return s_bInTray;
}
