#pragma once

// The activity and training-map guide: two pages of fifteen boxes, the daily activities and the
// travel targets. A box's button closes the guide and asks the server to take the player there;
// the return button goes back to the previous place. While it is open, clicks do not reach the
// game world.
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndMapItem.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

const int SELMAP_BOX_COUNT = 15;
// The travel target of the return button.
const int SELMAP_RETURN_TARGET = 111;

class KUiSelMap : public KWndShowAnimate
{
public:
    static KUiSelMap* OpenWindow();
    static void       CloseWindow(bool bDestroy);
    static KUiSelMap* GetIfVisible();
    // The guide hidden, the world's input allowed again and travel to the target asked for.
    static void       Travel(int nTarget);

    ~KUiSelMap() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void         SetPage(int nPage);
    KWndMapItem* GetBox(int i) { return &m_Boxes[i]; }

private:
    KUiSelMap();
    void Initialize();
    void LoadLayout();

    KWndLabeledButton m_HoatDongBtn;
    KWndLabeledButton m_LuyenCongBtn;
    KWndMapItem       m_Boxes[SELMAP_BOX_COUNT];
    KWndButton        m_CloseBtn;
    KWndLabeledButton m_ReturnBtn;
    KWndText80        m_Title;
};
