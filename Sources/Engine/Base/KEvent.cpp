/*
 * Wraps a Win32 event that releases one waiter per signal; without a handle, Signal and Wait do
 * nothing.
 */
#include "KEvent.h"

#include "Diagnostics.h"

KEvent::KEvent() : m_hEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    if (!m_hEvent)
        g_DebugLog("KEvent::KEvent(): CreateEvent() failed!");
}

KEvent::~KEvent()
{
    if (m_hEvent)
        CloseHandle(m_hEvent);
}

void KEvent::Signal()
{
    if (m_hEvent)
        SetEvent(m_hEvent);
}

void KEvent::Wait()
{
    if (m_hEvent)
        WaitForSingleObject(m_hEvent, INFINITE);
}

// False on a timeout, or at once when there is no event.
bool KEvent::TimedWait(long ms)
{
    if (!m_hEvent)
        return false;
    return WaitForSingleObject(m_hEvent, static_cast<DWORD>(ms)) != WAIT_TIMEOUT;
}
