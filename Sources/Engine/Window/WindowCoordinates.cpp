/*
 * Converts points and rectangles between the draw window's client area and the screen, and gives
 * the client rectangle. In full screen the conversions leave their argument unchanged; without a
 * DirectDraw object the window counts as windowed.
 */
#include "WindowCoordinates.h"

#include "EngineStart.h"
#include "KDirectDraw.h"

namespace
{
// In full screen the draw window covers the screen: client and screen coordinates are the same.
bool FullScreen()
{
    return g_pDirectDraw && g_pDirectDraw->GetScreenMode() == 0;
}

void ConvertCorners(RECT* rect, BOOL(WINAPI* convert)(HWND, POINT*))
{
    if (!rect)
        return;
    // RECT stores left, top, right and bottom in a row, so a POINT laid over left also covers top.
    convert(g_GetDrawHWnd(), reinterpret_cast<POINT*>(&rect->left));
    convert(g_GetDrawHWnd(), reinterpret_cast<POINT*>(&rect->right));
}
}

void g_ClientToScreen(RECT* rect)
{
    if (!FullScreen())
        ConvertCorners(rect, &ClientToScreen);
}

void g_ScreenToClient(POINT* point)
{
    if (point && !FullScreen())
        ScreenToClient(g_GetDrawHWnd(), point);
}

void g_ScreenToClient(RECT* rect)
{
    if (!FullScreen())
        ConvertCorners(rect, &ScreenToClient);
}

void g_GetClientRect(RECT* rect)
{
    if (!rect)
        return;
    if (FullScreen())
        *rect = {0, 0, static_cast<LONG>(g_pDirectDraw->GetScreenWidth()),
                 static_cast<LONG>(g_pDirectDraw->GetScreenHeight())};
    else
        GetClientRect(g_GetDrawHWnd(), rect);
}
