/*
 * Slides a picture along a straight line. Init turns the layout position and "EndPos" into a start
 * and an offset, and SetMoveValue recomputes the position from that start each time, so rounding
 * never builds up.
 */
#include "KWndMovingImage.h"

#include <cstdint>

#include "KIniFile.h"

namespace
{
// 64-bit, so that raw experience or money values can drive the bar.
int Along(int nStart, int nOffset, int nStep, int nTotal)
{
    // Start 10, offset 200, step 3 of 4 gives 10 + 600 / 4 = 160.
    return nStart + static_cast<int>(static_cast<std::int64_t>(nStep) * nOffset / nTotal);
}
}

KWndMovingImage::KWndMovingImage()
    : m_nStartX(0), m_nStartY(0), m_nOffsetX(0), m_nOffsetY(0), m_nStep(0), m_nTotal(1)
{
}

int KWndMovingImage::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndImage::Init(pIni, pszSection))
        return 0;
    GetPosition(&m_nStartX, &m_nStartY);
    int nEndX = m_nStartX, nEndY = m_nStartY;
    pIni->GetInteger2(pszSection, "EndPos", &nEndX, &nEndY);
    m_nOffsetX = nEndX - m_nStartX;
    m_nOffsetY = nEndY - m_nStartY;
    SetMoveValue(m_nStep, m_nTotal);
    return 1;
}

int KWndMovingImage::SetMoveValue(int nStep, int nTotal)
{
    m_nStep = nStep;
    m_nTotal = nTotal ? nTotal : 1;
    int x = 0, y = 0;
    GetPosition(&x, &y);
    // An axis without an offset keeps the window's present coordinate, not the stored start.
    if (m_nOffsetX)
        x = Along(m_nStartX, m_nOffsetX, m_nStep, m_nTotal);
    if (m_nOffsetY)
        y = Along(m_nStartY, m_nOffsetY, m_nStep, m_nTotal);
    SetPosition(x, y);
    return y;
}

void KWndMovingImage::Clone(KWndMovingImage* pTo)
{
    if (!pTo)
        return;
    KWndImage::Clone(pTo);
    pTo->m_nStartX = m_nStartX;
    pTo->m_nStartY = m_nStartY;
    pTo->m_nOffsetX = m_nOffsetX;
    pTo->m_nOffsetY = m_nOffsetY;
    pTo->SetMoveValue(m_nStep, m_nTotal);
}
