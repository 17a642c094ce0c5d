#pragma once

// The map area that the world map and the cave map embed, over the shared store: the baked
// picture with the place icons and their name labels, the walking route to the selected
// destination, the guild flags, the markers, the tool tips and the panel under the map (guilds,
// type filters, search, route legs, search results). It turns the mouse into selection, dragging,
// zooming and filtering, and starts the core's travel. Without the baked picture it draws nothing.
#include <cstdint>

#include "KImageDrawRecord.h"

const int WORLD_MAP_ROUTE_LIMIT = 32;
const int WORLD_MAP_VISIBLE_LIMIT = 320;
const int WORLD_MAP_RESULT_LIMIT = 64;
// The map area inside its window.
const int WORLD_MAP_AREA_LEFT = 8, WORLD_MAP_AREA_TOP = 30;

class KWorldMapView
{
public:
    // Lower case without tone marks, byte by byte: ASCII capitals, the TCVN3 letters with a breve,
    // circumflex or horn and the barred d in both cases, and every lower-case toned letter.
    static unsigned char FoldByte(unsigned char c);

    // Everything reset and the store read again, the label sizes from the scheme's font list.
    void Initialize();
    // Labels laid out again when asked for or when the zoom changed; the search results always.
    void LayoutPlaces();
    void Paint(int nWindowLeft, int nWindowTop);

    // The mouse at UI position (x, y) in a window whose corner is (nWindowLeft, nWindowTop).
    // OnClick: true when consumed; OnButtonUp: true when a place was selected.
    bool OnClick(int x, int y, int nWindowLeft, int nWindowTop);
    bool OnButtonUp(int x, int y, int nWindowLeft, int nWindowTop);
    void OnMouseMove(int x, int y, int nWindowLeft, int nWindowTop);
    void OnWheel(int nDelta, int x, int y, int nWindowLeft, int nWindowTop);
    bool IsDragPending() const { return m_bDragPending; }
    void EndDrag() { m_bDragPending = m_bDragMoved = false; }

    // The zoom changed around the area point, which stays where it is.
    void SetZoom(int nLevel, int nAreaX, int nAreaY);
    // Only at zoom 2 and for a place on the picture.
    void CentreOnPlace(int nPlace);
    void SetSearchText(const char* pszText);
    // The first search result as the destination, with its route; false without results.
    bool SelectFirstResult();
    // The laid-out place nearest to the area point, closer than 13 pixels; 0 for none.
    int  FindPlaceNear(int nAreaX, int nAreaY) const;

    // Window coordinates. A result index, -2 in the result box on no result, -1 outside.
    int HitTestSearchResult(int x, int y) const;
    // The first place of the guild under the point, 0 for none.
    int HitTestGuildLegend(int x, int y) const;
    // A type index, 100 the toggle-all label, -2 in the filter panel on no button, -1 outside.
    int HitTestFilterButton(int x, int y) const;
    // -1 minus, 2 the zoom label, 1 plus, 0 none.
    int HitTestZoomButton(int x, int y) const;

    // The shortest walk along the one-way links, each costing the same; on ties the places with
    // the lower ids lead. No route (length 0) beyond 32 places or without a way.
    void FindRoute(int nFrom, int nTo);
    // At zoom 2 the picture centres on the map; a selected destination gets its route from there.
    void SetCurrentMap(int nMapId);
    // The core's travel to the selected destination; false without a core or destination, on the
    // current map, or when the core refuses.
    bool GoToSelectedPlace();

    int m_nCurrentMap = 0;                         // 0 unknown
    int m_nRouteLength = 0;                        // places on the route, start to destination
    int m_RoutePlaces[WORLD_MAP_ROUTE_LIMIT] = {};
    int m_RouteLinks[WORLD_MAP_ROUTE_LIMIT] = {};  // the link that reached each place; 0 for the start

    KImageDrawRecord m_CurrentMarker = {};
    KImageDrawRecord m_DestinationMarker = {};
    int  m_nMarkerWidth = 10, m_nMarkerHeight = 10;
    int  m_nHoverPlace = 0;
    int  m_nHoverFlag = 0;                         // the place whose guild flag is under the cursor
    int  m_nHoverFilter = -1;
    int  m_nHoverGuild = 0;                        // the first place of the guild's legend entry
    int  m_nHoverZoomButton = 0;
    bool m_bRelayout = true;
    int  m_nCursorX = -1, m_nCursorY = -1;         // in the area; -1 outside
    int  m_nLayoutZoom = 0;

    int  m_Results[WORLD_MAP_RESULT_LIMIT] = {};
    int  m_nResultCount = 0;
    int           m_nVisibleCount = 0;
    std::int16_t  m_Visible[WORLD_MAP_VISIBLE_LIMIT] = {};
    std::int16_t  m_LabelX[WORLD_MAP_VISIBLE_LIMIT] = {};    // zoomed picture coordinates
    std::int16_t  m_LabelY[WORLD_MAP_VISIBLE_LIMIT] = {};
    bool          m_LabelPlaced[WORLD_MAP_VISIBLE_LIMIT] = {};
    std::uint8_t  m_LabelSize[WORLD_MAP_VISIBLE_LIMIT] = {};
    bool          m_Matched[WORLD_MAP_VISIBLE_LIMIT] = {};

private:
    void ListVisiblePlaces();
    void LayOutLabels();
    void FindResults();
    void SelectPlace(int nPlace);
    bool InFlagBox(int nPlace, int nAreaX, int nAreaY) const;

    void PaintBackground(int nAreaLeft, int nAreaTop) const;
    void PaintRoute(int nAreaLeft, int nAreaTop) const;
    void PaintIcons(int nAreaLeft, int nAreaTop);
    void PaintLabels(int nAreaLeft, int nAreaTop) const;
    void PaintFlags(int nAreaLeft, int nAreaTop) const;
    void PaintMarkers(int nAreaLeft, int nAreaTop);
    void PaintZoomControls(int nWindowLeft, int nWindowTop) const;
    void PaintCursorPosition(int nAreaLeft, int nAreaTop) const;
    void PaintFlagTip(int nAreaLeft, int nAreaTop) const;
    void PaintPlaceTip(int nAreaLeft, int nAreaTop) const;
    void PaintGuildLegend(int nWindowLeft, int nWindowTop) const;
    void PaintSearchBox(int nWindowLeft, int nWindowTop) const;
    void PaintFilters(int nWindowLeft, int nWindowTop) const;
    void PaintRouteText(int nWindowLeft, int nWindowTop) const;
    void PaintResults(int nWindowLeft, int nWindowTop) const;
    void PaintGuildBox(int nWindowLeft, int nWindowTop) const;
    void PaintFilterTip(int nWindowLeft, int nWindowTop) const;

    bool m_bDragPending = false, m_bDragMoved = false;
    int  m_nDragStartX = 0, m_nDragStartY = 0;     // window position of the press
    int  m_nDragScrollX = 0, m_nDragScrollY = 0;
    bool m_Drawn[1024] = {};                       // the places whose icon the last paint drew
};
