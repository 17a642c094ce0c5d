/*
 * Plots single points and Bresenham lines straight into a 16- or 32-bit canvas. Each public call
 * picks the plot routine for the canvas width and prepares the colour once; the line calls hand
 * StepLine a lambda that it runs for every point on the way. Clipping happens per point inside the
 * plot routines, so a line that is partly outside keeps the same pixels it would have unclipped,
 * while StepLine itself checks no bounds.
 */
#include "DrawPixel.h"

#include <cstdint>
#include <cstdlib>

#include "ColourFunctions.h"
#include "PixelBlend.h"

namespace
{
// The axis with the larger distance moves on every step, so no pixel is plotted twice and an alpha
// line blends each one once. From (0,0) to (4,2), ax is 8, ay is 4 and e starts at 0, giving
// (0,0), (1,1), (2,1), (3,2), (4,2).
template <class Plot>
void StepLine(int x1, int y1, int x2, int y2, Plot plot)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    const int ax = 2 * abs(dx);
    const int ay = 2 * abs(dy);
    int x = x1;
    int y = y1;
    if (ay < ax)
    {
        for (int e = ay - abs(dx); x != x2; e += ay)
        {
            plot(x, y);
            if (e >= 0)
            {
                y += sy;
                e -= ax;
            }
            x += sx;
        }
    }
    else
    {
        for (int e = ax - abs(dy); y != y2; e += ax)
        {
            plot(x, y);
            y += sy;
            if (e >= 0)
            {
                x += sx;
                e -= ay;
            }
        }
    }
    // Both loops stop short of the end point; a line of zero length runs neither body and gets
    // just this pixel.
    plot(x2, y2);
}

void PlotSolid16(const KDrawTarget& target, int x, int y, uint16_t k)
{
    if (target.Contains(x, y))
        target.Row<uint16_t>(y)[x] = k;
}

void PlotSolid32(const KDrawTarget& target, int x, int y, uint32_t c)
{
    if (target.Contains(x, y))
        target.Row<uint32_t>(y)[x] = c;
}

void PlotAlpha32(const KDrawTarget& target, int x, int y, uint32_t c, uint32_t a)
{
    if (a == 0 || !target.Contains(x, y))
        return;
    uint32_t& d = target.Row<uint32_t>(y)[x];
    // From 254 up the colour replaces the pixel, with its top byte set to 0xFF.
    d = a < 254 ? Blend32(d, c, a) : c | 0xFF000000;
}

void PlotAlpha16(const KDrawTarget& target, int x, int y, uint16_t k, uint32_t a)
{
    // Alpha shrinks to 32 levels: below 8 nothing is drawn, and from 248 up (L of 31) the colour
    // is written unblended.
    const uint32_t L = a / 8;
    if (L == 0 || !target.Contains(x, y))
        return;
    uint16_t& d = target.Row<uint16_t>(y)[x];
    d = L >= 31 ? k : Lerp16(d, k, L, target.uBlendMask);
}

uint32_t ClampAlpha(int alpha)
{
    // Values above 255 need no clamp, because the plot routines treat them as solid.
    return alpha < 0 ? 0 : static_cast<uint32_t>(alpha);
}

uint16_t PackRGB(int rgb)
{
    return TopRed16(g_RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}
}

void g_DrawPixel(const KDrawTarget& target, int x, int y, int colour)
{
    if (target.nBitCount == 32)
        PlotAlpha32(target, x, y, static_cast<uint32_t>(colour), 255);
    else
        PlotSolid16(target, x, y, static_cast<uint16_t>(colour));
}

void g_DrawPixelAlpha(const KDrawTarget& target, int x, int y, int rgb, int alpha)
{
    if (target.nBitCount == 32)
        PlotAlpha32(target, x, y, static_cast<uint32_t>(rgb), ClampAlpha(alpha));
    else
        PlotAlpha16(target, x, y, PackRGB(rgb), ClampAlpha(alpha));
}

void g_DrawLine(const KDrawTarget& target, int x1, int y1, int x2, int y2, int colour)
{
    const uint16_t k = static_cast<uint16_t>(colour);
    if (target.nBitCount == 32)
    {
        const uint32_t c = Widen565(k);
        StepLine(x1, y1, x2, y2, [&](int x, int y) { PlotSolid32(target, x, y, c); });
    }
    else
        StepLine(x1, y1, x2, y2, [&](int x, int y) { PlotSolid16(target, x, y, k); });
}

void g_DrawLineAlpha(const KDrawTarget& target, int x1, int y1, int x2, int y2, int rgb, int alpha)
{
    const uint32_t a = ClampAlpha(alpha);
    if (target.nBitCount == 32)
        StepLine(x1, y1, x2, y2, [&](int x, int y) { PlotAlpha32(target, x, y, static_cast<uint32_t>(rgb), a); });
    else
    {
        const uint16_t k = PackRGB(rgb);
        StepLine(x1, y1, x2, y2, [&](int x, int y) { PlotAlpha16(target, x, y, k, a); });
    }
}
