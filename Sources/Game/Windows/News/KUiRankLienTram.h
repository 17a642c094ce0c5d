#pragma once

// The kill-streak display: one or two digit sprites that pop up with a short rising bounce when
// the player's kill streak changes and go by themselves after 100 ticks.
#include <cstdint>

#include "KWndImage.h"
#include "KWndShowAnimate.h"

class KUiRankLienTram : public KWndShowAnimate
{
public:
    enum { SHOW_TICKS = 100, BOUNCE_TICKS = 9, BOUNCE_LIMIT = 14, BOUNCE_HEIGHT = 10, MAX_COUNT = 99 };

    static KUiRankLienTram* OpenWindow(int nCount);
    static KUiRankLienTram* GetIfVisible();
    // Destroys the display with the interface.
    static void             CloseWindow(int bDestroy);

    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    // What the tests read.
    KWndImage* GetLeftDigit() { return &m_LeftDigit; }
    KWndImage* GetRightDigit() { return &m_RightDigit; }
    int        GetCount() const { return m_nCount; }
    // The digit's place as it was loaded.
    int        GetBaseY() const { return m_nLeftY; }

private:
    KUiRankLienTram();
    void LoadScheme();
    void SetCount(int nCount);
    void Bounce();

    KWndImage m_LeftDigit;
    KWndImage m_RightDigit;
    int       m_nTimer;
    int       m_nCount;
    int       m_nBounce;
    int       m_nPhase;
    int       m_nLeftX, m_nLeftY;
    int       m_nRightX, m_nRightY;

    static KUiRankLienTram* s_pSelf;
};
