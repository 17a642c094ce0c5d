/*
 * Draws one sprite effect for the given world loop until its end loop has passed. Painting fills
 * the picture's file name from the template when it is blank, places the picture, then picks the
 * frame from direction and age. Reset only blanks the name, which makes the next paint fill it
 * again.
 */
#include "KSkillHitEffect.h"

#include <cstdint>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "Scene/CorePicture.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "StringFunctions.h"

namespace
{
const std::uint32_t kPictureColour = 0xFF000000;
}

KSkillHitEffect::KSkillHitEffect()
    : m_nX(0), m_nY(0), m_nZ(0), m_nDir(-1), m_nNpc(0), m_dwNpcId(0), m_Template{}, m_nStartLoop(0),
      m_nEndLoop(0), m_Picture{}
{
    g_SetSpritePicture(m_Picture, "", 0, 0, 0, 0, kPictureColour, RENDER_STYLE_ALPHA, PICTURE_FLAG_CENTRE);
}

void KSkillHitEffect::Reset()
{
    m_Picture.name[0] = 0;
    m_Picture.nameId = 0;
}

void KSkillHitEffect::Paint(int nNow)
{
    if (nNow > m_nEndLoop || !g_pRepresent)
        return;
    if (!m_Picture.name[0])
    {
        g_StrCpyLen(m_Picture.name, m_Template.szFile, sizeof(m_Picture.name));
        m_Picture.nameId = 0;
        m_Picture.cacheIndex = -1;
    }
    // The id must match as well as the index, so an effect whose NPC slot now holds another NPC
    // falls back to its stored point.
    if (m_nNpc > 0 && m_nNpc < MAX_NPC && Npc[m_nNpc].m_dwServerId == m_dwNpcId)
    {
        Npc[m_nNpc].GetMapPos(&m_Picture.x, &m_Picture.y);
        m_Picture.y += 1;
        m_Picture.z = Npc[m_nNpc].m_nHeight;
    }
    else
    {
        m_Picture.x = m_nX;
        m_Picture.y = m_nY;
        m_Picture.z = m_nZ;
    }
    const int e = m_Template.nDirections, f = m_Template.nInterval;
    if (e <= 0 || e > 64 || f <= 0)
        return;
    // The nearer of the sprite's e directions.
    const int nDir = m_nDir < 0 ? 0 : m_nDir;
    // With e = 8 each direction spans 8 units: 13 gives 1, remainder 5 rounds up to 2. 61 rounds
    // up to 8, which the frame formula wraps to direction 0.
    int nIndex = nDir / (64 / e);
    if (nDir % (64 / e) >= 32 / e)
        ++nIndex;
    const int nAge = static_cast<std::int16_t>(nNow - m_nStartLoop);
    m_Picture.frame = static_cast<std::int16_t>((nIndex < e ? m_Template.nFrames * nIndex : 0) / e + nAge / f);
    g_pRepresent->DrawPrimitives(1, &m_Picture, DRAW_GENRE_PICTURE, false);
}
