#pragma once

#include <windows.h>

namespace Tessnet::Win32
{
// A recursive Win32 lock; Owner holds it for one scope.
class CCriticalSection
{
public:
    enum : DWORD
    {
        kSpinCount = 4000,
    };

    // A thread that finds the lock taken spins a little before it sleeps: a thread that takes the
    // lock again right after leaving it would otherwise keep a sleeping one out for long.
    CCriticalSection() { InitializeCriticalSectionAndSpinCount(&m_section, kSpinCount); }
    ~CCriticalSection() { DeleteCriticalSection(&m_section); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&m_section); }
    void Leave() { LeaveCriticalSection(&m_section); }

    class Owner
    {
    public:
        explicit Owner(CCriticalSection& lock) : m_lock(lock) { m_lock.Enter(); }
        ~Owner() { m_lock.Leave(); }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

    private:
        CCriticalSection& m_lock;
    };

private:
    CRITICAL_SECTION m_section;
};
}
