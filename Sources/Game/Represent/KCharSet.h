#pragma once

// A Direct3D font's glyphs as texture rectangles of its atlas: each batch of codes is given the
// cells the cell cache holds for them, and the glyphs of codes new to the atlas are written first.
#include <d3d9.h>

#include "KFontRes.h"
#include "KMRU.h"

// Where a glyph lies in the atlas, in texture coordinates.
struct KGlyphRect
{
    float u0, v0, u1, v1;
};

const int FONT_BATCH_SIZE = 64;          // characters mapped and drawn at once

class KCharSet
{
public:
    KCharSet();
    virtual ~KCharSet();

    bool Load(const char* pszFile, IDirect3DDevice9* pDevice);
    // The rectangles of nCount codes (at most FONT_BATCH_SIZE are taken) of a loaded set; glyphs
    // new to the atlas get border texels when bBorderTexels is set.
    void MapText(const unsigned char* pCodes, int nCount, KGlyphRect* pRects, bool bBorderTexels);
    void Terminate();
    bool HasGlyph(unsigned char uCode) const { return m_Res.HasGlyph(uCode); }

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetCellCount() const { return m_nCellCount; }
    IDirect3DTexture9* GetTexture() const { return m_Res.GetTexture(); }

private:
    int m_nWidth;
    int m_nHeight;
    int m_nCellsPerRow;
    int m_nCellCount;
    float m_fGlyphU, m_fGlyphV;          // the glyph box
    float m_fCellU, m_fCellV;            // the cell pitch, one texel more
    KFontRes m_Res;
    KMRU m_Cells;

    KCharSet(const KCharSet&) = delete;
    KCharSet& operator=(const KCharSet&) = delete;
};
