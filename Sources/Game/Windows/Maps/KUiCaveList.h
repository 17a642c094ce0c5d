#pragma once

// The cave map: a modal window with the picture of "\settings\CaveList.ini" and a marker on the
// player's map, or on the baked picture the view of every place with every guild's holdings.
#include "KWorldMapWindow.h"

class KUiCaveList : public KWorldMapWindow
{
public:
    static KUiCaveList* OpenWindow();
    static void         CloseWindow(bool bToggleMapMode);
    static KUiCaveList* GetInstance() { return s_pSelf; }
    static KUiCaveList* GetIfVisible() { return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr; }

    ~KUiCaveList() override;
    // The picture, the player's map, the occupation of every place and the marker.
    void Refresh() override;
    void Tick() override;

    KWndImage& GetMarker() { return m_Marker; }

private:
    KUiCaveList() = default;
    void Initialize();
    void Close(bool bToggleMapMode) override;
    void SwitchMap() override;

    static KUiCaveList* s_pSelf;

    KWndImage m_Marker;
};
