/*
 * Runs one overridable body on its own system thread. Start passes the object to the static
 * ThreadFunction, which calls Run, and Wait blocks on the handle that Start kept. The object must
 * outlive the thread, since Run is called through it.
 */
#include "CThread.h"

#include "CException.h"
#include "CWin32Exception.h"

#include <process.h>


namespace Tessnet::Win32
{
CThread::~CThread()
{
    if (m_thread)
        CloseHandle(m_thread);
}

void CThread::Start()
{
    if (m_thread)
        throw CException("CThread::Start()", "Thread already running - you can only call Start() once!");
    uintptr_t thread = _beginthreadex(nullptr, 0, &CThread::ThreadFunction, this, 0, nullptr);
    if (thread == 0)
        throw CWin32Exception("CThread::Start() - _beginthreadex", GetLastError());
    // Set only after success, so a Start that failed can be tried again.
    m_thread = reinterpret_cast<HANDLE>(thread);
}

void CThread::Wait() const
{
    if (!m_thread)
        return;
    switch (WaitForSingleObject(m_thread, INFINITE))
    {
    case WAIT_OBJECT_0:
        return;
    case WAIT_TIMEOUT:
        throw CException("CThread::Wait()", "Unexpected timeout on infinite wait");
    default:
        throw CWin32Exception("CThread::Wait() - WaitForSingleObject", GetLastError());
    }
}

unsigned __stdcall CThread::ThreadFunction(void* self)
{
    // Nothing thrown by the body may end the process; the thread just ends.
    try
    {
        return static_cast<unsigned>(static_cast<CThread*>(self)->Run());
    }
    catch (...)
    {
        return 0;
    }
}
}
