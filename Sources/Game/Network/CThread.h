#pragma once

#include <windows.h>

namespace Tessnet::Win32
{
// A thread that runs the derived class's Run once; it can be started once.
class CThread
{
public:
    CThread() = default;
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    void Start();
    // Waits for the end of the thread; returns at once when it was never started.
    void Wait() const;

protected:
    virtual int Run() = 0;

private:
    static unsigned __stdcall ThreadFunction(void* self);

    HANDLE m_thread = nullptr;
};
}
