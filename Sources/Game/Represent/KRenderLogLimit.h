#pragma once

// A render-log site that writes at most one line per period: the first event always, then none
// until the period has passed.
class KRenderLogLimit
{
public:
    explicit KRenderLogLimit(unsigned long uPeriodMs = 5000) : m_uPeriodMs(uPeriodMs) {}

    // True when a line may be written now (and the period starts again); only while the render
    // log is on.
    bool Due();

private:
    unsigned long m_uPeriodMs;
    unsigned long m_uLast = 0;
    bool m_bWritten = false;
};
