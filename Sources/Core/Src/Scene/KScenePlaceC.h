#pragma once

// The client's view of the open map: where it is focused and which map area the screen shows,
// and the conversion of screen points to map points.
class KScenePlaceC
{
public:
    KScenePlaceC();

    // Moves the view focus (map pixels); z is ignored. The drawing area moves with it.
    void SetFocusPosition(int nX, int nY, int nZ);
    void GetFocusPosition(int* pnX, int* pnY, int* pnZ) const;
    // The screen size in pixels.
    void SetRepresentArea(int nWidth, int nHeight);
    // A screen point at height z to a map point, in place: through the renderer when one is set.
    void ScreenToMap(int* pnX, int* pnY, int nZ) const;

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
};

extern KScenePlaceC g_ScenePlace;
