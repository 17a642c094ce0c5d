/*
 * Holds one stored time that only g_UpdateUiTickCount refreshes; reads and interval checks between
 * two updates see the same value.
 */
#include "UiClock.h"

#include <windows.h>

namespace
{
unsigned int SystemTicks()
{
    return GetTickCount();
}

unsigned int s_uUiClock = 0;
}

unsigned int (*g_pfnUiClock)() = &SystemTicks;

unsigned int g_UpdateUiTickCount()
{
    s_uUiClock = g_pfnUiClock();
    return s_uUiClock;
}

unsigned int g_GetUiTickCount()
{
    return s_uUiClock;
}

int g_CheckInterval(unsigned int uInterval, unsigned int* puLast)
{
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
    // 32.
    if (!puLast || s_uUiClock - *puLast < uInterval)
        return 0;
    *puLast += uInterval;
    return 1;
}
