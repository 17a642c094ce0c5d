#pragma once

#include <windows.h>

namespace Tessnet::Win32
{
// A recursive Win32 lock; Owner holds it for one scope.
class CCriticalSection
{
public:
    CCriticalSection() { InitializeCriticalSection(&m_section); }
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
