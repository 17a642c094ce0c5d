#pragma once

#include <windows.h>

#include "EngineApi.h"

// Conversions between the draw window's client area and the screen; in full screen the two are
// the same.
ENGINE_API void g_ClientToScreen(RECT* rect);
ENGINE_API void g_ScreenToClient(POINT* point);
ENGINE_API void g_ScreenToClient(RECT* rect);
ENGINE_API void g_GetClientRect(RECT* rect);
