/*
 * Forwards to a Win32 critical section; each Lock by a thread needs its own Unlock.
 */
#include "KMutex.h"

KMutex::KMutex()
{
    InitializeCriticalSection(&m_CriticalSection);
}

KMutex::~KMutex()
{
    DeleteCriticalSection(&m_CriticalSection);
}

void KMutex::Lock()
{
    EnterCriticalSection(&m_CriticalSection);
}

void KMutex::Unlock()
{
    LeaveCriticalSection(&m_CriticalSection);
}
