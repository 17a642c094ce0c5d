/*
 * Steps a sprite's frame by the UI clock, after fetching its frame count and interval from the
 * renderer on first use.
 */
#include "KImageDrawRecord.h"

#include <cstring>

#include "AppShells.h"
#include "UiClock.h"

void KImageDrawRecord::Reset()
{
    std::memset(this, 0, sizeof(*this));
    colour = 0xFF000000;
}

int KImageDrawRecord::NextFrame(bool bBackwards)
{
    // A failed fetch counts as a still picture, so the renderer is not asked again until Reset.
    if (nFrameCount == 0)
    {
        KImageInfo info = {};
        if (g_pRepresentShell && g_pRepresentShell->GetImageInfo(name, &info, imageType) && info.frameCount >= 1)
        {
            uLastStep = g_GetUiTickCount();
            nInterval = info.interval;
            nFrameCount = info.frameCount;
        }
        else
            nFrameCount = 1;
        return 0;
    }
    if (nFrameCount == 1 || g_GetUiTickCount() - uLastStep < static_cast<unsigned int>(nInterval))
        return 0;
    // Adding the interval keeps the rhythm after a late call: last step 1000, interval 100, now
    // 1250 gives 1100, then 1200 on the next call.
    uLastStep += nInterval;
    int nFrame = frame + (bBackwards ? -1 : 1);
    if (nFrame >= 0 && nFrame < nFrameCount)
    {
        frame = static_cast<std::int16_t>(nFrame);
        return 0;
    }
    frame = static_cast<std::int16_t>(nFrame < 0 ? nFrameCount - 1 : 0);
    uLastStep = g_GetUiTickCount();
    return 1;
}
