#pragma once

// The tools bar: four buttons that open and close the friend list, the escape menu, the quest
// notebook and the automatic-play window; and the player's PK mode, chosen from a pop-up menu of
// the three modes or flipped between the first two, both from the script's "Switch".
#include "KWndButton.h"
#include "KWndToolBar.h"

class KUiToolsControlBar : public KWndToolBar
{
public:
    static KUiToolsControlBar* OpenWindow();
    static void                CloseWindow();
    static KUiToolsControlBar* GetInstance() { return s_pSelf; }
    static KUiToolsControlBar* GetIfVisible();
    // The PK-mode menu at the cursor; the choice comes back as a menu message.
    static void ShowPKModeMenu();
    // Mode 0 becomes 1, any other mode 0.
    static void ToggleFastPK();

    ~KUiToolsControlBar() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    enum BUTTON
    {
        BTN_FRIEND,
        BTN_OPTIONS,
        BTN_SUPPORT,
        BTN_AUTO_PLAY,
        BTN_COUNT
    };
    KWndButton* GetButton(BUTTON eButton) { return &m_Buttons[eButton]; }

private:
    KUiToolsControlBar() = default;
    void LoadLayout();
    void OnButton(int nButton);

    static KUiToolsControlBar* s_pSelf;
    KWndButton m_Buttons[BTN_COUNT];
};
