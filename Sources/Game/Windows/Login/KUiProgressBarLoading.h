#pragma once

// The loading window the core's loading notification opens: an effect and a percentage that run
// to their end, then the core is told that loading finished. It swallows the mouse meanwhile.
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndText.h"

// The steps of a run whose effect sprite has no frames: the percentage's full length.
const int LOADING_STEPS = 130;

class KUiProgressBarLoading : public KWndImage
{
public:
    // nMode 1: tell the core when done; 2: close at once.
    static KUiProgressBarLoading* OpenWindow(int nMode);
    static KUiProgressBarLoading* GetIfVisible();
    static void CloseWindow();

    ~KUiProgressBarLoading() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;
    virtual void Start();

    int GetStep() const { return m_nStep; }
    int GetPercentText(char* pszText, int nSize) const { return m_Percent.GetText(pszText, nSize); }

private:
    KUiProgressBarLoading();
    void LoadScheme();

    KWndText80 m_Progress;
    KWndText80 m_Percent;
    KWndImage  m_Boxes[8];
    KWndImage  m_Effect;
    KWndButton m_Assemble;
    KWndButton m_Border;
    int        m_nStep;
    int        m_nPercent;
    int        m_nEffectState;
    int        m_nCycle;
    int        m_nMode;
};
