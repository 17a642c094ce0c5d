#pragma once

// Holds a critical section for the life of a scope, so every way out of a cache operation leaves it.
#include <windows.h>

class KCriticalHold
{
public:
    explicit KCriticalHold(CRITICAL_SECTION& lock) : m_Lock(lock) { EnterCriticalSection(&m_Lock); }
    ~KCriticalHold() { LeaveCriticalSection(&m_Lock); }
    KCriticalHold(const KCriticalHold&) = delete;
    KCriticalHold& operator=(const KCriticalHold&) = delete;

private:
    CRITICAL_SECTION& m_Lock;
};
