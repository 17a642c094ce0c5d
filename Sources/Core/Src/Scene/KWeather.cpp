/*
 * Gives a weather effect its starting values and empty FilterLight and Breathe hooks, so that a
 * derived effect overrides just the ones it needs; Start may replace the defaults.
 */
#include "KWeather.h"

#include "World/KSubWorldSet.h"

KWeather::KWeather()
    : m_bStopRequested(0), m_dwStartLoop(static_cast<std::uint32_t>(g_SubWorldSet.GetGameTime())), m_nLifeTime(600),
      m_nParticleCount(2000), m_fDownSpeed(800.0f), m_fWindSpeed(50.0f), m_nAreaLeft(0), m_nAreaTop(0), m_nFocusX(0),
      m_nFocusY(0)
{
}

KWeather::~KWeather() {}

void KWeather::FilterLight(std::uint32_t*) {}

void KWeather::Breathe() {}

void KWeather::SetArea(int nLeft, int nTop, int nFocusX, int nFocusY)
{
    m_nAreaLeft = nLeft;
    m_nAreaTop = nTop;
    m_nFocusX = nFocusX;
    m_nFocusY = nFocusY;
}
