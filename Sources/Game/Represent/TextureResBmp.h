#pragma once

// A JPEG picture, or a blank image that the renderer draws into, as a texture in the back buffer's
// 16-bit format. The pixels live in a system-memory copy, from which the video-memory texture is
// filled again after the device was lost.
#include <d3d9.h>

#include "TextureRes.h"

class TextureResBmp final : public TextureRes
{
public:
    TextureResBmp();
    ~TextureResBmp() override;

    void Reset() override;
    // False for an empty name, a side above 1024 or a type other than 0.
    bool Create(const char* pszName, int nWidth, int nHeight, int nType) override;
    // A JPEG file; the type must be 0.
    bool Load(const char* pszFile, int nType) override;
    void Release() override;
    bool OnLostDevice() override;
    bool OnResetDevice() override;

    // The system-memory copy's pixels and bytes per row; Unlock fills the texture from them.
    bool Lock(void*& pPixels, int& nPitch);
    void Unlock();

    // The texture the renderer draws; null while the device is lost.
    IDirect3DTexture9* GetTexture() const { return m_pTexture; }
    int GetTextureWidth() const { return m_nTextureWidth; }
    int GetTextureHeight() const { return m_nTextureHeight; }

private:
    // Both textures at the texture size; false (with neither) when one cannot be made.
    bool MakeTextures(int nWidth, int nHeight);
    bool MakeVideoTexture();
    void ReleaseTextures();
    void Update();

    int m_nTextureWidth;
    int m_nTextureHeight;
    IDirect3DTexture9* m_pTexture;         // default pool, a render target
    IDirect3DTexture9* m_pSystemCopy;      // system memory
};
