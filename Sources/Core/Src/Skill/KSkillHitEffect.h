#pragma once

// One effect a missile shows where it hit or vanished: a sprite that plays for a while at a point
// or on the NPC it follows.
#include <cstdint>

#include "iRepresentShell.h"
#include "Missile/KMissleAnimSlot.h"

class KSkillHitEffect
{
public:
    KSkillHitEffect();

    // Forgets the picture's file, so that the next paint takes it from the template again.
    void Reset();
    // Draws the frame of world loop nNow; nothing once the end loop has passed.
    void Paint(int nNow);

    int             m_nX;
    int             m_nY;
    int             m_nZ;
    int             m_nDir;       // 0..63, -1 none
    int             m_nNpc;       // the NPC the effect follows, 0 none
    std::uint32_t   m_dwNpcId;
    KMissleAnimSlot m_Template;
    int             m_nStartLoop;
    int             m_nEndLoop;
    KDrawPicture    m_Picture;
};
