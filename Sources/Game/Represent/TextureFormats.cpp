/*
 * Maps image sides to texture sides and looks up Direct3D formats in a fixed table.
 */
#include "TextureFormats.h"

#include <d3d9.h>

namespace
{
const int kMaxTextureSide = 1024;
const int kMinTextureSide = 8;

// The masks of D3DFMT_P8 are those of a 32-bit colour, although its pixels have 8 bits.
const struct
{
    int format;
    int bits;
    std::uint32_t alpha, red, green, blue;
} kFormats[] = {
    {D3DFMT_R8G8B8, 24, 0, 0xFF0000, 0xFF00, 0xFF},
    {D3DFMT_A8R8G8B8, 32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
    {D3DFMT_X8R8G8B8, 32, 0, 0xFF0000, 0xFF00, 0xFF},
    {D3DFMT_R5G6B5, 16, 0, 0xF800, 0x07E0, 0x001F},
    {D3DFMT_X1R5G5B5, 16, 0, 0x7C00, 0x03E0, 0x001F},
    {D3DFMT_A1R5G5B5, 16, 0x8000, 0x7C00, 0x03E0, 0x001F},
    {D3DFMT_A4R4G4B4, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
    {D3DFMT_P8, 8, 0xFF000000, 0xFF0000, 0xFF00, 0xFF},
};
}

int g_nBackBufferFormat = D3DFMT_R5G6B5;

int g_TextureSizeFor(int nSize)
{
    // Tested first, so the doubling below ends at 1024 at the latest.
    if (nSize > kMaxTextureSide)
        return 0;
    int nSide = kMinTextureSide;
    // 300 gives 512 and 1024 stays 1024, while 8 or less, even 0, gives 8.
    while (nSide < nSize)
        nSide *= 2;
    return nSide;
}

void g_GetFormatBits(int nFormat, int& nBits, std::uint32_t& uAlphaMask, std::uint32_t& uRedMask,
                     std::uint32_t& uGreenMask, std::uint32_t& uBlueMask)
{
    // An unlisted format falls out of the loop with the outputs untouched, so callers set them
    // beforehand.
    for (const auto& f : kFormats)
        if (f.format == nFormat)
        {
            nBits = f.bits;
            uAlphaMask = f.alpha;
            uRedMask = f.red;
            uGreenMask = f.green;
            uBlueMask = f.blue;
            return;
        }
}
