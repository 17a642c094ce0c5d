/*
 * Slides a window between an offset and its resting place. Show and Hide choose the offset and the
 * sign of the step, and PaintWindow advances the progress by the UI clock, so an unpainted window
 * stays where it is. Progress 0 is the resting place and g_nShowAnimateTotal the full offset: a
 * show counts down, a hide up.
 */
#include "KWndShowAnimate.h"

#include "KIniFile.h"
#include "UiClock.h"

// A slide takes 100 / 10 = 10 steps, about half a second at 50 ms each.
int      g_nShowAnimateStep = 10;
int      g_nShowAnimateTotal = 100;
unsigned g_nShowAnimateInterval = 50;

void g_SetShowAnimateInterval(unsigned nMilliseconds)
{
    g_nShowAnimateInterval = nMilliseconds < 10 ? 10 : nMilliseconds;
}

KWndShowAnimate::KWndShowAnimate()
    : m_nAnimStep(0), m_nStartOffsetX(0), m_nStartOffsetY(0), m_nEndOffsetX(0), m_nEndOffsetY(0), m_uLastStepTime(0)
{
}

KWndShowAnimate::~KWndShowAnimate()
{
}

int KWndShowAnimate::Init(KIniFile* pIni, const char* pszSection)
{
    if (!KWndMovingImage::Init(pIni, pszSection))
        return 0;
    // Saved because Show and Hide overwrite m_nOffsetX and m_nOffsetY for each slide.
    m_nEndOffsetX = m_nOffsetX;
    m_nEndOffsetY = m_nOffsetY;
    int x = m_nStartX, y = m_nStartY;
    pIni->GetInteger2(pszSection, "StartPos", &x, &y);
    m_nStartOffsetX = x - m_nStartX;
    m_nStartOffsetY = y - m_nStartY;
    m_uFlags &= ~WND_S_VISIBLE;
    return 1;
}

void KWndShowAnimate::OnAnimateEnd()
{
}

void KWndShowAnimate::Show()
{
    // At rest or sliding in, the slide is not restarted; a window sliding out starts again from
    // its start offset.
    if (IsVisible() && m_nAnimStep <= 0)
        OnAnimateEnd();
    else
    {
        KWndWindow::Show();
        if (m_nStartOffsetX == 0 && m_nStartOffsetY == 0)
        {
            m_nAnimStep = 0;
            m_nOffsetX = m_nOffsetY = 0;
            SetPosition(m_nStartX, m_nStartY);
            OnAnimateEnd();
        }
        else
        {
            m_nAnimStep = -g_nShowAnimateStep;
            m_nOffsetX = m_nStartOffsetX;
            m_nOffsetY = m_nStartOffsetY;
            MoveTo(g_nShowAnimateTotal);
        }
    }
    m_uLastStepTime = g_GetUiTickCount();
}

void KWndShowAnimate::Hide()
{
    if (IsVisible() && m_nAnimStep <= 0)
    {
        if (m_nEndOffsetX == 0 && m_nEndOffsetY == 0)
        {
            m_nAnimStep = 0;
            KWndWindow::Hide();
            SetPosition(m_nStartX, m_nStartY);
        }
        else
        {
            m_nAnimStep = g_nShowAnimateStep;
            m_nOffsetX = m_nEndOffsetX;
            m_nOffsetY = m_nEndOffsetY;
            MoveTo(0);
        }
    }
    m_uLastStepTime = g_GetUiTickCount();
}

void KWndShowAnimate::PaintWindow()
{
    if (m_nAnimStep != 0)
    {
        bool bEnded = false;
        int nFinal = 0;
        while (!bEnded && g_CheckInterval(g_nShowAnimateInterval, &m_uLastStepTime))
        {
            const int v = m_nStep + m_nAnimStep;
            if (m_nAnimStep > 0 && v >= g_nShowAnimateTotal)
            {
                bEnded = true;
                nFinal = g_nShowAnimateTotal;
                m_nAnimStep = 0;
                // The base Hide, since this class's own would find a visible window with no step
                // and start another slide out.
                KWndWindow::Hide();
            }
            else if (m_nAnimStep < 0 && v <= 0)
            {
                bEnded = true;
                nFinal = 0;
                m_nAnimStep = 0;
            }
            else
                MoveTo(v);
        }
        if (bEnded)
        {
            // The final position is set first, so OnAnimateEnd finds the window in place.
            MoveTo(nFinal);
            OnAnimateEnd();
        }
    }
    KWndImage::PaintWindow();
}
