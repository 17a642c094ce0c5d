#pragma once

// The thin bar at the top of the world screen: level and world-rank captions from its layout, the
// shortcut controls the layout places on it (the level and rank labels, the window buttons), and a
// button that opens the strength ranking. Made at the first entry into the world and shown again at
// each later one; every tick refreshes its children. The UI scripts call it "statustool".
#include <cstdint>

#include "KWndButton.h"
#include "KWndText.h"
#include "KWndToolBar.h"

class KUiHeaderControlBar : public KWndToolBar
{
public:
    static KUiHeaderControlBar* OpenWindow();
    static void                 CloseWindow();
    static KUiHeaderControlBar* GetInstance() { return s_pSelf; }
    static KUiHeaderControlBar* GetIfVisible();
    // "UiHeaderControlBar.ini" of the scheme folder into the bar that exists.
    static void                 LoadScheme(const char* pszScheme);

    ~KUiHeaderControlBar() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KWndButton* GetRankingButton() { return &m_Ranking; }

private:
    KUiHeaderControlBar();
    void LoadLayout(const char* pszScheme);

    KWndText32  m_LabelLevel;
    KWndText32  m_LabelRank;
    KWndText80  m_Level;
    KWndText80  m_WorldSort;
    KWndButton  m_Ranking;

    static KUiHeaderControlBar* s_pSelf;
};
