/*
 * Puts the light-sprite blend on a Direct3D 9 device in the constructor and the old states back in
 * the destructor, both walking the one table of stage 1 states.
 */
#include "KPremultipliedBlendScope.h"

namespace
{
const struct
{
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
} kStage1[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE},
    {D3DTSS_COLORARG1, D3DTA_CURRENT},
    {D3DTSS_COLORARG2, D3DTA_CURRENT | D3DTA_ALPHAREPLICATE},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
    {D3DTSS_ALPHAARG1, D3DTA_CURRENT},
};
}

KPremultipliedBlendScope::KPremultipliedBlendScope(IDirect3DDevice9* pDevice, bool bLightSprite)
    : m_pDevice(bLightSprite ? pDevice : nullptr), m_uSourceBlend(0), m_uDestinationBlend(0), m_Stage1()
{
    if (!m_pDevice)
        return;
    m_pDevice->GetRenderState(D3DRS_SRCBLEND, &m_uSourceBlend);
    m_pDevice->GetRenderState(D3DRS_DESTBLEND, &m_uDestinationBlend);
    // The 5 here must match the rows of kStage1 and the length of m_Stage1; each old value is read
    // before it is overwritten.
    for (int i = 0; i < 5; ++i)
    {
        m_pDevice->GetTextureStageState(1, kStage1[i].state, &m_Stage1[i]);
        m_pDevice->SetTextureStageState(1, kStage1[i].state, kStage1[i].value);
    }
    // With c 0.8, a 0.5 and dest 0.5 the target gets 0.4 + 0.5 x 0.6 = 0.7.
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
}

KPremultipliedBlendScope::~KPremultipliedBlendScope()
{
    if (!m_pDevice)
        return;
    for (int i = 0; i < 5; ++i)
        m_pDevice->SetTextureStageState(1, kStage1[i].state, m_Stage1[i]);
    m_pDevice->SetRenderState(D3DRS_SRCBLEND, m_uSourceBlend);
    m_pDevice->SetRenderState(D3DRS_DESTBLEND, m_uDestinationBlend);
}
