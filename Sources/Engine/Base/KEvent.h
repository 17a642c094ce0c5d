#pragma once

#include <windows.h>

#include "EngineApi.h"

// An unnamed auto-reset event, created not signalled.
class ENGINE_API KEvent
{
public:
    KEvent();
    ~KEvent();

    void Signal();
    void Wait();
    bool TimedWait(long ms);

private:
    HANDLE m_hEvent;

    KEvent(const KEvent&) = delete;
    KEvent& operator=(const KEvent&) = delete;
};
