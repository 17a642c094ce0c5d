/*
 * Measures time as differences between performance-counter readings. Start sets the origin for all
 * the measurements, and Passed and GetFPS move it themselves, so using both on one timer disturbs
 * their periods. GetInterval needs Start and then Stop before it.
 */
#include "KTimer.h"

#include <windows.h>

namespace
{
long long Now()
{
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}
}

KTimer::KTimer() : m_nFrequency(0x0C800000), m_nStartCount(0), m_nStopCount(0), m_nFrameCount(0)
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
        m_nFrequency = frequency.QuadPart;
}

unsigned long KTimer::ToMilliseconds(long long ticks) const
{
    // Multiplying first keeps short times: 25000 ticks at 10000000 per second give 2 ms, where
    // dividing first would give 0.
    return static_cast<unsigned long>(ticks * 1000 / m_nFrequency);
}

void KTimer::Start()
{
    m_nStartCount = Now();
}

void KTimer::Stop()
{
    m_nStopCount = Now();
}

unsigned long KTimer::GetElapse()
{
    return ToMilliseconds(Now() - m_nStartCount);
}

unsigned long KTimer::GetInterval()
{
    return ToMilliseconds(m_nStopCount - m_nStartCount);
}

unsigned long KTimer::GetElapseFrequency()
{
    // Raw ticks, not milliseconds; the unsigned subtraction stays right across one wrap of the
    // truncated counter.
    return static_cast<unsigned long>(static_cast<unsigned long>(Now()) - static_cast<unsigned long>(m_nStartCount));
}

int KTimer::Passed(int ms)
{
    // A zero or negative ms passes at once and restarts the timer.
    if (ms > 0 && GetElapse() < static_cast<unsigned long>(ms))
        return 0;
    Start();
    return 1;
}

int KTimer::GetFPS(int* fps)
{
    if (GetElapse() < 1000)
    {
        ++m_nFrameCount;
        return 0;
    }
    if (fps)
        *fps = m_nFrameCount;
    m_nFrameCount = 0;
    Start();
    return 1;
}
