/*
 * Gives out texture regions, packing sizes that divide a page evenly into shared pages of equal
 * cells and giving other sizes a texture of their own. A null page in the piece marks the second
 * case for release and remapping. The page list is shared and not locked here, so callers must not
 * run these functions concurrently.
 */
#include "TextureAtlas.h"

#include <algorithm>

#include "KD3DDevice.h"

namespace
{
const int kPageSide = 512;
const int kMaxCellSide = 256;
const std::uint64_t kPageBytes = std::uint64_t(kPageSide) * kPageSide * 4;

std::vector<KTextureAtlasPage*> s_Pages;

bool FitsPage(int nWidth, int nHeight)
{
    // Only powers of two from 1 to 256 pass, so a page holds at least four cells.
    return nWidth >= 1 && nWidth <= kMaxCellSide && kPageSide % nWidth == 0 && nHeight >= 1 &&
           nHeight <= kMaxCellSide && kPageSide % nHeight == 0;
}

IDirect3DTexture9* MakeTexture(int nWidth, int nHeight)
{
    IDirect3DDevice9* pDevice = g_D3DDevice.GetDevice();
    IDirect3DTexture9* pTexture = nullptr;
    // Managed textures keep a system-memory copy, so they survive a device reset.
    if (!pDevice || FAILED(pDevice->CreateTexture(nWidth, nHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture,
                                                  nullptr)))
        return nullptr;
    return pTexture;
}

KTextureAtlasPage* PageWithRoom(int nWidth, int nHeight)
{
    for (KTextureAtlasPage* pPage : s_Pages)
        if (pPage->cellWidth == nWidth && pPage->cellHeight == nHeight && !pPage->freeCells.empty())
            return pPage;
    IDirect3DTexture9* pTexture = MakeTexture(kPageSide, kPageSide);
    if (!pTexture)
        return nullptr;
    KTextureAtlasPage* pPage = new KTextureAtlasPage{pTexture, nWidth, nHeight, {}, 0};
    const int nCells = (kPageSide / nWidth) * (kPageSide / nHeight);
    pPage->freeCells.reserve(nCells);
    // Pushed in descending order so that taking from the back hands out cell 0 first.
    for (int c = nCells - 1; c >= 0; --c)
        pPage->freeCells.push_back(c);
    s_Pages.push_back(pPage);
    return pPage;
}
}

bool AllocateTextureRegion(KTexturePiece& piece, int nWidth, int nHeight)
{
    KTextureAtlasPage* pPage = FitsPage(nWidth, nHeight) ? PageWithRoom(nWidth, nHeight) : nullptr;
    if (pPage)
    {
        const int nCell = pPage->freeCells.back();
        pPage->freeCells.pop_back();
        ++pPage->used;
        const int nColumns = kPageSide / nWidth;
        piece.page = pPage;
        piece.cell = nCell;
        // For 64 x 32 cells there are 8 columns, so cell 10 lies at x = 128, y = 32.
        piece.x = nWidth * (nCell % nColumns);
        piece.y = nHeight * (nCell / nColumns);
        piece.side = kPageSide;
        piece.texture = pPage->texture;
        return true;
    }
    piece.page = nullptr;
    piece.texture = MakeTexture(nWidth, nHeight);
    return piece.texture != nullptr;
}

void ReleaseTextureRegion(KTexturePiece& piece)
{
    KTextureAtlasPage* pPage = piece.page;
    if (pPage)
    {
        pPage->freeCells.push_back(piece.cell);
        // The last cell to come back frees the whole page, so no piece may keep using its texture.
        if (--pPage->used == 0)
        {
            s_Pages.erase(std::find(s_Pages.begin(), s_Pages.end(), pPage));
            pPage->texture->Release();
            delete pPage;
        }
    }
    else if (piece.texture)
    {
        piece.texture->Release();
    }
    piece = KTexturePiece();
}

void GetTextureAtlasStats(unsigned& uPages, std::uint64_t& uBytes)
{
    uPages = static_cast<unsigned>(s_Pages.size());
    uBytes = uPages * kPageBytes;
}

void g_RemapPieceToAtlas(const KTexturePiece& piece, int nScale, float& u, float& v)
{
    if (!piece.page)
        return;
    const float fSide = static_cast<float>(piece.side);
    // With width 64, scale 1 and x = 128, u = 0.5 becomes (32 + 128) / 512 = 0.3125.
    u = (u * static_cast<float>(piece.texWidth * nScale) + static_cast<float>(piece.x)) / fSide;
    v = (v * static_cast<float>(piece.texHeight * nScale) + static_cast<float>(piece.y)) / fSide;
}
