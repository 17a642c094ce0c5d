/*
 * Derives the layout from the DirectDraw object at each call; nothing is cached here.
 */
#include "DisplayFormat.h"

#include "KDirectDraw.h"

int g_DisplayImageFormat()
{
    if (!g_pDirectDraw)
        return IMAGE_PIXELS_565;
    if (g_pDirectDraw->GetRGBBitCount() == 32)
        return IMAGE_PIXELS_8888;
    return g_pDirectDraw->GetRGBBitMask16() == 0x7FFF ? IMAGE_PIXELS_555 : IMAGE_PIXELS_565;
}
