#pragma once

// The Direct3D renderer's window, drawing area and camera mode. The renderer sets them when it is
// created; the enumeration picks the display mode from them and the device is created for the
// window. The drawing area is the program's game area, g_nScreenWidth x g_nScreenHeight, which the
// renderer sets to its window's client size.
#include <windows.h>

#include "LaunchGlobals.h"

extern bool g_bWindowed;       // not full screen; true until the renderer says otherwise
extern HWND g_hRenderWnd;      // the game window
// How world pictures are placed: 0 on the flat isometric mapping, 1 through the 3D camera with a
// parallel projection, 2 with a perspective one; 1 until the render options say otherwise.
extern int g_nRenderMode;
