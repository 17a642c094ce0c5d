#pragma once

// The start screen: a column of buttons over the login background, with title music, and the
// place where an automatic login from the launch globals begins.
#include "KWndButton.h"
#include "KWndShowAnimate.h"

class KUiInit : public KWndShowAnimate
{
public:
    static KUiInit* OpenWindow(bool bPlayTitleMusic, bool bPlaySound);
    static void CloseWindow();
    static KUiInit* GetIfVisible();
    static void StopTitleMusic();

    ~KUiInit() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;
    void OnAnimateEnd() override;

    // The title piece of "\ui\ui3\LAUNCH_GAME.ini" chosen with a random number; empty for none.
    static void PickTitleMusic(unsigned uRandom, char* pszFile, int nSize);

private:
    KUiInit();
    void LoadScheme();
    void OpenLogin();
    void MoveCursorToButton(int nStep);

    enum
    {
        BTN_ENTER_GAME,
        BTN_GAME_CONFIG,
        BTN_OPEN_REP,
        BTN_DESIGNER_LIST,
        BTN_EXIT_GAME,
        BTN_PRAX_XE_OM,
        BTN_COUNT
    };
    KWndButton m_Buttons[BTN_COUNT];
    char       m_szLoginBg[32];
};
