#pragma once

#include "KEvent.h"
#include "KMutex.h"
#include "KNodeList.h"

// A node list shared between threads: callers lock around each list operation and signal the
// event when they add nodes for a waiting thread.
class ENGINE_API KSafeList : public KNodeList
{
public:
    KSafeList();
    virtual ~KSafeList();

    void Lock() { m_Mutex.Lock(); }
    void Unlock() { m_Mutex.Unlock(); }
    void SignalEvent() { m_Event.Signal(); }
    void WaitEvent() { m_Event.Wait(); }
    void TimedWaitEvent(long ms) { m_Event.TimedWait(ms); }

private:
    KMutex m_Mutex;
    KEvent m_Event;
};
