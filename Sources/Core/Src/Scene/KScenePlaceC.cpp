#include "Scene/KScenePlaceC.h"

KScenePlaceC g_ScenePlace;

KScenePlaceC::KScenePlaceC() : m_nFocusX(0), m_nFocusY(0) {}

void KScenePlaceC::SetFocusPosition(int x, int y, int)
{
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
