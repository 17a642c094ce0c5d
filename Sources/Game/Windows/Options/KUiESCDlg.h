#pragma once

// The escape menu: the small modal menu of the game world (from the player bar, the tools bar or
// the script's "system") to play on, open the options, start offline training, open the help or
// leave the world for the start screen. Made on first use, then shown and hidden; it lives on the
// top layer and is on the modal stack while shown.
#include "KWndButton.h"
#include "KWndShowAnimate.h"

class KUiESCDlg : public KWndShowAnimate
{
public:
    // Plays UI sound 0 and slides the menu in; null when it cannot be made.
    static KUiESCDlg* OpenWindow();
    // Hides the menu, or destroys it; nothing when it does not exist.
    static void       CloseWindow(bool bDestroy);
    static KUiESCDlg* GetIfVisible();

    ~KUiESCDlg() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Show() override;
    void Hide() override;

    enum BUTTON
    {
        BTN_CONTINUE,
        BTN_OPTIONS,
        BTN_OFFLINE,
        BTN_EXIT,
        BTN_HELP,
        BTN_COUNT
    };
    KWndButton* GetButton(BUTTON eButton) { return &m_Buttons[eButton]; }

private:
    KUiESCDlg();
    void LoadLayout();
    void OnButton(int nButton);
    // The button under the cursor, -1 for none.
    int  ButtonUnderCursor() const;
    void MoveCursorAlong(const int* pRing);

    static KUiESCDlg* s_pSelf;
    KWndButton m_Buttons[BTN_COUNT];
};
