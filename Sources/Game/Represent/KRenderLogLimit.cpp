/*
 * Times a log site's period by GetTickCount; the unsigned difference stays right when the counter
 * wraps.
 */
#include "KRenderLogLimit.h"

#include <windows.h>

#include "RenderLog.h"

bool KRenderLogLimit::Due()
{
    if (!g_IsRenderDiagEnabled())
        return false;
    const unsigned long uNow = GetTickCount();
    if (m_bWritten && uNow - m_uLast < m_uPeriodMs)
        return false;
    m_bWritten = true;
    m_uLast = uNow;
    return true;
}
