#pragma once

// Tables of Direct3D device states, as the renderer's baselines and the fonts' state blocks list
// them, and setting a table on a device.
#include <d3d9.h>

#include <cstddef>

struct KRenderStateValue
{
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct KStageStateValue
{
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

// Stage 0 gives the texture times the diffuse colour, in colour and in alpha; stage 1 is off.
inline constexpr KStageStateValue g_ModulatedStages[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},
    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
    {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

template <size_t N>
void g_SetRenderStates(IDirect3DDevice9* pDevice, const KRenderStateValue (&states)[N])
{
    for (const KRenderStateValue& s : states)
        pDevice->SetRenderState(s.state, s.value);
}

template <size_t N>
void g_SetStageStates(IDirect3DDevice9* pDevice, const KStageStateValue (&states)[N])
{
    for (const KStageStateValue& s : states)
        pDevice->SetTextureStageState(s.stage, s.state, s.value);
}
