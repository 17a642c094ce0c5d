#pragma once

#include <windows.h>

#include "EngineApi.h"

// Engine-wide start and stop: the root path from the working folder, and each device object the
// program has created. 1 when every device started.
ENGINE_API int  g_InitEngine();
ENGINE_API void g_ExitEngine();

// The main window, and the window the canvas presents to and the coordinate functions use.
ENGINE_API HWND g_GetMainHWnd();
ENGINE_API void g_SetMainHWnd(HWND window);
ENGINE_API HWND g_GetDrawHWnd();
ENGINE_API void g_SetDrawHWnd(HWND window);
