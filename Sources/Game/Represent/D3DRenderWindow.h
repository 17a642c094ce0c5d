#pragma once

// The Direct3D renderer's window and drawing area. The renderer sets them when it is created; the
// enumeration picks the display mode from them and the device is created for the window.
#include <windows.h>

extern int g_nScreenWidth;     // the game window's client size: the drawing area
extern int g_nScreenHeight;
extern bool g_bWindowed;       // not full screen; true until the renderer says otherwise
extern HWND g_hRenderWnd;      // the game window
