/*
 * Turns character codes into texture rectangles. Load takes the sizes from the font resource and
 * scales them by the texture side; MapText then gets a cell for each code from the cache, computes
 * its rectangle and passes the newly placed glyphs on for upload. Load must have succeeded before
 * MapText, which divides by m_nCellsPerRow, zero until then.
 */
#include "KCharSet.h"

#include <cstdint>

KCharSet::KCharSet()
    : m_nWidth(0),
      m_nHeight(0),
      m_nCellsPerRow(0),
      m_nCellCount(0),
      m_fGlyphU(0.0f),
      m_fGlyphV(0.0f),
      m_fCellU(0.0f),
      m_fCellV(0.0f)
{
}

KCharSet::~KCharSet()
{
    Terminate();
}

bool KCharSet::Load(const char* pszFile, IDirect3DDevice9* pDevice)
{
    if (!m_Res.Load(pszFile, pDevice))
        return false;
    m_nWidth = m_Res.GetWidth();
    m_nHeight = m_Res.GetHeight();
    m_nCellsPerRow = m_Res.GetCellsPerRow();
    m_nCellCount = m_Res.GetCellCount();
    const float fSide = static_cast<float>(m_Res.GetTextureSide());
    m_fGlyphU = static_cast<float>(m_nWidth) / fSide;
    m_fGlyphV = static_cast<float>(m_nHeight) / fSide;
    m_fCellU = static_cast<float>(m_nWidth + 1) / fSide;
    m_fCellV = static_cast<float>(m_nHeight + 1) / fSide;
    if (m_Cells.Init(m_nCellCount))
        return true;
    Terminate();
    return false;
}

void KCharSet::MapText(const unsigned char* pCodes, int nCount, KGlyphRect* pRects, bool bBorderTexels)
{
    if (nCount > FONT_BATCH_SIZE)
        nCount = FONT_BATCH_SIZE;
    std::uint16_t cells[FONT_BATCH_SIZE];
    KMRUPair fresh[FONT_BATCH_SIZE];
    int nFresh = 0;
    m_Cells.Map(pCodes, nCount, cells, fresh, &nFresh);
    for (int i = 0; i < nCount; ++i)
    {
        // With 10 cells a row, cell 23 lies in column 3 of row 2.
        const float u0 = static_cast<float>(cells[i] % m_nCellsPerRow) * m_fCellU;
        const float v0 = static_cast<float>(cells[i] / m_nCellsPerRow) * m_fCellV;
        pRects[i] = {u0, v0, u0 + m_fGlyphU, v0 + m_fGlyphV};
    }
    // The upload has to come before the rectangles are drawn, since fresh cells do not hold their
    // glyphs until then.
    m_Res.UploadGlyphs(fresh, nFresh, bBorderTexels);
}

void KCharSet::Terminate()
{
    m_Cells.Clear();
    m_Res.Release();
    m_nWidth = 0;
    m_nHeight = 0;
}
