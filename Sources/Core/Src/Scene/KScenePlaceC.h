#pragma once

// The client's picture of the map the player stands on. Of it, the NPCs need the view: where it is
// focused (the local player's figure moves it, and positioned sounds are panned and levelled from
// it), which map area the screen shows, and the conversion of screen points to map points.
class KScenePlaceC
{
public:
    KScenePlaceC();

    // Moves the view focus (map pixels); z is ignored. The drawing area moves with it.
    void SetFocusPosition(int x, int y, int z);
    // The focus; z is always 0.
    void GetFocusPosition(int* pX, int* pY, int* pZ) const;
    // The screen size in pixels.
    void SetRepresentArea(int nWidth, int nHeight);
    // A screen point at height z to a map point, in place: through the renderer when one is set.
    void ScreenToMap(int* pX, int* pY, int z) const;

private:
    int m_nFocusX;
    int m_nFocusY;
    // The drawing area in map units and its margins around the focus.
    int m_nLeft;
    int m_nTop;
    int m_nRight;
    int m_nBottom;
    int m_nHalfWidth;
    int m_nHeight;

    KScenePlaceC(const KScenePlaceC&) = delete;
    KScenePlaceC& operator=(const KScenePlaceC&) = delete;
};

extern KScenePlaceC g_ScenePlace;
