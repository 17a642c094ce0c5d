/*
 * Finds a frame's length by walking its runs: a count, a flag and, if the flag is set, one byte
 * per pixel.
 */
#include "SprFrameBytes.h"

#include <cstddef>

#include "SprFormat.h"

unsigned long g_FetchedSprFrameBytes(const SPRFRAME* pFrame)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pFrame);
    unsigned long nPixels = static_cast<unsigned long>(pFrame->Width) * pFrame->Height;
    unsigned long at = offsetof(SPRFRAME, Sprite);
    while (nPixels > 0)
    {
        const unsigned nCount = p[at];
        const bool bOpaque = p[at + 1] != 0;
        at += 2;
        // A zero count would never finish, and too large a one would wrap nPixels.
        if (nCount == 0 || nCount > nPixels)
            break;
        if (bOpaque)
            at += nCount;
        nPixels -= nCount;
    }
    return at;
}
