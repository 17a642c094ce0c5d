/*
 * Moves a light's radius by the time passed since the last call and turns it round at either
 * limit.
 */
#include "KSelfBreathLight.h"

void KSelfBreathLight::Breathe(unsigned uNow)
{
    const float fElapsed = static_cast<float>(uNow - m_uLastTime);
    // The 2 fits growing and shrinking into one period: 100 to 200 over 1000 ms gains 10 in 50 ms.
    m_fCurrentRadius += fElapsed / m_fPeriod * (m_fMaxRadius - m_fMinRadius) * static_cast<float>(m_nDirection) * 2;
    if (m_nDirection == 1 && m_fCurrentRadius > m_fMaxRadius)
    {
        m_nDirection = -1;
        m_fCurrentRadius = m_fMaxRadius;
    }
    else if (m_nDirection == -1 && m_fCurrentRadius < m_fMinRadius)
    {
        m_nDirection = 1;
        m_fCurrentRadius = m_fMinRadius;
    }
    m_uLastTime = uNow;
    m_nRadius = static_cast<int>(m_fCurrentRadius);
}
