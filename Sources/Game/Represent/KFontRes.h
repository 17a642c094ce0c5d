#pragma once

// A Direct3D font's glyphs and its atlas: a square A4R4G4B4 texture of one level in the managed
// pool, which outlives device resets, cut into cells of the glyph box and one spare column and row.
// Glyphs are written into their cells as the cell cache hands cells out: body texels white of
// alpha 15, border texels white of alpha 14 (or clear on a device that cannot tell them apart).
#include <d3d9.h>

#include "KFontGlyphTable.h"
#include "KMRU.h"

class KFontRes
{
public:
    KFontRes();
    virtual ~KFontRes();

    // Releases what it held, then reads the font file and makes its atlas on the device, up to
    // 512 texels a side; false (holding nothing) when either fails.
    bool Load(const char* pszFile, IDirect3DDevice9* pDevice);
    void Release();
    // Decodes the glyphs of the pairs into their cells.
    void UploadGlyphs(const KMRUPair* pPairs, int nCount, bool bBorderTexels);
    bool HasGlyph(unsigned char uCode) const { return m_Glyphs.GetGlyph(uCode) != nullptr; }

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetCellsPerRow() const { return m_nCellsPerRow; }
    int GetCellCount() const { return m_nCellCount; }
    int GetTextureSide() const { return m_nTextureSide; }
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }

private:
    void DecodeGlyph(const unsigned char* pRuns, unsigned char* pCell, int nPitch, bool bBorderTexels) const;

    KFontGlyphTable m_Glyphs;
    int m_nWidth;
    int m_nHeight;
    int m_nCellsPerRow;
    int m_nCellCount;
    int m_nTextureSide;
    IDirect3DTexture9* m_pTexture;

    KFontRes(const KFontRes&) = delete;
    KFontRes& operator=(const KFontRes&) = delete;
};

// Reads a device's capabilities for the fonts: its largest texture and its alpha comparisons.
// Tests put a stand-in here.
extern HRESULT (*g_pfnFontDeviceCaps)(IDirect3DDevice9* pDevice, D3DCAPS9* pCaps);
