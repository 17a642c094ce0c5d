#include "Scene/KScenePlaceC.h"

#include "CoreGlobals.h"
#include "iRepresentShell.h"

KScenePlaceC g_ScenePlace;

KScenePlaceC::KScenePlaceC()
    : m_nFocusX(0), m_nFocusY(0), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nHalfWidth(0), m_nHeight(0)
{
}

void KScenePlaceC::SetFocusPosition(int x, int y, int)
{
    const int nLeft = x - m_nHalfWidth;
    const int nTop = y - m_nHeight;
    m_nRight += nLeft - m_nLeft;
    m_nBottom += nTop - m_nTop;
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nFocusX = x;
    m_nFocusY = y;
}

void KScenePlaceC::GetFocusPosition(int* pX, int* pY, int* pZ) const
{
    if (pX)
        *pX = m_nFocusX;
    if (pY)
        *pY = m_nFocusY;
    if (pZ)
        *pZ = 0;
}

void KScenePlaceC::SetRepresentArea(int nWidth, int nHeight)
{
    // The area reaches beyond the screen, so that tall sprites standing outside it still show.
    m_nHalfWidth = nWidth / 2 + 140;
    m_nHeight = nHeight + 180;
    m_nRight = m_nLeft + nWidth + 280;
    m_nBottom = m_nTop + 2 * nHeight + 480;
}

void KScenePlaceC::ScreenToMap(int* pX, int* pY, int z) const
{
    if (g_pRepresent)
    {
        g_pRepresent->ScreenToWorld(pX, pY, z);
        return;
    }
    *pX = *pX + m_nLeft + 140;
    *pY = m_nTop + 2 * (*pY + (z * 887 >> 10)) + 180;
}
