#pragma once

// The map area that the world map and the cave map embed, over the shared store: the map the
// player is on, the walking route from it to the selected destination and the travel there.
const int WORLD_MAP_ROUTE_LIMIT = 32;

class KWorldMapView
{
public:
    // The shortest walk along the one-way links, each costing the same; on ties the places with
    // the lower ids lead. No route (length 0) beyond 32 places or without a way.
    void FindRoute(int nFrom, int nTo);
    // At zoom 2 the picture centres on the map; a selected destination gets its route from there.
    void SetCurrentMap(int nMapId);
    // The core's travel to the selected destination; false without a core or destination, on the
    // current map, or when the core refuses.
    bool GoToSelectedPlace();
    // Only at zoom 2 and for a place on the picture.
    void CentreOnPlace(int nPlace);

    int m_nCurrentMap = 0;                         // 0 unknown
    int m_nRouteLength = 0;                        // places on the route, start to destination
    int m_RoutePlaces[WORLD_MAP_ROUTE_LIMIT] = {};
    int m_RouteLinks[WORLD_MAP_ROUTE_LIMIT] = {};  // the link that reached each place; 0 for the start
};
