#pragma once

// The Direct3D renderer's window, drawing area and camera mode. The renderer sets them when it is
// created; the enumeration picks the display mode from them and the device is created for the
// window.
#include <windows.h>

// The drawing area: the game window's client size. It is the renderer's own, apart from the
// launch's game area (g_nScreenWidth x g_nScreenHeight), by which the windows pick their layouts:
// the client area is larger than the game area, and a renderer that cannot start leaves it as is.
extern int g_nRenderWidth;
extern int g_nRenderHeight;
extern bool g_bWindowed;       // not full screen; true until the renderer says otherwise
extern HWND g_hRenderWnd;      // the game window
// How world pictures are placed: 0 on the flat isometric mapping, 1 through the 3D camera with a
// parallel projection, 2 with a perspective one; 1 until the render options say otherwise.
extern int g_nRenderMode;
