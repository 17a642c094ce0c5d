#pragma once

// Stands in for a key-state seam (a global pointer to a function of a virtual-key code that
// returns a SHORT-like state, top bit set while the key is down, as GetKeyState does) while it
// lives, and puts the real one back at the end. Every key starts up.
//
//   tq::FakeKeyState<&g_pfnKeyState> keys;
//   keys.Press(VK_MENU);    // the code under test now sees Alt held
#include <set>

namespace tq
{
template <short (**Seam)(int)>
class FakeKeyState
{
public:
    FakeKeyState() : m_pfnReal(*Seam)
    {
        s_Down.clear();
        *Seam = &Read;
    }
    ~FakeKeyState() { *Seam = m_pfnReal; }
    FakeKeyState(const FakeKeyState&) = delete;
    FakeKeyState& operator=(const FakeKeyState&) = delete;

    void Press(int nKey) { s_Down.insert(nKey); }
    void Lift(int nKey) { s_Down.erase(nKey); }

private:
    static short Read(int nKey) { return s_Down.count(nKey) ? short(0x8000) : short(0); }

    short (*m_pfnReal)(int);
    static inline std::set<int> s_Down;
};
}
