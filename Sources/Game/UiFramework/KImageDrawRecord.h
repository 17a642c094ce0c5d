#pragma once

// A picture record of the renderer with its frame animation: the unit of every animated sprite of
// the user interface. It is drawn as one picture (DRAW_GENRE_PICTURE) in screen coordinates; the
// renderer reads only the picture part.
#include "iRepresentShell.h"

struct KImageDrawRecord : KDrawPicture
{
    int          nFrameCount;   // 0 not fetched yet, 1 a still picture, 2 or more animated
    int          nInterval;     // milliseconds per frame
    unsigned int uLastStep;     // UI clock at the last frame step

    // Everything zero, the picture opaque.
    void Reset();
    // One step of the animation when its interval has passed on the UI clock; 1 when it wrapped.
    // The first call only fetches the frame count and interval from the renderer.
    int  NextFrame(bool bBackwards);
};
