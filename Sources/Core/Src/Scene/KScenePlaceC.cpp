#include "Scene/KScenePlaceC.h"

#include <algorithm>

#include "CoreGlobals.h"
#include "Scene/KWeatherRain.h"
#include "iRepresentShell.h"

KScenePlaceC g_ScenePlace;

namespace
{
const int kNoWeather = 255;
const int kRegionWidth = 512;     // map units
const int kRegionHeight = 1024;
}

KScenePlaceC::KScenePlaceC()
    : m_nFocusX(0), m_nFocusY(0), m_bWeatherEnabled(1), m_bViewLocked(0), m_nViewLockX(0), m_nViewLockY(0),
      m_nPlaceMapOffsetX(0), m_nPlaceMapOffsetY(0), m_nLeft(0), m_nTop(0), m_nRight(0), m_nBottom(0),
      m_nHalfWidth(0), m_nHeight(0)
{
}

void KScenePlaceC::SetFocusPosition(int x, int y, int)
{
    if (m_bViewLocked)
    {
        m_nViewLockX = x;
        m_nViewLockY = y;
        return;
    }
    MoveFocus(x, y);
}

void KScenePlaceC::MoveFocus(int x, int y)
{
    if (m_pWeather)
        m_pWeather->SetArea(x - 600, y - 1000, x, y);
    const bool bNewRegion = x / kRegionWidth != m_nFocusX / kRegionWidth || y / kRegionHeight != m_nFocusY / kRegionHeight;
    const int nLeft = x - m_nHalfWidth;
    const int nTop = y - m_nHeight;
    m_nRight += nLeft - m_nLeft;
    m_nBottom += nTop - m_nTop;
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nFocusX = x;
    m_nFocusY = y;
    m_PlaceMap.SetViewPoint(x + m_nPlaceMapOffsetX, y + m_nPlaceMapOffsetY, bNewRegion);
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

void KScenePlaceC::Breathe()
{
    if (!m_pWeather)
        return;
    if (m_pWeather->IsOver())
        m_pWeather.reset();
    else
        m_pWeather->Breathe();
}

// ---------------------------------------------------------------------------------------------
// Weather

void KScenePlaceC::SetWeather(int nId)
{
    if (!m_bWeatherEnabled)
        return;
    if (m_pWeather)
    {
        if (nId == kNoWeather)
            m_pWeather->RequestStop();
        return;
    }
    if (nId == kNoWeather)
        return;
    std::unique_ptr<KWeather> pWeather(new KWeatherRain);
    if (!pWeather->Start(static_cast<unsigned>(nId)))
        return;
    pWeather->SetArea(m_nFocusX - 600, m_nFocusY - 1000, m_nFocusX, m_nFocusY);
    m_pWeather = std::move(pWeather);
}

void KScenePlaceC::EnableWeather(int bOn)
{
    bOn = bOn ? 1 : 0;
    if (bOn == m_bWeatherEnabled)
        return;
    if (!bOn && m_pWeather)
        m_pWeather->RequestStop();
    m_bWeatherEnabled = bOn;
}

// ---------------------------------------------------------------------------------------------
// The place map's operations

int KScenePlaceC::GetMapRect(int* pRecord) const
{
    int nLeft, nTop, nRight, nBottom;
    m_PlaceMap.GetRect(&nLeft, &nTop, &nRight, &nBottom);
    pRecord[0] = 16;
    pRecord[1] = 32;
    pRecord[2] = nLeft + 2 * m_nHalfWidth;
    pRecord[3] = nTop + 2 * m_nHeight;
    pRecord[4] = std::max(pRecord[2], nRight - 2 * m_nHalfWidth);
    pRecord[5] = std::max(pRecord[3], nBottom - 2 * m_nHeight);
    if (m_bViewLocked)
    {
        pRecord[6] = m_nViewLockX;
        pRecord[7] = m_nViewLockY;
        pRecord[8] = m_nFocusX - m_nViewLockX;
        pRecord[9] = m_nFocusY - m_nViewLockY;
    }
    else
    {
        pRecord[6] = m_nFocusX;
        pRecord[7] = m_nFocusY;
        pRecord[8] = m_nPlaceMapOffsetX;
        pRecord[9] = m_nPlaceMapOffsetY;
    }
    return m_PlaceMap.HasPicture() ? 1 : 0;
}

void KScenePlaceC::SetPlaceMapFocus(int nFlags, int nSize)
{
    m_PlaceMap.SetFlags(nFlags);
    if (nFlags)
        m_PlaceMap.SetViewSize(nSize & 0xFFFF, static_cast<int>(static_cast<unsigned>(nSize) >> 16));
}

void KScenePlaceC::PaintPlaceMap(int x, int y)
{
    m_PlaceMap.Paint(x, y);
}

void KScenePlaceC::ScrollPlaceMap(int dx, int dy)
{
    if (!m_bViewLocked)
    {
        m_nPlaceMapOffsetX = dx;
        m_nPlaceMapOffsetY = dy;
        m_PlaceMap.SetViewPoint(m_nFocusX + dx, m_nFocusY + dy, 1);
        return;
    }
    MoveFocus(m_nViewLockX + dx, m_nViewLockY + dy);
}

void KScenePlaceC::LockPlaceMapView(int bOn)
{
    bOn = bOn ? 1 : 0;
    if (bOn == m_bViewLocked)
        return;
    if (bOn)
    {
        m_nViewLockX = m_nFocusX;
        m_nViewLockY = m_nFocusY;
        m_nPlaceMapOffsetX = 0;
        m_nPlaceMapOffsetY = 0;
        m_PlaceMap.SetViewPoint(m_nFocusX, m_nFocusY, 1);
        m_bViewLocked = 1;
        return;
    }
    m_bViewLocked = 0;
    m_nPlaceMapOffsetX = m_nFocusX - m_nViewLockX;
    m_nPlaceMapOffsetY = m_nFocusY - m_nViewLockY;
    MoveFocus(m_nViewLockX, m_nViewLockY);
}

bool KScenePlaceC::HitPlaceMapMark(int x, int y) const
{
    return m_PlaceMap.HitMark(x, y);
}
