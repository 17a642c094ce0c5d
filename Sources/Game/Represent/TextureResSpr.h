#pragma once

// An SPR sprite of the Direct3D renderer. Its frames become textures only when they are drawn: split
// into up to four pieces of power-of-two sides, small pieces packed into shared atlas pages. A sprite
// may have a replacement of twice the resolution named in ".\spr-resolution.ini", whose frames then
// make the textures while the sprite keeps its own sizes.
#include <d3d9.h>

#include <cstdint>

#include "TextureAtlas.h"
#include "TextureRes.h"

struct SPRFRAME;
struct SPRHEAD;
struct SPROFFS;

struct KTextureFrame
{
    std::uint64_t lastFrame;       // the cache's frame number of the last draw during a frame
    unsigned lastAccess;           // tick count of the last draw
    std::uint64_t memory;          // bytes of its textures; 0: none
    int scale;                     // texels per pixel of its textures (1 or 2); 0 without textures
    int pieceCount;                // 0 until its textures are made, then 1, 2 or 4
    int width, height;
    std::uint16_t offsetX, offsetY;
    KTexturePiece pieces[4];
    unsigned long dataSize;        // bytes of the run-length data
    unsigned char* data;           // the runs: a copy of the loose file's, or in the engine's frame
    SPRFRAME* engineFrame;         // a packaged sprite's frame as the engine read it
};

class TextureResSpr final : public TextureRes
{
public:
    TextureResSpr();
    ~TextureResSpr() override;

    void Reset() override;
    // A sprite file; the type must be 1. True when the sprite itself was read, whatever became of
    // its replacement.
    bool Load(const char* pszFile, int nType) override;
    void Release() override;
    // Frame textures are managed by Direct3D: nothing to do on a loss or a reset.
    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }

    // Makes the frame ready: with bBuild (a draw) its textures, else only its sizes and runs.
    bool PrepareFrame(int nFrame, bool bBuild);
    // Records a draw during the cache's frame uFrameNumber, which trimming then passes over.
    void MarkDrawn(int nFrame, std::uint64_t uFrameNumber);
    IDirect3DTexture9* GetPieceTexture(int nFrame, int nPiece) const;
    // The alpha at (x, y) in sprite coordinates, read back from the frame's textures; 0 outside the
    // frame or without textures.
    int GetPixelAlpha(int nFrame, int x, int y) const;
    // Frees the textures of frames idle for at least uIdleMs and not drawn in frame uCurrentFrame (0:
    // none is), while nFrameBudget lasts, less than uByteLimit bytes were freed and the
    // high-resolution counter has not reached uDeadline (0: no deadline). The bytes freed; the budget
    // is lowered by the frames freed.
    std::uint64_t TrimFrames(unsigned uNow, unsigned uIdleMs, int& nFrameBudget, std::uint64_t uByteLimit,
                             std::uint64_t uCurrentFrame, std::uint64_t uDeadline);

    int GetFrameCount() const { return m_nFrameCount; }
    // The frame's record; null outside the sprite.
    const KTextureFrame* GetFrame(int nFrame) const;
    int GetCentreX() const { return m_nCentreX; }
    int GetCentreY() const { return m_nCentreY; }
    int GetDirections() const { return m_nDirections; }
    int GetInterval() const { return m_nInterval; }
    // A light sprite: its near-black pixels are clear and the renderer screen-blends it.
    bool IsLightSprite() const { return m_bNearBlackClear; }
    int GetColourCount() const { return m_nColours; }
    // Red, green, blue a colour.
    const unsigned char* GetPalette() const { return m_pPalette; }
    // 4 bits a channel (red in bits 8 to 11), for drawing frames into images.
    const std::uint16_t* GetPalette4444() const { return m_pPalette4444; }
    // The replacement of twice (or once) the resolution, or null, and its scale.
    const TextureResSpr* GetOverride() const { return m_pOverride; }
    int GetOverrideScale() const { return m_nOverrideScale; }

private:
    // The sprite's header, palette and frame records; every frame's runs at once from a file, none
    // yet from a package.
    bool ReadSprite(const char* pszFile);
    bool CopyLooseFrames(const SPROFFS* pTable);
    void LoadOverride(const char* pszFile);
    bool OverrideFits(const TextureResSpr& other, int nScale) const;
    bool ReadFrameData(int nFrame);
    void ReleaseFrameData(int nFrame);
    bool BuildFrame(int nFrame);
    // The frame's textures from frame nFrame of source, whose pixels are nScale times as many.
    bool MakeTextures(int nFrame, const TextureResSpr& source, int nScale);
    void ReleaseTextures(KTextureFrame& frame);

    int m_nCentreX;
    int m_nCentreY;
    int m_nColours;
    int m_nDirections;
    int m_nInterval;
    int m_nFrameCount;
    bool m_bNearBlackClear;                // pixels of red, green and blue at most 8 are clear
    unsigned char* m_pPalette;
    std::uint16_t* m_pPalette4444;
    SPRHEAD* m_pHeader;                    // a packaged sprite's header, whose frames come on demand
    KTextureFrame* m_pFrames;
    TextureResSpr* m_pOverride;
    int m_nOverrideScale;
};
