// How a missile looks: its flying sprite, the effects of its hits, and its light.
#include "Start/CoreDisplayOptions.h"
#include "Scene/CoreDrawGameObject.h"
#include "CoreMath.h"
#include "CoreOperations.h"
#include "KMissle.h"
#include "World/KSubWorldSet.h"

void KMissle::Paint()
{
    if (g_GetDisplayOption(COPT_ONLY_OWN_PLAYER) || m_nIndex <= 0)
        return;
    int x, y;
    GetMapPos(&x, &y);
    if (x <= 0 || y <= 0)
        return;
    // 1. A missile that rises and falls faces the way it travels.
    const int nDir = m_nZAcc ? g_GetDirection64(0, 0, m_nXFactor, m_nYFactor) : m_nDrawDir;
    // 2.
    m_Anim.Draw(m_eState, x, y, m_nHeightPixel, nDir, m_nLifeTime - m_nStartLifeTime, m_nCurrentLife - m_nStartLifeTime);
    // 3.
    const int nNow = g_SubWorldSet.m_nLoop;
    for (auto it = m_Anim.Effects.begin(); it != m_Anim.Effects.end();)
    {
        if (it->m_nEndLoop <= nNow)
        {
            it = m_Anim.Effects.erase(it);
            continue;
        }
        if (it->m_nStartLoop <= nNow)
            it->Paint(nNow);
        ++it;
    }
    // 4.
    AskRemovalWhenDone();
}

void KMissle::GetLightInfo(KLightInfo* pInfo) const
{
    GetMapPos(&pInfo->nX, &pInfo->nY);
    pInfo->nZ = m_nHeightPixel;
    pInfo->uColour = 0xFF000000u | static_cast<unsigned>(m_nRedLum & 0xFF) << 16 |
                     static_cast<unsigned>(m_nGreenLum & 0xFF) << 8 | static_cast<unsigned>(m_nBlueLum & 0xFF);
    pInfo->nRadius = m_nLightRadius;
}
