#pragma once

#include <memory>

#include "Scene/KPlaceMap.h"
#include "Scene/KWeather.h"

// The client's picture of the map the player stands on. Of it, the NPCs need the view: where it is
// focused (the local player's figure moves it, and positioned sounds are panned and levelled from
// it), which map area the screen shows, and the conversion of screen points to map points. The
// place map follows the focus, and the weather the server starts runs here.
class KScenePlaceC
{
public:
    KScenePlaceC();

    // Moves the view focus (map pixels); z is ignored. The drawing area moves with it. While the
    // place-map view is locked, only the position to come back to moves.
    void SetFocusPosition(int x, int y, int z);
    // The focus; z is always 0.
    void GetFocusPosition(int* pX, int* pY, int* pZ) const;
    // The screen size in pixels.
    void SetRepresentArea(int nWidth, int nHeight);
    // A screen point at height z to a map point, in place: through the renderer when one is set.
    void ScreenToMap(int* pX, int* pY, int z) const;
    // The per-frame step: a weather that is over goes, a running one steps.
    void Breathe();

    // The server's weather id; 255 asks the running effect to stop. Only while weather is enabled.
    void SetWeather(int nId);
    // The player's weather switch; switching it off stops the running effect.
    void EnableWeather(int bOn);
    KWeather* GetWeather() const { return m_pWeather.get(); }

    // The place map's ten values (ints): 16 and 32 map units a pixel, the range of the focus
    // (left, top, right, bottom), then the player's position and the place-map offset from it. The
    // result: whether the place has a picture.
    int  GetMapRect(int* pRecord) const;
    // With flags, also the view size: width in the low 16 bits of size, height in the high.
    void SetPlaceMapFocus(int nFlags, int nSize);
    void PaintPlaceMap(int x, int y);
    void ScrollPlaceMap(int dx, int dy);
    // Holds the scene's view at the player's position while the place map is scrolled.
    void LockPlaceMapView(int bOn);
    bool HitPlaceMapMark(int x, int y) const;
    void PlaceMapStub() {}

    KPlaceMap m_PlaceMap;

private:
    void MoveFocus(int x, int y);

    int m_nFocusX;
    int m_nFocusY;
    int m_bWeatherEnabled;
    int m_bViewLocked;
    int m_nViewLockX;
    int m_nViewLockY;
    int m_nPlaceMapOffsetX;
    int m_nPlaceMapOffsetY;
    // The drawing area in map units and its margins around the focus.
    int m_nLeft;
    int m_nTop;
    int m_nRight;
    int m_nBottom;
    int m_nHalfWidth;
    int m_nHeight;
    std::unique_ptr<KWeather> m_pWeather;

    KScenePlaceC(const KScenePlaceC&) = delete;
    KScenePlaceC& operator=(const KScenePlaceC&) = delete;
};

extern KScenePlaceC g_ScenePlace;
