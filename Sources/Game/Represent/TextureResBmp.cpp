/*
 * Keeps a 16-bit picture twice: in a system-memory texture that is written through Lock, and in a
 * default-pool texture that is drawn. Create and Load free the old pair, make a new one and record
 * its sizes. Unlock ends a write and copies the changes across with UpdateTexture. A lost device
 * costs only the default-pool texture, which OnResetDevice makes again and fills from the copy.
 */
#include "TextureResBmp.h"

#include <cstddef>
#include <cstring>

#include "JpgImage.h"
#include "KD3DDevice.h"
#include "TextureFormats.h"

namespace
{
const int kMaxSide = 1024;
const unsigned kJpegMask555 = 0x7FFF;
const unsigned kJpegMask565 = 0xFFFF;
}

TextureResBmp::TextureResBmp() : m_nTextureWidth(0), m_nTextureHeight(0), m_pTexture(nullptr), m_pSystemCopy(nullptr)
{
}

TextureResBmp::~TextureResBmp()
{
    Release();
}

void TextureResBmp::Reset()
{
    // Clears numbers only; the textures must have been released before, as Release does.
    TextureRes::Reset();
    m_nTextureWidth = 0;
    m_nTextureHeight = 0;
}

bool TextureResBmp::MakeVideoTexture()
{
    IDirect3DDevice9* pDevice = g_D3DDevice.GetDevice();
    return pDevice && SUCCEEDED(pDevice->CreateTexture(m_nTextureWidth, m_nTextureHeight, 1, D3DUSAGE_RENDERTARGET,
                                                       static_cast<D3DFORMAT>(g_nBackBufferFormat), D3DPOOL_DEFAULT,
                                                       &m_pTexture, nullptr));
}

bool TextureResBmp::MakeTextures(int nWidth, int nHeight)
{
    // Expects both texture pointers to be null, since CreateTexture overwrites them; Create and
    // Load call Release first.
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nTextureWidth = g_TextureSizeFor(nWidth);
    m_nTextureHeight = g_TextureSizeFor(nHeight);
    IDirect3DDevice9* pDevice = g_D3DDevice.GetDevice();
    if (!pDevice || m_nTextureWidth == 0 || m_nTextureHeight == 0 || !MakeVideoTexture() ||
        FAILED(pDevice->CreateTexture(m_nTextureWidth, m_nTextureHeight, 1, 0,
                                      static_cast<D3DFORMAT>(g_nBackBufferFormat), D3DPOOL_SYSTEMMEM, &m_pSystemCopy,
                                      nullptr)))
    {
        ReleaseTextures();
        return false;
    }
    // Counts one of the two textures at two bytes a texel: a 300 x 200 picture takes 512 x 256
    // texels, so 262144 bytes.
    m_uMemory = static_cast<std::uint64_t>(m_nTextureWidth) * m_nTextureHeight * 2;
    return true;
}

void TextureResBmp::ReleaseTextures()
{
    if (m_pTexture)
        m_pTexture->Release();
    if (m_pSystemCopy)
        m_pSystemCopy->Release();
    m_pTexture = nullptr;
    m_pSystemCopy = nullptr;
}

bool TextureResBmp::Create(const char* pszName, int nWidth, int nHeight, int nType)
{
    if (!pszName || !pszName[0] || nWidth > kMaxSide || nHeight > kMaxSide || nType != 0)
        return false;
    Release();
    m_nKind = TEXTURE_RES_BITMAP;
    return MakeTextures(nWidth, nHeight);
}

bool TextureResBmp::Load(const char* pszFile, int nType)
{
    if (nType != 0)
        return false;
    Release();
    m_nKind = TEXTURE_RES_BITMAP;
    // The mask follows the back buffer's layout, because the decoded rows are copied into the
    // texture without conversion.
    ZNTImageContent* pPicture =
        get_jpg_image(pszFile, g_nBackBufferFormat == D3DFMT_R5G6B5 ? kJpegMask565 : kJpegMask555);
    if (!pPicture)
        return false;
    void* pPixels = nullptr;
    int nPitch = 0;
    const bool bMade = MakeTextures(pPicture->nWidth, pPicture->nHeight) && Lock(pPixels, nPitch);
    if (bMade)
    {
        // The rows follow the two sizes in the picture's block.
        const unsigned char* pRows = reinterpret_cast<const unsigned char*>(pPicture) + offsetof(ZNTImageContent, Data);
        const size_t uRow = static_cast<size_t>(pPicture->nWidth) * 2;
        // Copied row by row, since the texture's pitch can be longer than a picture row.
        for (int y = 0; y < pPicture->nHeight; ++y)
            std::memcpy(static_cast<unsigned char*>(pPixels) + static_cast<size_t>(y) * nPitch, pRows + y * uRow, uRow);
    }
    release_image(pPicture);
    // Also reached when the textures were made but the lock failed, so everything goes.
    if (!bMade)
    {
        Release();
        return false;
    }
    Unlock();
    return true;
}

void TextureResBmp::Release()
{
    ReleaseTextures();
    Reset();
}

bool TextureResBmp::Lock(void*& pPixels, int& nPitch)
{
    D3DLOCKED_RECT locked;
    if (!m_pSystemCopy || FAILED(m_pSystemCopy->LockRect(0, &locked, nullptr, 0)))
        return false;
    pPixels = locked.pBits;
    nPitch = locked.Pitch;
    return true;
}

void TextureResBmp::Unlock()
{
    if (!m_pSystemCopy)
        return;
    // The copy must be unlocked before UpdateTexture can read it.
    m_pSystemCopy->UnlockRect(0);
    Update();
}

void TextureResBmp::Update()
{
    IDirect3DDevice9* pDevice = g_D3DDevice.GetDevice();
    // Without a video texture nothing is copied; the pixels wait in the system copy until
    // OnResetDevice.
    if (pDevice && m_pTexture)
        pDevice->UpdateTexture(m_pSystemCopy, m_pTexture);
}

bool TextureResBmp::OnLostDevice()
{
    // Direct3D 9 refuses to reset a device while default-pool resources exist; the system copy may
    // stay.
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    return true;
}

bool TextureResBmp::OnResetDevice()
{
    if (!m_pSystemCopy)
        return true;
    if (!m_pTexture && !MakeVideoTexture())
        return false;
    // UpdateTexture copies dirty regions only, so the whole copy is marked dirty to fill the new,
    // empty texture.
    m_pSystemCopy->AddDirtyRect(nullptr);
    Update();
    return true;
}
