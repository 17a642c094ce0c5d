/*
 * Turns glyph masks into texels of a square atlas divided into equal cells. Load reads the glyphs,
 * creates the texture and works out the grid; UploadGlyphs then decodes the glyph of each pair
 * into the cell the pair names. The texels are white and differ only in alpha, which is how a
 * drawing pass tells body from border.
 */
#include "KFontRes.h"

#include <algorithm>
#include <cstdint>

namespace
{
const int kMaxTextureSide = 512;
const int kDefaultTextureSide = 512;
const std::uint16_t kBodyTexel = 0xFFFF;
// The top four bits are alpha: 15 expands to 255 for the body, 14 to 238 for the border. The alpha
// references in KFont3.cpp rely on both.
const std::uint16_t kBorderTexel = 0xEFFF;
const std::uint16_t kClearTexel = 0x0000;
const int kBodyLevel = 7;

HRESULT ReadCaps(IDirect3DDevice9* pDevice, D3DCAPS9* pCaps)
{
    return pDevice->GetDeviceCaps(pCaps);
}
}

HRESULT (*g_pfnFontDeviceCaps)(IDirect3DDevice9* pDevice, D3DCAPS9* pCaps) = &ReadCaps;

KFontRes::KFontRes()
    : m_nWidth(0),
      m_nHeight(0),
      m_nCellsPerRow(0),
      m_nCellCount(0),
      m_nTextureSide(kDefaultTextureSide),
      m_pTexture(nullptr)
{
}

KFontRes::~KFontRes()
{
    Release();
}

void KFontRes::Release()
{
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    m_Glyphs.Free();
}

bool KFontRes::Load(const char* pszFile, IDirect3DDevice9* pDevice)
{
    Release();
    D3DCAPS9 caps;
    if (!pDevice || !m_Glyphs.Load(pszFile) || FAILED(g_pfnFontDeviceCaps(pDevice, &caps)))
    {
        Release();
        return false;
    }
    m_Glyphs.GetGlyphSize(&m_nWidth, &m_nHeight);
    m_nTextureSide = std::min(static_cast<int>(caps.MaxTextureWidth), kMaxTextureSide);
    if (FAILED(pDevice->CreateTexture(m_nTextureSide, m_nTextureSide, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                                      &m_pTexture, nullptr)))
    {
        m_pTexture = nullptr;
        Release();
        return false;
    }
    // Each cell has one spare pixel to the right and below. A 14 x 14 box on a side of 512 gives
    // 34 cells per row and 1156 in all.
    m_nCellsPerRow = m_nTextureSide / (m_nWidth + 1);
    m_nCellCount = m_nCellsPerRow * (m_nTextureSide / (m_nHeight + 1));
    return true;
}

// The runs fill the box from the top left, row by row; they stop at the box's end, at a run of
// length 0, or at a run longer than what is left of the box.
void KFontRes::DecodeGlyph(const unsigned char* pRuns, unsigned char* pCell, int nPitch, bool bBorderTexels) const
{
    const int nTotal = m_nWidth * m_nHeight;
    for (int nDone = 0; nDone < nTotal; ++pRuns)
    {
        // 0xE3 is level 7 and length 3, so three body texels; 0x45 is level 2 and length 5, so
        // five border texels.
        const int nLength = *pRuns & 31;
        const int nLevel = *pRuns >> 5;
        if (nLength == 0 || nLength > nTotal - nDone)
            return;
        const std::uint16_t uTexel =
            nLevel == kBodyLevel ? kBodyTexel : nLevel != 0 && bBorderTexels ? kBorderTexel : kClearTexel;
        for (int i = 0; i < nLength; ++i, ++nDone)
        {
            // A run may cross rows: in a box 14 wide, five texels from position 12 fill the last
            // two of one row and the first three of the next. The pitch counts bytes, so the row
            // is found before the cast.
            std::uint16_t* pRow = reinterpret_cast<std::uint16_t*>(pCell + static_cast<ptrdiff_t>(nDone / m_nWidth) * nPitch);
            pRow[nDone % m_nWidth] = uTexel;
        }
    }
}

void KFontRes::UploadGlyphs(const KMRUPair* pPairs, int nCount, bool bBorderTexels)
{
    D3DLOCKED_RECT locked;
    if (!m_pTexture || nCount <= 0 || FAILED(m_pTexture->LockRect(0, &locked, nullptr, 0)))
        return;
    for (int i = 0; i < nCount; ++i)
    {
        const unsigned char* pRuns =
            pPairs[i].code <= 0xFF ? m_Glyphs.GetGlyph(static_cast<unsigned char>(pPairs[i].code)) : nullptr;
        // This test comes before the divisions below: a box too wide for the atlas gives 0 cells
        // per row, and also a cell count of 0.
        if (pPairs[i].cell >= m_nCellCount || !pRuns)
            continue;
        // With 34 cells per row and a 14 x 14 box, cell 36 is column 2 of row 1, at left 30 and
        // top 15.
        const int nLeft = pPairs[i].cell % m_nCellsPerRow * (m_nWidth + 1);
        const int nTop = pPairs[i].cell / m_nCellsPerRow * (m_nHeight + 1);
        unsigned char* pCell = static_cast<unsigned char*>(locked.pBits) + static_cast<ptrdiff_t>(nTop) * locked.Pitch +
                               nLeft * sizeof(std::uint16_t);
        DecodeGlyph(pRuns, pCell, locked.Pitch, bBorderTexels);
    }
    m_pTexture->UnlockRect(0);
}
