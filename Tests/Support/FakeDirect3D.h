#pragma once

// Stands in for a Direct3D creation seam (a global pointer to a function that makes the Direct3D 9
// object, such as the renderer's g_pfnDirect3DCreate9) while it lives, and puts the real one back at
// the end. The objects it hands out show one adapter with a display of the test's own: its desktop
// mode, the full-screen modes it lists and the formats whose hardware device check passes (the
// reference device passes none, as on a machine without one). Capabilities and devices come from
// the real object.
//
//   tq::Direct3DScript script;
//   script.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
//   script.modes = {{800, 600, 60, D3DFMT_R5G6B5}, {800, 600, 75, D3DFMT_R5G6B5}};
//   tq::FakeDirect3D<&g_pfnDirect3DCreate9> direct3d(script);
#include <d3d9.h>

#include <vector>

namespace tq
{
struct Direct3DScript
{
    D3DDISPLAYMODE desktop = {};
    std::vector<D3DDISPLAYMODE> modes;       // in the order the adapter lists them, any formats
    std::vector<D3DFORMAT> usable;           // formats the hardware device check passes
};

// A Direct3D 9 object over the real one, answering from a script.
IDirect3D9* MakeScriptedDirect3D(IDirect3D9* pReal, const Direct3DScript& script);

template <IDirect3D9* (**Seam)(UINT)>
class FakeDirect3D
{
public:
    explicit FakeDirect3D(const Direct3DScript& script) : m_pfnReal(*Seam)
    {
        s_Script = script;
        s_pfnReal = m_pfnReal;
        *Seam = &Create;
    }
    ~FakeDirect3D() { *Seam = m_pfnReal; }
    FakeDirect3D(const FakeDirect3D&) = delete;
    FakeDirect3D& operator=(const FakeDirect3D&) = delete;

private:
    static IDirect3D9* Create(UINT uSdkVersion)
    {
        IDirect3D9* pReal = s_pfnReal(uSdkVersion);
        return pReal ? MakeScriptedDirect3D(pReal, s_Script) : nullptr;
    }

    IDirect3D9* (*m_pfnReal)(UINT);
    static inline IDirect3D9* (*s_pfnReal)(UINT) = nullptr;
    static inline Direct3DScript s_Script;
};
}
