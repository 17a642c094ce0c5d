/*
 * Samples a replaceable clock into one stored time, from which animation counters are advanced.
 * g_UpdateFrameTime has to run first in a frame; later readers then see the same moment.
 */
#include "CoreFrameTime.h"

#include <windows.h>
#include <mmsystem.h>

namespace
{
unsigned MultimediaTime()
{
    return timeGetTime();
}

unsigned s_uFrameTime = 0;
}

unsigned (*g_pfnFrameClock)() = MultimediaTime;

unsigned g_UpdateFrameTime()
{
    s_uFrameTime = g_pfnFrameClock();
    return s_uFrameTime;
}

unsigned g_GetFrameTime()
{
    return s_uFrameTime;
}

void g_AdvanceFrameCounter(int* pnFrame, int nFrameCount, unsigned uInterval, unsigned* puLastTime)
{
    if (nFrameCount <= 1 || uInterval == 0)
        return;
    const unsigned uNow = s_uFrameTime;
    // Unsigned differences, so a wrap of the timer costs nothing.
    while (uNow - *puLastTime >= uInterval)
    {
        *puLastTime += uInterval;
        if (++*pnFrame >= nFrameCount)
        {
            *puLastTime = uNow;
            *pnFrame = 0;
            return;
        }
    }
}
