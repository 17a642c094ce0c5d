/*
 * Declares a non-copyable thread object whose handle, procedure and argument are shared by its
 * control calls and the thread's entry function.
 */
#pragma once

#include <windows.h>

#include "EngineApi.h"

typedef void (*KThreadProc)(void* argument);

// One worker thread running a procedure; controlled from its owner's thread.
class ENGINE_API KThread
{
public:
    KThread();
    ~KThread();

    // Returns 0 for a null procedure, a thread still running or a failed start.
    int  Create(KThreadProc procedure, void* argument);
    int  IsRunning();
    void WaitForExit();
    void Destroy();
    void Suspend();
    void Resume();
    int  GetPriority();
    int  SetPriority(int priority);

private:
    static unsigned __stdcall ThreadEntry(void* self);

    HANDLE        m_hThread;
    unsigned long m_uThreadId;
    KThreadProc   m_pfnProcedure;
    void*         m_pArgument;

    KThread(const KThread&) = delete;
    KThread& operator=(const KThread&) = delete;
};
