#pragma once

// The client's picture of the map the player stands on. Of it, the NPC appearances need the view's
// focus: the local player's figure moves it, and positioned sounds are panned and levelled from it.
class KScenePlaceC
{
public:
    KScenePlaceC();

    // Moves the view focus; z is ignored.
    void SetFocusPosition(int x, int y, int z);
    // The focus; z is always 0.
    void GetFocusPosition(int* pX, int* pY, int* pZ) const;

private:
    int m_nFocusX;
    int m_nFocusY;

    KScenePlaceC(const KScenePlaceC&) = delete;
    KScenePlaceC& operator=(const KScenePlaceC&) = delete;
};

extern KScenePlaceC g_ScenePlace;
