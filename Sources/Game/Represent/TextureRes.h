#pragma once

// One named picture of the Direct3D renderer, as its texture cache keeps it: a bitmap
// (TextureResBmp) or a sprite (TextureResSpr). The virtual operations keep this order.
#include <cstdint>

enum TEXTURE_RES_KIND
{
    TEXTURE_RES_BITMAP = 0,
    TEXTURE_RES_SPRITE = 1,
};

class TextureRes
{
public:
    TextureRes();
    virtual ~TextureRes();
    // Forgets the sizes and the memory count.
    virtual void Reset();
    // A blank image to draw into; false for a resource that cannot be one.
    virtual bool Create(const char* pszName, int nWidth, int nHeight, int nType);
    // The picture of a file, of the type the resource is for.
    virtual bool Load(const char* pszFile, int nType) = 0;
    // Frees its textures and data, then Reset.
    virtual void Release() = 0;
    // Frees what the device loses; false stops the renderer's reset.
    virtual bool OnLostDevice() = 0;
    // Makes that again after the device was reset; false when it cannot.
    virtual bool OnResetDevice() = 0;

    int GetKind() const { return m_nKind; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The bytes of its textures.
    std::uint64_t GetMemory() const { return m_uMemory; }
    // Fetched during the current frame: set by the cache, cleared when the next frame starts.
    bool IsTouched() const { return m_bTouched; }
    void SetTouched(bool bTouched) { m_bTouched = bTouched; }

protected:
    int m_nKind;
    int m_nWidth;
    int m_nHeight;
    std::uint64_t m_uMemory;
    bool m_bTouched;

private:
    TextureRes(const TextureRes&) = delete;
    TextureRes& operator=(const TextureRes&) = delete;
};
