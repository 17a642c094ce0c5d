#pragma once

// Texture room for the pieces of sprite frames. Small pieces share 512 x 512 pages, one cell size a
// page, so that drawing switches textures less often; the others get a texture of their own. The
// pages are shared by every sprite of the process and live while a cell of theirs is in use.
#include <d3d9.h>

#include <cstdint>
#include <vector>

struct KTextureAtlasPage
{
    IDirect3DTexture9* texture;    // A8R8G8B8, managed
    int cellWidth, cellHeight;     // each divides 512
    std::vector<int> freeCells;    // a stack: the top is taken next
    int used;                      // cells in use
};

// One piece of a sprite frame and where its pixels lie in a texture.
struct KTexturePiece
{
    KTextureAtlasPage* page;       // null: a texture of its own
    int cell;
    int x, y;                      // the cell's place in the page
    int side;                      // the page's side, 512
    int texWidth, texHeight;       // powers of two, before the frame's scale
    IDirect3DTexture9* texture;    // the page's, or its own
    int srcX, srcY;                // the piece's place in the frame
    int width, height;             // its pixels
};

// Gives the piece a region of width x height texels: a page cell or a texture of its own. False
// when no texture could be made.
bool AllocateTextureRegion(KTexturePiece& piece, int nWidth, int nHeight);
// Gives the region back (a page whose last cell comes back goes with it) and empties the piece.
void ReleaseTextureRegion(KTexturePiece& piece);
// The pages in use and their bytes.
void GetTextureAtlasStats(unsigned& uPages, std::uint64_t& uBytes);
// Texture coordinates over a piece's own texture (0 to width / texWidth), moved to where the piece
// lies in its atlas page; nScale is its frame's texels per pixel. Unchanged for a texture of its own.
void g_RemapPieceToAtlas(const KTexturePiece& piece, int nScale, float& u, float& v);
