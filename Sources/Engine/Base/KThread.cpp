/*
 * Runs a procedure on its own thread and steers it through one Windows handle. Create stores the
 * procedure and argument in the object, and ThreadEntry reads them back on the new thread. The
 * handle stays valid after the thread ends, so a set handle does not mean a running thread.
 */
#include "KThread.h"

#include <process.h>

KThread::KThread() : m_hThread(nullptr), m_uThreadId(0), m_pfnProcedure(nullptr), m_pArgument(nullptr) {}

KThread::~KThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
}

unsigned __stdcall KThread::ThreadEntry(void* self)
{
    KThread* thread = static_cast<KThread*>(self);
    thread->m_pfnProcedure(thread->m_pArgument);
    return 0;
}

int KThread::Create(KThreadProc procedure, void* argument)
{
    if (!procedure)
        return 0;
    if (m_hThread)
    {
        if (IsRunning())
            return 0;
        // The old thread has ended, but its handle must be closed before the member is
        // overwritten.
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    // Set before the start, because ThreadEntry may run before _beginthreadex returns.
    m_pfnProcedure = procedure;
    m_pArgument    = argument;
    unsigned threadId = 0;
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &KThread::ThreadEntry, this, 0, &threadId));
    m_uThreadId = threadId;
    return m_hThread ? 1 : 0;
}

int KThread::IsRunning()
{
    // The zero timeout polls without blocking; a suspended thread also counts as running.
    return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

void KThread::WaitForExit()
{
    if (m_hThread)
        WaitForSingleObject(m_hThread, INFINITE);
}

void KThread::Destroy()
{
    if (m_hThread)
        TerminateThread(m_hThread, 0);
}

void KThread::Suspend()
{
    if (m_hThread)
        SuspendThread(m_hThread);
}

void KThread::Resume()
{
    if (m_hThread)
        ResumeThread(m_hThread);
}

int KThread::GetPriority()
{
    return m_hThread ? GetThreadPriority(m_hThread) : THREAD_PRIORITY_ERROR_RETURN;
}

int KThread::SetPriority(int priority)
{
    return m_hThread ? SetThreadPriority(m_hThread, priority) : 0;
}
