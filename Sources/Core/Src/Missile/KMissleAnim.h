#pragma once

// The animation state of a missile: its four slots (a template keeps set A in 0..3 and set B in
// 4..7), how the flying sprite picks its frames, and the effects of its hits.
#include <list>

#include "iRepresentShell.h"
#include "KMissleAnimSlot.h"
#include "Skill/KSkillHitEffect.h"

struct KMissleAnim
{
    enum
    {
        LIVE_SLOTS = 4,
        TEMPLATE_SLOTS = 8,
        SLOT_LAUNCH = 0,
        SLOT_FLY = 1,
        SLOT_VANISH = 2,
        SLOT_HIT = 3,
    };

    KMissleAnim();

    // The flying sprite in state 1 while age is 0..life, in the direction's frames at map point
    // (x, y) and a height in pixels.
    void Draw(int nState, int x, int y, int nHeight, int nDir, int nLife, int nAge);
    // The slot's sound at a map point, panned and levelled from the view's focus.
    void PlaySound(int nSlot, int x, int y, int bLoop);

    KMissleAnimSlot Slot[TEMPLATE_SLOTS];
    int bEnded;
    int bLoopPlay;
    int bSubLoop;
    int nSubStart;
    int nSubStop;
    int nLastSoundSlot;
    std::list<KSkillHitEffect> Effects;   // in the order they were added
    KDrawPicture Picture;               // the flying sprite; its file comes from slot 1 on first draw

private:
    // The frame of the flying sprite's direction block, -1 when none is shown at that age.
    int FlyingFrame(int nDir, int nLife, int nAge) const;
};
