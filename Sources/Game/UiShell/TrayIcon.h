#pragma once

// The tray icon into which an outside controller hides the game window (its commands WM_USER+1 and
// WM_USER+2): the icon "PWRQ.ICO" of the working folder, id 1092, callback message 1093, with the
// account name as its tip.
#include <windows.h>
#include <shellapi.h>

// To the tray: the icon added and the window hidden; back: the icon removed and the window shown
// and restored. An icon file that cannot be loaded gives an entry without a picture.
void g_SetTrayIcon(bool bToTray, const char* pszTip);
bool g_IsInTray();

// The shell's notify-icon call (Shell_NotifyIconA).
extern BOOL(WINAPI* g_pfnShellNotifyIcon)(DWORD dwMessage, NOTIFYICONDATAA* pData);
