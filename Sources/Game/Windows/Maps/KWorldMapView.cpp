#include "KWorldMapView.h"

#include <algorithm>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KUiPlayerBaseInfo.h"
#include "KWorldMapData.h"
#include "iCoreShell.h"

namespace
{
const int kUnreached = 0x3FFFFFFF;
const int kLinkCost = 10;
const int kCentreX = WORLD_MAP_AREA_WIDTH / 2;
const int kCentreY = WORLD_MAP_AREA_HEIGHT / 2;
}

// Settling scans every place for the nearest unsettled one, the lowest id first, and a shorter
// distance alone replaces a predecessor: equal routes keep the lower ids.
void KWorldMapView::FindRoute(int nFrom, int nTo)
{
    m_nRouteLength = 0;
    if (!KWorldMapData::IsPlaceId(nFrom) || !KWorldMapData::IsPlaceId(nTo))
        return;
    const KWorldMapData& data = g_WorldMapData;
    int anDistance[WORLD_MAP_PLACES], anPredecessor[WORLD_MAP_PLACES] = {}, anLink[WORLD_MAP_PLACES] = {};
    bool abSettled[WORLD_MAP_PLACES] = {};
    std::fill(anDistance, anDistance + WORLD_MAP_PLACES, kUnreached);
    anDistance[nFrom] = 0;
    for (;;)
    {
        int nNearest = 0;
        for (int id = 1; id < WORLD_MAP_PLACES; ++id)
            if (!abSettled[id] && anDistance[id] < kUnreached && (!nNearest || anDistance[id] < anDistance[nNearest]))
                nNearest = id;
        if (!nNearest || nNearest == nTo)
            break;
        abSettled[nNearest] = true;
        for (int l = 0; l < data.m_nLinkCount; ++l)
        {
            const KWorldMapLink& link = data.m_Links[l];
            if (link.nFrom != nNearest || anDistance[nNearest] + kLinkCost >= anDistance[link.nTo])
                continue;
            anDistance[link.nTo] = anDistance[nNearest] + kLinkCost;
            anPredecessor[link.nTo] = nNearest;
            anLink[link.nTo] = l;
        }
    }
    if (anDistance[nTo] >= kUnreached)
        return;
    int anBack[WORLD_MAP_ROUTE_LIMIT];
    int nCount = 0;
    for (int p = nTo; p && nCount < WORLD_MAP_ROUTE_LIMIT; p = anPredecessor[p])
    {
        anBack[nCount++] = p;
        if (p == nFrom)
            break;
    }
    if (anBack[nCount - 1] != nFrom)
        return;
    for (int i = 0; i < nCount; ++i)
    {
        m_RoutePlaces[i] = anBack[nCount - 1 - i];
        m_RouteLinks[i] = i ? anLink[m_RoutePlaces[i]] : 0;
    }
    m_nRouteLength = nCount;
}

void KWorldMapView::SetCurrentMap(int nMapId)
{
    m_nCurrentMap = nMapId;
    CentreOnPlace(nMapId);
    if (g_WorldMapData.m_nSelectedPlace > 0)
        FindRoute(nMapId, g_WorldMapData.m_nSelectedPlace);
}

bool KWorldMapView::GoToSelectedPlace()
{
    const int nDestination = g_WorldMapData.m_nSelectedPlace;
    if (!g_pCoreShell || nDestination <= 0 || nDestination == m_nCurrentMap)
        return false;
    // The position stays 0: the travel goes to the map, not to a point on it.
    KUiPlayerBaseInfo travel = {};
    travel.nMapId = nDestination;
    return g_pCoreShell->OperationRequest(COP_TRAVEL, reinterpret_cast<intptr_t>(&travel), 0, 0) != 0;
}

void KWorldMapView::CentreOnPlace(int nPlace)
{
    KWorldMapData& data = g_WorldMapData;
    if (data.m_nZoom != 2 || !KWorldMapData::IsPlaceId(nPlace) || !data.m_Places[nPlace].bHasPos)
        return;
    const KWorldMapPlace& place = data.m_Places[nPlace];
    data.m_nScrollX = std::clamp(data.m_nZoom * place.x - kCentreX, 0, WORLD_MAP_AREA_WIDTH * (data.m_nZoom - 1));
    data.m_nScrollY = std::clamp(data.m_nZoom * place.y - kCentreY, 0, WORLD_MAP_AREA_HEIGHT * (data.m_nZoom - 1));
}
