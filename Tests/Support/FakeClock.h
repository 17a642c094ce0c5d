#pragma once

// Stands in for a clock seam (a global pointer to a function that returns the time, such as the
// logic's g_pfnFrameClock in milliseconds or a 64-bit counter in microseconds) while it lives, and
// puts the real clock back at the end. One fake per seam at a time; the seam is a template argument
// so that fakes of different seams can live side by side, and its result type is the fake's.
//
//   tq::FakeClock<&g_pfnFrameClock> clock(1000);
//   clock.Advance(350);   // the code under test now reads 1350
#include <type_traits>

namespace tq
{
template <auto Seam>
class FakeClock
{
public:
    using Time = decltype((*Seam)());
    static_assert(std::is_unsigned<Time>::value, "a clock seam returns an unsigned time");

    explicit FakeClock(Time uStart = 0) : m_pfnReal(*Seam)
    {
        s_uNow = uStart;
        *Seam = &Read;
    }
    ~FakeClock() { *Seam = m_pfnReal; }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Set(Time uNow) { s_uNow = uNow; }
    void Advance(Time uBy) { s_uNow += uBy; }   // wraps like the real timer
    Time Now() const { return s_uNow; }

private:
    static Time Read() { return s_uNow; }

    Time (*m_pfnReal)();
    static inline Time s_uNow = 0;
};
}
