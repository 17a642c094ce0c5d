/*
 * Copies a render target into system memory and converts its pixels to one 0xRRGGBB form.
 * ReadBackBuffer fetches the first back buffer and passes it to ReadRenderTarget, which converts
 * pixel by pixel with FromPixel; Widen stretches the channels of the 16-bit formats. When a
 * Direct3D call fails, the picture stays empty.
 */
#include "D3DReadBack.h"

namespace
{
// With 5 bits, 0x10 becomes 0x80 | 0x04 = 0x84 and 0x1F becomes 0xFF, so full intensity stays
// full.
std::uint32_t Widen(unsigned value, int nBits)
{
    return (value << (8 - nBits) | value >> (2 * nBits - 8)) & 0xFF;
}

std::uint32_t FromPixel(const unsigned char* p, D3DFORMAT format)
{
    const unsigned w = p[0] | p[1] << 8;
    switch (format)
    {
    case D3DFMT_R5G6B5:
        return Widen(w >> 11, 5) << 16 | Widen(w >> 5 & 0x3F, 6) << 8 | Widen(w & 0x1F, 5);
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return Widen(w >> 10 & 0x1F, 5) << 16 | Widen(w >> 5 & 0x1F, 5) << 8 | Widen(w & 0x1F, 5);
    // Read as blue, green, red and a fourth byte that is dropped, so alpha does not affect
    // comparisons.
    default:
        return (p[0] | p[1] << 8 | p[2] << 16) & 0xFFFFFFu;
    }
}
}

tq::D3DPicture tq::ReadRenderTarget(IDirect3DDevice9* pDevice, IDirect3DSurface9* pSurface)
{
    D3DPicture picture;
    D3DSURFACE_DESC desc;
    if (!pDevice || !pSurface || FAILED(pSurface->GetDesc(&desc)))
        return picture;
    IDirect3DSurface9* pCopy = nullptr;
    // GetRenderTargetData needs a system-memory surface of the same size and format as the target.
    if (FAILED(pDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &pCopy,
                                                    nullptr)))
        return picture;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(pDevice->GetRenderTargetData(pSurface, pCopy)) &&
        SUCCEEDED(pCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    {
        const int nBytes = desc.Format == D3DFMT_R5G6B5 || desc.Format == D3DFMT_X1R5G5B5 ||
                                   desc.Format == D3DFMT_A1R5G5B5
                               ? 2
                               : 4;
        picture.width = static_cast<int>(desc.Width);
        picture.height = static_cast<int>(desc.Height);
        picture.pixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (int y = 0; y < picture.height; ++y)
        {
            // The pitch may exceed width times pixel size, so rows are stepped by it.
            const unsigned char* pRow = static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch;
            for (int x = 0; x < picture.width; ++x)
                picture.pixels[static_cast<size_t>(y) * picture.width + x] = FromPixel(pRow + x * nBytes, desc.Format);
        }
        pCopy->UnlockRect();
    }
    pCopy->Release();
    return picture;
}

tq::D3DPicture tq::ReadBackBuffer(IDirect3DDevice9* pDevice)
{
    IDirect3DSurface9* pBack = nullptr;
    if (!pDevice || FAILED(pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack)))
        return D3DPicture();
    D3DPicture picture = ReadRenderTarget(pDevice, pBack);
    // GetBackBuffer added a reference; one left over would make a later device Reset fail.
    pBack->Release();
    return picture;
}
