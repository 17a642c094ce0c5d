/*
 * Turns the frame timer's milliseconds into what the main loop does next: logic frames to run, a
 * paint or none, and a time to sleep. Time is divided into numbered slots counted from the timer's
 * start, so rounding does not add up over a long run. PaintDue records the limit and the slot
 * taken and Wait reads both, so PaintDue comes first in a pass.
 */
#include "KFramePacer.h"

#include "KRenderFpsConfig.h"

unsigned g_LogicFramesDue(unsigned long uElapsedMs)
{
    // Multiplied in 64 bits, since 18 times the milliseconds passes 32 bits after some 66 hours;
    // 55 ms gives 0 frames, 56 ms gives 1.
    return unsigned(static_cast<unsigned long long>(uElapsedMs) * LOGIC_FRAMES_PER_SECOND / 1000);
}

unsigned g_NextLogicFrame(unsigned uCounter, unsigned uDue)
{
    // From counter 10, 1810 due steps to 11, while 1811 due jumps to 1811.
    if (static_cast<unsigned long long>(uCounter) + LOGIC_BACKLOG_LIMIT < uDue)
        return uDue;
    return uCounter + 1;
}

int g_WindowPaintState(bool bVisible, bool bMinimised, bool bForeground)
{
    if (!bVisible || bMinimised)
        return WPS_HIDDEN;
    return bForeground ? WPS_FOREGROUND : WPS_BACKGROUND;
}

KFrameLimits g_FrameLimitsOf(const KRenderFpsConfig& config)
{
    return {{config.nFps[RFK_TARGET], config.nFps[RFK_BACKGROUND], config.nFps[RFK_MINIMIZED]}};
}

KFrameLimits g_ReadFrameLimits(const char* pszConfigFile)
{
    KRenderFpsConfig config = {};
    config.SetPath(pszConfigFile);
    return g_FrameLimitsOf(config);
}

unsigned KFramePacer::Slot(unsigned long uElapsedMs) const
{
    return unsigned(static_cast<unsigned long long>(uElapsedMs) * unsigned(m_nLimit) / 1000);
}

bool KFramePacer::PaintDue(int nState, unsigned long uElapsedMs)
{
    const int nLimit = nState >= 0 && nState < WPS_COUNT ? m_Limits.nPerState[nState] : 0;
    if (nState != m_nState || nLimit != m_nLimit)
    {
        m_nState = nState;
        m_nLimit = nLimit;
        // Slot numbers under two different limits cannot be compared, so the last paint is
        // forgotten.
        m_bPainted = false;
    }
    if (m_nLimit == 0)
        return false;
    const unsigned uSlot = Slot(uElapsedMs);
    if (m_bPainted && uSlot == m_uLastSlot)
        return false;
    m_uLastSlot = uSlot;
    m_bPainted = true;
    return true;
}

unsigned KFramePacer::Wait(unsigned uLogicCounter, unsigned long uElapsedMs) const
{
    // The next frame's start rounded up: ceil((counter + 1) * 1000 / 18).
    const unsigned long long uNextFrame =
        (static_cast<unsigned long long>(uLogicCounter) * 1000 + 1000 + LOGIC_FRAMES_PER_SECOND - 1) /
        LOGIC_FRAMES_PER_SECOND;
    unsigned long long uWait = uNextFrame > uElapsedMs ? uNextFrame - uElapsedMs : 0;
    if (m_nLimit != 0)
    {
        unsigned long long uWaitPaint = 0;
        const unsigned uSlot = Slot(uElapsedMs);
        if (m_bPainted && uSlot == m_uLastSlot)
        {
            // Rounded up like the frame start: at 60 a second slot 0 ends at 1059 / 60 = 17 ms,
            // where Slot first gives 1.
            const unsigned long long uNextSlot =
                (static_cast<unsigned long long>(uSlot) * 1000 + unsigned(m_nLimit) + 999) / unsigned(m_nLimit);
            uWaitPaint = uNextSlot > uElapsedMs ? uNextSlot - uElapsedMs : 0;
        }
        if (uWaitPaint < uWait)
            uWait = uWaitPaint;
    }
    return unsigned(uWait < LOOP_WAIT_LIMIT_MS ? uWait : LOOP_WAIT_LIMIT_MS);
}
