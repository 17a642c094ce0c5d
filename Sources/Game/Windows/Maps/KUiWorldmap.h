#pragma once

// The world map: a modal window with the whole world. On the baked picture its view shows every
// place; without it the window shows the plain picture of "\settings\WorldSet.ini" with a marker
// of the player's kind of map and the holders of eight guild cities. It also keeps the world
// map's data services over the shared store (g_WorldMapData), which the cave map, the view and
// the mini map's mode machine use: the place data read once per opening of a map window, the
// baked pictures, the guild occupation from the core, the type labels and the path from the
// nearest town.
#include <cstdint>

#include "KWndText.h"
#include "KWorldMapWindow.h"

const int WORLD_MAP_GUILD_CITIES = 8;
const int WORLD_MAP_CATEGORIES = 8;

class KUiWorldmap : public KWorldMapWindow
{
public:
    // Made and initialised on first use, refreshed, shown on top and made modal.
    static KUiWorldmap* OpenWindow();
    // Off the modal stack and destroyed; with the flag the mini map's mode toggles afterwards.
    static void         CloseWindow(bool bToggleMapMode);
    static KUiWorldmap* GetInstance() { return s_pSelf; }
    static KUiWorldmap* GetIfVisible() { return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr; }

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

    ~KUiWorldmap() override;
    // The picture, the player's map, the holders of the guild cities and the kind marker.
    void Refresh() override;
    void PaintWindow() override;

    KWndText32& GetOccupationLabel(int n) { return m_Labels[n]; }
    KWndImage&  GetCategoryMarker(int n) { return m_Markers[n]; }
    KWndImage&  GetLogo() { return m_Logo; }

private:
    KUiWorldmap() = default;
    void Initialize();
    void Close(bool bToggleMapMode) override;
    void SwitchMap() override;
    void ShowGuildCities(KIniFile& worldSet, const char* pszOccupation);
    void ShowCategory(KIniFile& worldSet, int nMap);

    static KUiWorldmap* s_pSelf;

    KWndText32 m_Labels[WORLD_MAP_GUILD_CITIES];
    KWndImage  m_Logo;
    KWndImage  m_Markers[WORLD_MAP_CATEGORIES];
};
