#pragma once

// The screen blend of light sprites for the life of a scope: stage 1 multiplies the colour by its
// own alpha and the target takes c x a + dest x (1 - c x a), so that a light brightens what lies
// under it and its black stays clear. Other sprites leave the states alone.
#include <d3d9.h>

class KPremultipliedBlendScope
{
public:
    KPremultipliedBlendScope(IDirect3DDevice9* pDevice, bool bLightSprite);
    ~KPremultipliedBlendScope();
    KPremultipliedBlendScope(const KPremultipliedBlendScope&) = delete;
    KPremultipliedBlendScope& operator=(const KPremultipliedBlendScope&) = delete;

private:
    IDirect3DDevice9* m_pDevice;           // null: nothing was changed
    DWORD m_uSourceBlend;
    DWORD m_uDestinationBlend;
    DWORD m_Stage1[5];                     // colour op and arguments, alpha op and argument
};
