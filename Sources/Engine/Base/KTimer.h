#pragma once

#include "EngineApi.h"

// Elapsed time and frame rate on the high-resolution performance counter; times in milliseconds.
class ENGINE_API KTimer
{
public:
    KTimer();

    void          Start();
    void          Stop();
    unsigned long GetElapse();
    unsigned long GetInterval();
    unsigned long GetElapseFrequency();
    int           Passed(int ms);
    int           GetFPS(int* fps);

private:
    unsigned long ToMilliseconds(long long ticks) const;

    long long m_nFrequency;
    long long m_nStartCount;
    long long m_nStopCount;
    int       m_nFrameCount;
};
