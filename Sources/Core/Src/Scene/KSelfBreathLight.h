#pragma once

#include "KLightBase.h"

// A map light that pulses like a flame: its radius swings between two values over a period.
class KSelfBreathLight : public KLightBase
{
public:
    void Breathe(unsigned uNow) override;

    float    m_fMinRadius = 0;
    float    m_fMaxRadius = 0;
    float    m_fCurrentRadius = 0;
    float    m_fPeriod = 1;          // milliseconds
    int      m_nDirection = 1;       // +1 growing, -1 shrinking
    unsigned m_uLastTime = 0;        // milliseconds
};
