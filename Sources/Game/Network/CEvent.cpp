/*
 * Wraps a Win32 event and turns failing calls into CWin32Exception. Create has to come before Set,
 * Reset or Wait, as the handle is null until then.
 */
#include "CEvent.h"

#include "CWin32Exception.h"

namespace Tessnet::Win32
{
CEvent::~CEvent()
{
    if (m_event)
        CloseHandle(m_event);
}

void CEvent::Create(SECURITY_ATTRIBUTES* security, bool manualReset, bool initialState, const char* name)
{
    HANDLE event = CreateEventA(security, manualReset, initialState, name);
    // The old handle is closed only after the new one exists, so a failed Create leaves the
    // previous event in use.
    if (!event)
        throw CWin32Exception("CEvent::Create()", GetLastError());
    if (m_event)
        CloseHandle(m_event);
    m_event = event;
}

void CEvent::Set()
{
    if (!SetEvent(m_event))
        throw CWin32Exception("CEvent::Set()", GetLastError());
}

void CEvent::Reset()
{
    if (!ResetEvent(m_event))
        throw CWin32Exception("CEvent::Reset()", GetLastError());
}

bool CEvent::Wait(DWORD milliseconds) const
{
    switch (WaitForSingleObject(m_event, milliseconds))
    {
    case WAIT_OBJECT_0:
        return true;
    case WAIT_TIMEOUT:
        return false;
    // Anything but signalled or timed out, such as WAIT_FAILED, is an error and not a plain false.
    default:
        throw CWin32Exception("CEvent::Wait() - WaitForSingleObject", GetLastError());
    }
}
}
