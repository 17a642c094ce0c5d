#pragma once

// The base of most top-level game windows: shown, it slides in from its start position to its
// place; hidden, it slides out to its end position and is then hidden. The slide advances while
// the window is painted, one step per interval of the UI clock, so a late paint takes several
// steps at once. All sliding windows share one speed.
#include "KWndMovingImage.h"

// Progress per step, progress of a whole slide, and milliseconds per step (50 until set).
extern int      g_nShowAnimateStep;
extern int      g_nShowAnimateTotal;
extern unsigned g_nShowAnimateInterval;

// At least 10 ms.
void g_SetShowAnimateInterval(unsigned nMilliseconds);

class KWndShowAnimate : public KWndMovingImage
{
public:
    KWndShowAnimate();
    ~KWndShowAnimate() override;

    // The moving image's keys (its "EndPos" is where a hide slides to), then "StartPos" (the
    // place when missing). The window starts hidden.
    int  Init(KIniFile* pIni, const char* pszSection) override;
    void PaintWindow() override;
    void Show() override;
    void Hide() override;
    // A slide has ended, or a show needed none.
    virtual void OnAnimateEnd();                                                          // 13

    bool IsSliding() const { return m_nAnimStep != 0; }

private:
    // Puts the window at nProgress of the whole slide along the way.
    void MoveTo(int nProgress) { SetMoveValue(nProgress, g_nShowAnimateTotal); }

    int      m_nAnimStep;   // < 0 sliding in, > 0 sliding out
    int      m_nStartOffsetX;
    int      m_nStartOffsetY;
    int      m_nEndOffsetX;
    int      m_nEndOffsetY;
    unsigned m_uLastStepTime;
};
