#include "RepresentProjection.h"

#include <cstdint>

int g_HeightToScreen(int z)
{
    // The product of a large height does not fit 32 bits; the shift is arithmetic.
    return static_cast<int>((static_cast<std::int64_t>(z) * 887) >> 10);
}

void g_CameraForCentre(int x, int y, int z, int nViewWidth, int nViewHeight, int& nCamX, int& nCamY)
{
    nCamX = x - nViewWidth / 2;
    nCamY = y / 2 - g_HeightToScreen(z) - nViewHeight / 2;
}

void g_WorldToScreen(int& x, int& y, int z, int nCamX, int nCamY)
{
    x -= nCamX;
    y = y / 2 - g_HeightToScreen(z) - nCamY;
}

void g_ScreenToWorld(int& x, int& y, int z, int nCamX, int nCamY)
{
    x += nCamX;
    y = (y + nCamY + g_HeightToScreen(z)) * 2;
}
