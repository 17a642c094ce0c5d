#pragma once

// The reward window of the daily quest chain: a fixed text and three of six reward buttons drawn at
// random in a row. The click (or the automatic play's choice) goes to the core as the task-option
// request with the reward's value, and the window is destroyed.
#include "KWndButton.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

const int DATAU_REWARD_COUNT = 6;
const int DATAU_SHOWN_COUNT = 3;

class KUiDaTau : public KWndShowAnimate
{
public:
    // nValue is the notification's and not used.
    static KUiDaTau* OpenWindow(int nValue);
    static void      CloseWindow();
    static KUiDaTau* GetIfVisible();
    // Only a button of the current draw; nothing otherwise.
    static void      ChooseReward(int nIndex);

    ~KUiDaTau() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndButton* GetRewardButton(int i) { return &m_Rewards[i]; }
    KWndText512* GetNotice() { return &m_Notice; }

private:
    KUiDaTau();
    void Initialize();
    void LoadLayout();
    void DrawChoices();
    void Choose(int nIndex);

    KWndText512 m_Notice;
    KWndButton  m_Rewards[DATAU_REWARD_COUNT];
    bool        m_bChoosing;
};
