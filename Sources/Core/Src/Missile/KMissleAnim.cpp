/*
 * Picks and draws the flying sprite of a missile and plays the sounds of its slots. Draw leaves
 * early when a display option, the state or the age rules the sprite out, then asks FlyingFrame
 * for the frame and hands the shared picture record to the renderer.
 */
#include "KMissleAnim.h"

#include <cstdint>

#include "Start/CoreDisplayOptions.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "Scene/CorePicture.h"
#include "Start/CoreSoundCache.h"
#include "StringFunctions.h"

namespace
{
const std::uint32_t kPictureColour = 0xFF000000;
}

KMissleAnim::KMissleAnim()
    : Slot{}, bEnded(0), bLoopPlay(0), bSubLoop(0), nSubStart(0), nSubStop(0), nLastSoundSlot(-1), Picture{}
{
    g_SetSpritePicture(Picture, "", 0, 0, 0, 0, kPictureColour, RENDER_STYLE_ALPHA, PICTURE_FLAG_CENTRE);
}

int KMissleAnim::FlyingFrame(int nDir, int nLife, int nAge) const
{
    const KMissleAnimSlot& fly = Slot[SLOT_FLY];
    const int D = fly.nDirections, I = fly.nInterval > 0 ? fly.nInterval : 1;
    if (D <= 0 || D > 64)
        return -1;
    // The file holds equal blocks of frames, one for each direction: 128 frames in 16 directions
    // make blocks of 8.
    const int f = fly.nFrames / D;
    if (f <= 0)
        return -1;
    // The nearer of the sprite's D directions.
    const int nStep = 64 / D;
    const int nRounded = nDir < 0 ? 0 : nDir;
    int k = nRounded / nStep;
    if (nRounded % nStep >= 32 / D)
        ++k;
    // Rounding up can reach D, which wraps to block 0: with 16 directions, 63 / 4 is 15 with rest
    // 3, so k becomes 16.
    const int nBase = k < D ? f * k : 0;
    int h;
    // A loop steps once per interval, and a sub loop repeats from its start: start 4, stop 8,
    // interval 1 and age 13 give 4 + 9 % 4 = 5. Without a loop the block is spread over the
    // lifetime: 8 frames, life 40 and age 20 give 4.
    if (bLoopPlay)
    {
        h = nAge / I;
        if (bSubLoop)
        {
            if (h >= nSubStart)
                h = nSubStop > nSubStart ? nSubStart + ((nAge - nSubStart) / I) % (nSubStop - nSubStart) : nSubStart;
        }
        else
            h %= f;
    }
    else
        h = nAge * f / (nLife ? nLife : f);
    return h > f - 1 || h < 0 ? -1 : nBase + h;
}

void KMissleAnim::Draw(int nState, int x, int y, int nHeight, int nDir, int nLife, int nAge)
{
    if (!g_pRepresent || g_GetDisplayOption(COPT_ONLY_OWN_PLAYER) || g_GetDisplayOption(COPT_MISSLES_WITHOUT_FLIGHT))
        return;
    if (nState != 1 || nAge < 0 || (nLife && nAge > nLife))
        return;
    const int nFrame = FlyingFrame(nDir, nLife, nAge);
    if (nFrame < 0)
        return;
    // Done once per use of the record, as KMissle::Release empties the name.
    if (!Picture.name[0])
    {
        g_StrCpyLen(Picture.name, Slot[SLOT_FLY].szFile, sizeof(Picture.name));
        Picture.nameId = 0;
        Picture.cacheIndex = -1;
    }
    Picture.x = x;
    Picture.y = y;
    Picture.z = nHeight;
    Picture.frame = static_cast<std::int16_t>(nFrame);
    g_pRepresent->DrawPrimitives(1, &Picture, DRAW_GENRE_PICTURE, false);
}

void KMissleAnim::PlaySound(int nSlot, int x, int y, int bLoop)
{
    if (nSlot < 0 || nSlot >= LIVE_SLOTS || g_GetDisplayOption(COPT_ONLY_OWN_PLAYER) || !Slot[nSlot].szSound[0])
        return;
    g_PlaySoundAt(Slot[nSlot].szSound, x, y, bLoop);
    nLastSoundSlot = nSlot;
}
