#include "Scene/KScenePlaceC.h"

#include "CoreGlobals.h"
#include "iRepresentShell.h"

KScenePlaceC g_ScenePlace;

KScenePlaceC::KScenePlaceC()
    : m_nFocusX(0), m_nFocusY(0), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0), m_nHalfWidth(0), m_nHeight(0)
{
}

void KScenePlaceC::SetFocusPosition(int nX, int nY, int /*nZ*/)
{
    const int nLeft = nX - m_nHalfWidth;
    const int nTop = nY - m_nHeight;
    m_nRight += nLeft - m_nLeft;
    m_nBottom += nTop - m_nTop;
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nFocusX = nX;
    m_nFocusY = nY;
}

void KScenePlaceC::GetFocusPosition(int* pnX, int* pnY, int* pnZ) const
{
    *pnX = m_nFocusX;
    *pnY = m_nFocusY;
    *pnZ = 0;
}

void KScenePlaceC::SetRepresentArea(int nWidth, int nHeight)
{
    // The area reaches beyond the screen, so that tall sprites standing outside it still show.
    m_nHalfWidth = nWidth / 2 + 140;
    m_nHeight = nHeight + 180;
    m_nRight = m_nLeft + nWidth + 280;
    m_nBottom = m_nTop + 2 * nHeight + 480;
}

void KScenePlaceC::ScreenToMap(int* pnX, int* pnY, int nZ) const
{
    if (g_pRepresent)
    {
        g_pRepresent->ScreenToWorld(pnX, pnY, nZ);
        return;
    }
    *pnX = *pnX + m_nLeft + 140;
    *pnY = m_nTop + 2 * (*pnY + (nZ * 887 >> 10)) + 180;
}
