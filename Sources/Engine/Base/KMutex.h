#pragma once

#include <windows.h>

#include "EngineApi.h"

// A critical section; recursive for the thread that holds it.
class ENGINE_API KMutex
{
public:
    KMutex();
    ~KMutex();

    void Lock();
    void Unlock();

private:
    CRITICAL_SECTION m_CriticalSection;

    KMutex(const KMutex&) = delete;
    KMutex& operator=(const KMutex&) = delete;
};
