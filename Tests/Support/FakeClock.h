#pragma once

// Stands in for a clock seam (a global pointer to a function that returns milliseconds, such as
// the logic's g_pfnFrameClock) while it lives, and puts the real clock back at the end. One fake
// per seam at a time; the seam is a template argument so that fakes of different seams can live
// side by side.
//
//   tq::FakeClock<&g_pfnFrameClock> clock(1000);
//   clock.Advance(350);   // the code under test now reads 1350
namespace tq
{
template <unsigned (**Seam)()>
class FakeClock
{
public:
    explicit FakeClock(unsigned uStart = 0) : m_pfnReal(*Seam)
    {
        s_uNow = uStart;
        *Seam = &Read;
    }
    ~FakeClock() { *Seam = m_pfnReal; }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Set(unsigned uNow) { s_uNow = uNow; }
    void Advance(unsigned uMs) { s_uNow += uMs; }   // wraps like the real timer
    unsigned Now() const { return s_uNow; }

private:
    static unsigned Read() { return s_uNow; }

    unsigned (*m_pfnReal)();
    static inline unsigned s_uNow = 0;
};
}
