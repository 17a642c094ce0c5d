// The Direct3D renderer's images and screenshots.
#include "KRepresentShell3.h"

#include <cstring>
#include <vector>

#include "D3DRenderWindow.h"
#include "JpegWriter.h"
#include "KBmpFile24.h"
#include "KD3DDevice.h"
#include "TextureFormats.h"
#include "TextureResBmp.h"

namespace
{
// LockImage reports one of these two values in the lock info: 565 when the back buffer is R5G6B5,
// 555 for every other back buffer format.
const int kLockFormat555 = 1;
const int kLockFormat565 = 2;

// The null test comes first, so a null pointer is never read; null and "" count alike as no name.
bool IsEmpty(const char* pszName)
{
    return !pszName || !pszName[0];
}

// A channel of nBits widened to 8, its high bits repeated in the low ones.
std::uint32_t Widen(unsigned uValue, int nBits)
{
    // For 5 bits, 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132, so full intensity stays
    // full. The second shift is 2 * nBits - 8, so nBits must be from 4 to 8.
    return (uValue << (8 - nBits) | uValue >> (2 * nBits - 8)) & 0xFF;
}

// A pixel of the 16-bit back buffer as 0x00RRGGBB.
std::uint32_t FromPixel16(std::uint16_t uPixel, D3DFORMAT format)
{
    // Green has six bits here. Red needs no mask, since shifting a 16-bit value right by 11 leaves
    // just its five bits.
    if (format == D3DFMT_R5G6B5)
        return Widen(uPixel >> 11, 5) << 16 | Widen(uPixel >> 5 & 0x3F, 6) << 8 | Widen(uPixel & 0x1F, 5);
    // The top bit is alpha or unused in the 555 formats, so red is masked: 0x7C00 gives 31, then
    // 0x00FF0000.
    return Widen(uPixel >> 10 & 0x1F, 5) << 16 | Widen(uPixel >> 5 & 0x1F, 5) << 8 | Widen(uPixel & 0x1F, 5);
}

// These are the formats that FromPixel16 can unpack; SaveWindowShot hands any other format to the
// writer as four bytes a pixel.
bool IsFormat16(D3DFORMAT format)
{
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// Type 0 writes a bitmap and ignores the quality; any other type writes a JPEG. Rows are nPitch
// bytes apart, which may be more than four times the width.
bool WriteShot(const char* pszFile, int nType, int nQuality, const void* pPixels, int nPitch, int nWidth,
               int nHeight)
{
    if (nType == 0)
        return KBmpFile24::SaveBuffer32(pszFile, pPixels, nPitch, nWidth, nHeight) != 0;
    return g_SaveJpeg32(pszFile, pPixels, nPitch, nWidth, nHeight, nQuality);
}

// A locked system-memory copy of a surface, released with the object.
class KLockedCopy
{
public:
    // The lock record starts zeroed, so the destructor can tell from pBits whether there is a lock
    // to undo.
    KLockedCopy() : m_pSurface(nullptr), m_Locked() {}
    // Undoes only what was reached: nothing without a surface, no unlock without a lock. The
    // unlock has to come before the release, which may destroy the surface.
    ~KLockedCopy()
    {
        if (!m_pSurface)
            return;
        if (m_Locked.pBits)
            m_pSurface->UnlockRect();
        m_pSurface->Release();
    }
    // A copied object would unlock and release the same surface a second time.
    KLockedCopy(const KLockedCopy&) = delete;
    KLockedCopy& operator=(const KLockedCopy&) = delete;

    // The surface is in system memory because GetRenderTargetData and GetFrontBufferData write
    // only there. The pointer returned is borrowed: the object keeps the reference. Call it once
    // per object, since the member is overwritten without a release.
    IDirect3DSurface9* Make(IDirect3DDevice9* pDevice, UINT uWidth, UINT uHeight, D3DFORMAT format)
    {
        if (FAILED(pDevice->CreateOffscreenPlainSurface(uWidth, uHeight, format, D3DPOOL_SYSTEMMEM, &m_pSurface,
                                                        nullptr)))
            m_pSurface = nullptr;
        return m_pSurface;
    }
    // Needs a successful Make first, as the surface is used untested.
    bool Lock()
    {
        // A failed lock leaves pBits null, which keeps the destructor from unlocking.
        if (FAILED(m_pSurface->LockRect(&m_Locked, nullptr, D3DLOCK_READONLY)))
            m_Locked.pBits = nullptr;
        return m_Locked.pBits != nullptr;
    }
    // Valid after Lock has returned true and until the object is destroyed.
    const unsigned char* Bits() const { return static_cast<const unsigned char*>(m_Locked.pBits); }
    int Pitch() const { return m_Locked.Pitch; }

private:
    IDirect3DSurface9* m_pSurface;
    D3DLOCKED_RECT m_Locked;
};
}

std::uint32_t KRepresentShell3::CreateImage(const char* pszName, int nWidth, int nHeight, int nImageType)
{
    return m_bDeviceLost ? 0 : m_TextureCache.CreateImage(pszName, nWidth, nHeight, nImageType);
}

// Works on a lost device too, so names can be dropped from the cache at that time.
void KRepresentShell3::RemoveImage(const char* pszName)
{
    if (!IsEmpty(pszName))
        m_TextureCache.Remove(pszName);
}

void KRepresentShell3::RemoveAllImages()
{
    m_TextureCache.RemoveAll();
}

// The downcast relies on asking the cache for the bitmap type. The hint is a by-value parameter,
// so an index the cache changes is not passed back to the caller.
TextureResBmp* KRepresentShell3::FetchImage(const char* pszName, std::uint32_t uId, int nHint)
{
    return static_cast<TextureResBmp*>(m_TextureCache.Fetch(pszName, uId, nHint, 0, TEXTURE_RES_BITMAP, false));
}

// Gives null for an empty name, a lost device, a failed fetch or a failed lock. After a non-null
// result the caller must call UnlockImage with the same name; pInfo may be null.
void* KRepresentShell3::LockImage(const char* pszName, KImageLockInfo* pInfo, int /*nImageType*/)
{
    if (IsEmpty(pszName) || m_bDeviceLost)
        return nullptr;
    TextureResBmp* pImage = FetchImage(pszName, 0, -1);
    void* pPixels = nullptr;
    int nPitch = 0;
    if (!pImage || !pImage->Lock(pPixels, nPitch))
        return nullptr;
    if (pInfo)
        *pInfo = {pImage->GetWidth(), pImage->GetHeight(), nPitch,
                  g_nBackBufferFormat == D3DFMT_R5G6B5 ? kLockFormat565 : kLockFormat555, pPixels};
    return pPixels;
}

// The image is found again by its name, not by the pixel pointer, which is ignored.
void KRepresentShell3::UnlockImage(const char* pszName, void* /*pPixels*/)
{
    if (IsEmpty(pszName) || m_bDeviceLost)
        return;
    if (TextureResBmp* pImage = FetchImage(pszName, 0, -1))
        pImage->Unlock();
}

bool KRepresentShell3::GetImageInfo(const char* pszName, KImageInfo* pInfo, int nImageType)
{
    return pInfo && !IsEmpty(pszName) && m_TextureCache.GetImageInfo(pszName, pInfo, nImageType);
}

bool KRepresentShell3::GetImageFrameInfo(const char* pszName, int nFrame, int* pOffset, int* pSize, int nImageType)
{
    return pOffset && !IsEmpty(pszName) && m_TextureCache.GetFrameInfo(pszName, nFrame, pOffset, pSize, nImageType);
}

int KRepresentShell3::GetImagePixelAlpha(const char* pszName, int nFrame, int x, int y, int nImageType)
{
    if (IsEmpty(pszName) || m_bDeviceLost)
        return 0;
    return m_TextureCache.GetPixelAlpha(pszName, nFrame, x, y, nImageType);
}

// Needs no UnlockImage from the caller, as the lock is taken and given back here.
void KRepresentShell3::ClearImage(const char* pszImage, std::uint32_t uImageId, int nCacheIndex)
{
    if (IsEmpty(pszImage) || m_bDeviceLost)
        return;
    TextureResBmp* pImage = FetchImage(pszImage, uImageId, nCacheIndex);
    void* pPixels = nullptr;
    int nPitch = 0;
    if (!pImage || !pImage->Lock(pPixels, nPitch))
        return;
    // Clears row by row over the full pitch, padding included. The offset is computed in ptrdiff_t
    // so that a large image cannot overflow an int.
    for (int y = 0; y < pImage->GetHeight(); ++y)
        std::memset(static_cast<unsigned char*>(pPixels) + static_cast<ptrdiff_t>(y) * nPitch, 0, nPitch);
    pImage->Unlock();
}

bool KRepresentShell3::CopyScreenToImage(const char* pszImage, int /*nScreenX*/, int /*nScreenY*/, int /*nImageX*/,
                                         int /*nImageY*/, int /*nWidth*/, int /*nHeight*/)
{
    return !IsEmpty(pszImage) && !m_bDeviceLost;
}

bool KRepresentShell3::SaveScreenshot(const char* pszFile, int nType, int nQuality)
{
    if (IsEmpty(pszFile) || m_bDeviceLost || !Device())
        return false;
    return g_bWindowed ? SaveWindowShot(pszFile, nType, nQuality) : SaveFullScreenShot(pszFile, nType, nQuality);
}

// A window's front buffer reads back black on some drivers, while after Present the back buffer of
// the copy swap still holds the frame shown: the whole frame is read from there, wherever the
// window lies on the display.
bool KRepresentShell3::SaveWindowShot(const char* pszFile, int nType, int nQuality)
{
    IDirect3DDevice9* pD3D = Device();
    IDirect3DSurface9* pBack = nullptr;
    // GetBackBuffer adds a reference, which is given back below before either outcome is acted on.
    if (FAILED(pD3D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack)))
        return false;
    D3DSURFACE_DESC desc;
    KLockedCopy copy;
    IDirect3DSurface9* pCopy = nullptr;
    // The order matters: the description sizes the copy, GetRenderTargetData needs a surface of
    // the same size and format, and the lock must follow the copying. The first failure stops the
    // chain.
    const bool bRead = SUCCEEDED(pBack->GetDesc(&desc)) &&
                       (pCopy = copy.Make(pD3D, desc.Width, desc.Height, desc.Format)) != nullptr &&
                       SUCCEEDED(pD3D->GetRenderTargetData(pBack, pCopy)) && copy.Lock();
    pBack->Release();
    if (!bRead)
        return false;
    const int nWidth = static_cast<int>(desc.Width), nHeight = static_cast<int>(desc.Height);
    if (!IsFormat16(desc.Format))
        return WriteShot(pszFile, nType, nQuality, copy.Bits(), copy.Pitch(), nWidth, nHeight);
    // The writers take 32-bit pixels, so a 16-bit frame is widened into a packed array first.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(nWidth) * nHeight);
    for (int y = 0; y < nHeight; ++y)
    {
        // The pitch is in bytes, so the row is found on the byte pointer before it is cast to
        // pixels.
        const std::uint16_t* pRow = reinterpret_cast<const std::uint16_t*>(copy.Bits() + static_cast<ptrdiff_t>(y) * copy.Pitch());
        for (int x = 0; x < nWidth; ++x)
            pixels[static_cast<size_t>(y) * nWidth + x] = FromPixel16(pRow[x], desc.Format);
    }
    return WriteShot(pszFile, nType, nQuality, pixels.data(), nWidth * 4, nWidth, nHeight);
}

// GetFrontBufferData delivers A8R8G8B8 whatever the display mode, so the copy is made in that
// format and needs no widening from 16 bits. The surface goes with the local object on every
// return.
bool KRepresentShell3::SaveFullScreenShot(const char* pszFile, int nType, int nQuality)
{
    IDirect3DDevice9* pD3D = Device();
    KLockedCopy copy;
    IDirect3DSurface9* pCopy = copy.Make(pD3D, g_nRenderWidth, g_nRenderHeight, D3DFMT_A8R8G8B8);
    if (!pCopy || FAILED(pD3D->GetFrontBufferData(0, pCopy)) || !copy.Lock())
        return false;
    return WriteShot(pszFile, nType, nQuality, copy.Bits(), copy.Pitch(), g_nRenderWidth, g_nRenderHeight);
}
