#pragma once

// Stands in for a cooperative-level seam (a global pointer to a function that asks a Direct3D
// device whether it can draw, such as the renderer's g_pfnTestCooperativeLevel) while it lives, and
// puts the real one back at the end: the answers queued are given in order, then the device's own.
// A device loss cannot be provoked under Wine; this is how tests lose one.
//
//   tq::FakeCooperativeLevel<&g_pfnTestCooperativeLevel> level;
//   level.Queue(D3DERR_DEVICELOST);     // the next question is answered "lost"
#include <d3d9.h>

#include <deque>

namespace tq
{
template <HRESULT (**Seam)(IDirect3DDevice9*)>
class FakeCooperativeLevel
{
public:
    FakeCooperativeLevel() : m_pfnReal(*Seam)
    {
        s_pfnReal = m_pfnReal;
        s_Answers.clear();
        *Seam = &Ask;
    }
    ~FakeCooperativeLevel() { *Seam = m_pfnReal; }
    FakeCooperativeLevel(const FakeCooperativeLevel&) = delete;
    FakeCooperativeLevel& operator=(const FakeCooperativeLevel&) = delete;

    void Queue(HRESULT hr) { s_Answers.push_back(hr); }
    // Answers not given yet.
    size_t Pending() const { return s_Answers.size(); }

private:
    static HRESULT Ask(IDirect3DDevice9* pDevice)
    {
        if (s_Answers.empty())
            return s_pfnReal(pDevice);
        const HRESULT hr = s_Answers.front();
        s_Answers.pop_front();
        return hr;
    }

    HRESULT (*m_pfnReal)(IDirect3DDevice9*);
    static inline HRESULT (*s_pfnReal)(IDirect3DDevice9*) = nullptr;
    static inline std::deque<HRESULT> s_Answers;
};
}
