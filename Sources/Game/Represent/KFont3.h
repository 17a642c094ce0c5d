#pragma once

// The Direct3D renderer's font: each character a textured quad cut from the font's glyph atlas,
// drawn in batches from memory, border and body told apart by the alpha test in two passes. All
// Direct3D fonts share one device, bound by the first font that is bound and let go by the last,
// and the alpha test that the device's comparisons allow. Colours are ARGB; a colour of alpha 0
// is taken as opaque.
#include <d3d9.h>

#include "KCharSet.h"
#include "KFontBase.h"

class KFont3 : public KFontBase
{
public:
    KFont3();

    // The device is the IDirect3DDevice9 to draw on.
    bool Init(void* pDevice) override;
    bool Load(const char* pszFontFile) override;
    void Terminate() override;
    void SetBorderColor(unsigned uColour) override;
    void DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth) override;

    // Its state blocks go while the device is lost and are recorded again after the reset; the
    // atlas stays. False when the font is bound to no device.
    void ReleaseDeviceObjects();
    bool RestoreDeviceObjects();

private:
    ~KFont3() override;

    KCharSet m_CharSet;
    float m_fFontWidth;
    float m_fFontHeight;
    IDirect3DTexture9* m_pTexture;             // the atlas, owned by m_CharSet
    IDirect3DStateBlock9* m_pSavedState;       // the device's states around a text
    IDirect3DStateBlock9* m_pFontState;        // the states texts are drawn in
    bool m_bBound;                             // holds a share of the bound device
};
