#pragma once

#include "DrawTarget.h"
#include "EngineApi.h"

// Points and lines; each point is drawn only inside the target's clip rectangle.

// A solid point: a 16-bit colour on a 16-bit canvas, an RGB colour (0xRRGGBB) on a 32-bit one.
ENGINE_API void g_DrawPixel(const KDrawTarget& target, int x, int y, int colour);
// An RGB colour at alpha 0..255.
ENGINE_API void g_DrawPixelAlpha(const KDrawTarget& target, int x, int y, int rgb, int alpha);
// A Bresenham line from (x1, y1) to (x2, y2), both ends drawn, in a 16-bit colour.
ENGINE_API void g_DrawLine(const KDrawTarget& target, int x1, int y1, int x2, int y2, int colour);
// The same line of alpha points.
ENGINE_API void g_DrawLineAlpha(const KDrawTarget& target, int x1, int y1, int x2, int y2, int rgb, int alpha);
