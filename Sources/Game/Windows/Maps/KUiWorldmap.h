#pragma once

// The world map's data services over the shared store (g_WorldMapData), which the map windows,
// their view and the mini map's mode machine use: the place data read once per opening of a map
// window, the baked pictures, the guild occupation from the core, the type labels and the path
// from the nearest town.
#include <cstdint>

class KUiWorldmap
{
public:
    // Fills the store from "\settings\MapRoute.ini" and "\settings\WorldSet.ini" unless it is
    // loaded.
    static void        LoadRouteData();
    static bool        HasBakedImage();
    // The baked background, or the frame picture (read from the file on the first call that finds
    // none), into nSize bytes; false with an empty text outside the baked mode or when there is
    // none.
    static bool        GetBackgroundImage(char* pszDest, int nSize);
    static bool        GetFrameImage(char* pszDest, int nSize);
    // The occupation table rebuilt from the occupation text of the core's place record.
    static void        UpdateOccupation();
    static void        SetOccupation(int nPlace, const char* pszOwner, std::uint32_t uRgb, int nColourIndex, int nTax,
                                     int nPrice);
    // The number of different occupying guilds; the first place of each, in place order, goes to
    // pIds while fewer than nMax are written.
    static int         ListOccupyingGuilds(int* pIds, int nMax);
    // The shown text of a type index (TCVN3); "Khác" for an unknown one.
    static const char* GetTypeLabel(int nType);
    // The places from the nearest town by walk links to the place, town first, at most nMax; the
    // number written, 0 when no town leads there.
    static int         FindNearestTownPath(int nPlace, int* pOut, int nMax);
};
